// SPDX-License-Identifier: MIT
#include "vcl/TListItems.h"

void TListSubItems::Add(const QString &text)
{
    texts.append(text);
    item->changed();
}

void TListItem::setCaption(const QString &value)
{
    caption = value;
    changed();
}

void TListItem::setImageIndex(int value)
{
    imageIndex = value;
    changed();
}

void TListItem::changed()
{
    owner->itemChanged(index);
}

TListItems::TListItems(QObject *parent)
    : QAbstractTableModel(parent)
{
}

TListItem *TListItems::Add()
{
    const int row = Count();
    beginInsertRows({}, row, row);
    items.emplace_back(this, row);
    endInsertRows();
    return &items.back();
}

void TListItems::Clear()
{
    if (items.empty())
        return;
    beginResetModel();
    items.clear();
    // A reset tells the views everything; nothing is left to announce.
    lastChanged = -1;
    endResetModel();
}

void TListItems::BeginUpdate()
{
    ++updateCount;
}

void TListItems::EndUpdate()
{
    if (updateCount > 0 && --updateCount == 0)
        announceChanges();
}

void TListItems::setColumns(const QStringList &captions)
{
    beginResetModel();
    columns = captions;
    endResetModel();
}

void TListItems::itemChanged(int row)
{
    // An item is filled in right after it is added: its caption, its
    // sub-items and its image would each be a signal of their own. They are
    // gathered instead and announced once, when control returns to the event
    // loop. Views read an item's data as they draw it, so they draw it right
    // either way; the announcement is for what they keep of it meanwhile.
    const bool announcementDue = lastChanged >= firstChanged;
    firstChanged = announcementDue ? std::min(firstChanged, row) : row;
    lastChanged = std::max(lastChanged, row);
    if (!announcementDue && updateCount == 0)
        QMetaObject::invokeMethod(this, &TListItems::announceChanges, Qt::QueuedConnection);
}

void TListItems::announceChanges()
{
    if (updateCount > 0 || lastChanged < firstChanged)
        return;
    const QModelIndex topLeft = index(firstChanged, 0);
    const QModelIndex bottomRight = index(lastChanged, columnCount() - 1);
    lastChanged = -1;
    Q_EMIT dataChanged(topLeft, bottomRight);
}

int TListItems::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TListItems::columnCount(const QModelIndex &parent) const
{
    // Without columns of its own the list still shows each item's caption.
    return parent.isValid() ? 0 : std::max(1, int(columns.size()));
}

QVariant TListItems::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TListItem &item = items[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return item.Caption();
        if (column <= item.SubItems.Count())
            return item.SubItems[column - 1];
        return {};
    case Qt::AccessibleDescriptionRole:
        // What the further columns say, for a view that shows only captions.
        return column == 0 ? QVariant(item.SubItems.strings().join(QLatin1String("; ")))
                           : QVariant();
    case ImageIndexRole:
        return column == 0 ? QVariant(item.ImageIndex()) : QVariant();
    default:
        return {};
    }
}

QVariant TListItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < columns.size())
        return columns[section];
    return {};
}
