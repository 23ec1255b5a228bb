// SPDX-License-Identifier: MIT
#include "vcl/TListItems.h"

namespace {

// What leaves the list owns its characters: whoever takes a text may keep it
// after the list has let go of the shared text a range of it lies in.
QString owned(const QString &text)
{
    return QStringView(text).toString();
}

} // namespace

QString TListSubItems::operator[](int number) const
{
    Q_ASSERT_X(number >= 0 && number < Count(), "TListSubItems", "index out of range");
    return owned(texts[number]);
}

QStringList TListSubItems::strings() const
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString &text : texts)
        result.append(owned(text));
    return result;
}

QString TListItem::Caption() const
{
    return owned(caption);
}

void TListItems::shareText(const QString &text)
{
    sharedTexts.append(text);
}

TListItems::TListItems(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TListItems::Clear()
{
    const auto clearItems = [this] {
        items.clear();
        sharedTexts.clear();
    };
    if (announcedRows == 0) {
        // The views have not seen any of them.
        clearItems();
        return;
    }
    beginResetModel();
    clearItems();
    // A reset tells the views everything; nothing is left to announce.
    announcedRows = 0;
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
    announcedRows = Count();
    lastChanged = -1;
    endResetModel();
}

void TListItems::knownItemChanged(int row)
{
    // An item is filled in right after it is added: its caption, its
    // sub-items and its image would each be a signal of their own. They are
    // gathered instead and announced once, when control returns to the event
    // loop. Views read an item's data as they draw it, so they draw it right
    // either way; the announcement is for what they keep of it meanwhile.
    const bool pending = lastChanged >= firstChanged;
    firstChanged = pending ? std::min(firstChanged, row) : row;
    lastChanged = std::max(lastChanged, row);
    scheduleAnnouncement();
}

void TListItems::postAnnouncement()
{
    announcementPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcementPosted = false;
            announceChanges();
        },
        Qt::QueuedConnection);
}

void TListItems::announceChanges()
{
    if (updateCount > 0)
        return;
    if (lastChanged >= firstChanged) {
        const QModelIndex topLeft = index(firstChanged, 0);
        const QModelIndex bottomRight = index(lastChanged, columnCount() - 1);
        lastChanged = -1;
        Q_EMIT dataChanged(topLeft, bottomRight);
    }
    if (Count() > announcedRows) {
        beginInsertRows({}, announcedRows, Count() - 1);
        announcedRows = Count();
        endInsertRows();
    }
}

int TListItems::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : announcedRows;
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
        return column <= item.SubItems.Count() ? QVariant(item.SubItems[column - 1]) : QVariant();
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
