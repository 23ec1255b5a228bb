// SPDX-License-Identifier: MIT
#include "vcl/TListItems.h"

#include "vcl/Exception.h"

#include <QMimeData>
#include <QUrl>

const QString &TListSubItems::operator[](int number) const
{
    // Checked in every build: an assertion is left out of a release.
    if (number < 0 || number >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(number));
    return texts[number];
}

QStringList TListSubItems::strings() const
{
    return QStringList(texts.cbegin(), texts.cend());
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
    const auto clear = [this] { items.clear(); };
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

TListItem *TListItems::Add()
{
    const int row = Count();
    if (resetting)
        return &items.emplace_back(this, row);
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

Qt::ItemFlags TListItems::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList TListItems::mimeTypes() const
{
    return {
        QStringLiteral("text/plain"), QStringLiteral("text/uri-list"), QStringLiteral("text/html")};
}

QMimeData *TListItems::mimeData(const QModelIndexList &indexes) const
{
    // A view passes every cell of the selected row: all of one item.
    if (indexes.isEmpty() || !checkIndex(indexes.constFirst(), CheckIndexOption::IndexIsValid))
        return nullptr;
    const TListItem &item = items[size_t(indexes.constFirst().row())];
    const QString link = item.SubItems.Count() > 0 ? item.SubItems[0] : QString();
    auto *data = new QMimeData;
    data->setText(link);
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        data->setUrls({url});
        // HTML carries a title with the address, which an editor or a browser
        // names the link after. (Qt makes text/x-moz-url, the other format
        // with a title, from the URL alone on X11, and offers it on Windows
        // under a name of its own, so it is not given here.)
        const QString title = item.Caption().isEmpty() ? link : item.Caption();
        data->setHtml(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(link.toHtmlEscaped(), title.toHtmlEscaped()));
    }
    return data;
}

Qt::DropActions TListItems::supportedDragActions() const
{
    return Qt::CopyAction | Qt::LinkAction;
}
