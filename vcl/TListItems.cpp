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
    lastShared = sharedTexts.constLast();
}

TListItems::TListItems(QObject *parent)
    : QAbstractTableModel(parent)
{
}

template<typename Change>
void TListItems::reset(Change &&change)
{
    if (updateCount > 0) {
        if (!resetting)
            beginReset();
        change();
        return;
    }
    beginResetModel();
    change();
    endResetModel();
}

void TListItems::Clear()
{
    const auto clear = [this] {
        items.clear();
        sharedTexts.clear();
        lastShared = {};
    };
    // An empty list has nothing to tell the views.
    if (items.empty())
        clear();
    else
        reset(clear);
}

void TListItems::BeginUpdate()
{
    ++updateCount;
}

void TListItems::EndUpdate()
{
    if (updateCount == 0 || --updateCount > 0 || !resetting)
        return;
    resetting = false;
    endResetModel();
}

void TListItems::setColumns(const QStringList &captions)
{
    reset([this, &captions] { columns = captions; });
}

void TListItems::announceChange(int row)
{
    if (updateCount > 0)
        beginReset();
    else
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

TListItem *TListItems::addAndAnnounce(int row)
{
    if (updateCount > 0) {
        beginReset();
        return &items.emplace_back(this, row);
    }
    beginInsertRows({}, row, row);
    TListItem &item = items.emplace_back(this, row);
    endInsertRows();
    return &item;
}

void TListItems::beginReset()
{
    resetting = true;
    beginResetModel();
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
