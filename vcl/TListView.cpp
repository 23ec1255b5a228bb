// SPDX-License-Identifier: MIT
#include "vcl/TListView.h"

#include "vcl/TImageList.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QListView>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>

// One presentation of a list view's items. It reports what the list raises
// events for only after handling the input itself, so that a double-click has
// selected the entry under the mouse by the time the list reports it.
template<typename View>
class Presentation : public View
{
public:
    explicit Presentation(TListView *list)
        : View(list)
        , list(list)
    {
        View::setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // As in the desktop's own list controls, a press on no entry leaves
        // no entry selected.
        if (!View::indexAt(event->position().toPoint()).isValid())
            View::clearSelection();
        View::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        View::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            list->OnDblClick(list);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        View::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            list->OnReturnPressed(list);
    }

    bool viewportEvent(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return View::viewportEvent(event);
        list->displayHint(View::viewport(), static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }

private:
    TListView *list;
};

// Gives every item of the icon and list styles the whole cell of the grid.
// With items of one size the view measures a single item, the last, and would
// otherwise cut every caption down to that one's width.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(QListView *view)
        : QStyledItemDelegate(view)
        , view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize cell = view->gridSize();
        if (!cell.isValid())
            return QStyledItemDelegate::sizeHint(option, index);
        // Leaves a gap between neighbours for the focus frame.
        return cell - QSize(4, 4);
    }

private:
    QListView *view;
};

void TListSubItems::Add(const QString &text)
{
    strings.append(text);
    item->changed(int(strings.size()));
}

void TListItem::setCaption(const QString &value)
{
    caption = value;
    changed(0);
}

void TListItem::setImageIndex(int value)
{
    imageIndex = value;
    owner->itemChanged(index, 0, Qt::DecorationRole);
}

void TListItem::changed(int column)
{
    owner->itemChanged(index, column, Qt::DisplayRole);
}

TListItems::TListItems(TListView *view)
    : QAbstractTableModel(view)
    , view(view)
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
    endResetModel();
}

void TListItems::BeginUpdate()
{
    if (updateCount++ == 0)
        view->setUpdatesEnabled(false);
}

void TListItems::EndUpdate()
{
    if (updateCount > 0 && --updateCount == 0)
        view->setUpdatesEnabled(true);
}

void TListItems::itemChanged(int row, int column, int role)
{
    if (column >= columnCount())
        return;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {role});
}

int TListItems::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TListItems::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(1, int(view->columns.size()));
}

QVariant TListItems::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TListItem &item = items[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return item.Caption();
        if (column <= item.SubItems.Count())
            return item.SubItems[column - 1];
        return {};
    case Qt::DecorationRole:
        if (column == 0 && view->currentImages())
            return view->currentImages()->image(item.ImageIndex());
        return {};
    default:
        return {};
    }
}

bool TListItems::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != 0 || view->readOnly)
        return false;
    Item(index.row())->setCaption(value.toString());
    return true;
}

QVariant TListItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < view->columns.size())
        return view->columns[section].Caption;
    return {};
}

Qt::ItemFlags TListItems::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
    if (!view->readOnly && index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

TListView::TListView(QWidget *parent)
    : QWidget(parent)
    , Items(new TListItems(this))
    , stack(new QStackedLayout(this))
    , reportView(new Presentation<QTreeView>(this))
{
    reportView->setRootIsDecorated(false);
    reportView->setItemsExpandable(false);
    // Rows all have one height: the view then lays out any number of them at
    // once instead of measuring each.
    reportView->setUniformRowHeights(true);
    reportView->header()->setSectionsMovable(false);
    reportView->setModel(Items);
    selection = reportView->selectionModel();
    stack->addWidget(reportView);
    setReadOnly(false);
    setRowSelect(false);
}

TListView::~TListView() = default;

QListView *TListView::iconView()
{
    // Only built when a style other than the report is first shown: most runs
    // never need it.
    if (!iconsView) {
        iconsView = new Presentation<QListView>(this);
        iconsView->setModel(Items);
        QItemSelectionModel *own = iconsView->selectionModel();
        iconsView->setSelectionModel(selection);
        delete own;
        iconsView->setMovement(QListView::Static);
        iconsView->setResizeMode(QListView::Adjust);
        iconsView->setUniformItemSizes(true);
        iconsView->setItemDelegate(new GridCellDelegate(iconsView));
        iconsView->setEditTriggers(reportView->editTriggers());
        stack->addWidget(iconsView);
        applySelectionBehavior();
    }
    return iconsView;
}

QAbstractItemView *TListView::view() const
{
    return viewStyle == vsReport ? static_cast<QAbstractItemView *>(reportView) : iconsView;
}

TImageList *TListView::currentImages() const
{
    return viewStyle == vsIcon ? largeImages : smallImages;
}

void TListView::setViewStyle(TViewStyle style)
{
    const bool imagesChange = (style == vsIcon) != (viewStyle == vsIcon);
    viewStyle = style;
    if (style == vsReport) {
        stack->setCurrentWidget(reportView);
    } else {
        QListView *icons = iconView();
        const TImageList *images = currentImages();
        const QSize iconSize = images ? images->size() : QSize(16, 16);
        const int lineHeight = fontMetrics().height();
        icons->setIconSize(iconSize);
        if (style == vsIcon) {
            icons->setViewMode(QListView::IconMode);
            icons->setMovement(QListView::Static);
            icons->setWordWrap(true);
            icons->setGridSize(
                QSize(iconSize.width() + 4 * lineHeight, iconSize.height() + 3 * lineHeight));
        } else {
            icons->setViewMode(QListView::ListMode);
            icons->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
            icons->setWrapping(true);
            icons->setWordWrap(false);
            icons->setGridSize(QSize(
                iconSize.width() + 12 * lineHeight, std::max(iconSize.height(), lineHeight) + 4));
        }
        stack->setCurrentWidget(icons);
    }
    if (imagesChange && Items->Count() > 0)
        Q_EMIT Items->dataChanged(
            Items->index(0, 0), Items->index(Items->Count() - 1, 0), {Qt::DecorationRole});
}

void TListView::setColumns(const QStringList &captions)
{
    columns.resize(captions.size());
    for (qsizetype i = 0; i < captions.size(); ++i)
        columns[i].Caption = captions[i];
    // The model's shape changes with the number of columns.
    Items->beginResetModel();
    Items->endResetModel();
    applyColumns();
}

void TListView::setColumnWidths(const QStringList &widths)
{
    for (qsizetype i = 0; i < widths.size() && i < columns.size(); ++i) {
        columns[i].AutoSize = widths[i] == QLatin1String("auto");
        if (!columns[i].AutoSize)
            columns[i].Width = widths[i].toInt();
    }
    applyColumns();
}

void TListView::applyColumns()
{
    QHeaderView *header = reportView->header();
    header->setStretchLastSection(false);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].AutoSize) {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, columns[i].Width);
        }
    }
}

void TListView::setLargeImages(TImageList *images)
{
    largeImages = images;
}

void TListView::setSmallImages(TImageList *images)
{
    smallImages = images;
    reportView->setIconSize(images ? images->size() : QSize());
}

void TListView::setReadOnly(bool value)
{
    readOnly = value;
    const auto triggers = value
        ? QAbstractItemView::NoEditTriggers
        : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
    reportView->setEditTriggers(triggers);
    if (iconsView)
        iconsView->setEditTriggers(triggers);
}

void TListView::setRowSelect(bool value)
{
    rowSelect = value;
    applySelectionBehavior();
}

void TListView::applySelectionBehavior()
{
    // An item is selected as a whole in every style; RowSelect only decides
    // whether the report highlights its whole row.
    reportView->setSelectionBehavior(
        rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    reportView->setAllColumnsShowFocus(rowSelect);
    if (iconsView)
        iconsView->setSelectionBehavior(reportView->selectionBehavior());
}

TListItem *TListView::Selected() const
{
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? nullptr : Items->Item(selected.first().row());
}

void TListView::setWidth(int value)
{
    resize(value, height());
    // An aligned list gets its bounds from its parent's layout, which takes
    // the new width back at once.
    if (QWidget *parent = parentWidget(); parent && parent->layout()) {
        parent->layout()->invalidate();
        parent->layout()->activate();
    }
}

void TListView::Clear()
{
    Items->Clear();
}

void TListView::Refresh()
{
    repaint();
}

void TListView::displayHint(QWidget *over, const QPoint &globalPosition)
{
    if (showHint && !hint.isEmpty())
        QToolTip::showText(globalPosition, hint, over);
    else
        QToolTip::hideText();
}
