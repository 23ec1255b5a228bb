// SPDX-License-Identifier: MIT
#include "vcl/TListView.h"

#include "vcl/AccessibleFactory.h"
#include "vcl/AccessibleItemView.h"
#include "vcl/AccessibleListFrame.h"
#include "vcl/HeldKeys.h"
#include "vcl/ImageListDelegate.h"
#include "vcl/TImageList.h"
#include "vcl/TPopupMenu.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTableView>

#include <type_traits>

// A view that shows a list's items, in one of its styles. It reports what the
// list raises events for only after handling the input itself, so that a
// double-click has selected the entry under the mouse by the time the list
// reports it.
template<typename View>
class ItemsView : public View
{
public:
    ItemsView(TListView *list, QItemSelectionModel *selection)
        : View(list)
        , delegate(new ImageListDelegate(this))
        , list(list)
    {
        View::setModel(selection->model());
        View::setSelectionModel(selection);
        View::setItemDelegate(delegate);
        View::setSelectionMode(QAbstractItemView::SingleSelection);
        View::setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab leaves the list for the next control, as in any list.
        View::setTabKeyNavigation(false);
        // The model says what an entry dragged out carries; a drag is copied
        // or linked to, never dropped here.
        View::setDragDropMode(QAbstractItemView::DragOnly);
        View::setDragEnabled(true);
    }

    ImageListDelegate *const delegate;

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
        // Shift+F10 is the menu key's other half, which the platform does not
        // turn into a menu request everywhere.
        if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
            showMenuAtSelection();
            event->accept();
            return;
        }
        if (const QModelIndex end = jumpTarget(event); end.isValid()) {
            const bool stays = end == View::currentIndex();
            View::selectionModel()->setCurrentIndex(
                end, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            View::scrollTo(end);
            // The view made the first item current when it took the focus,
            // unasked and unannounced: picking it is news all the same.
            if (stays)
                announce(QAccessible::Focus, end);
            event->accept();
            return;
        }
        View::keyPressEvent(event);
        // A key held down repeats its press; the person pressed it once.
        if (opensEntry(event) && !heldKeys.isRepeat(event))
            list->OnReturnPressed(list);
    }

    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (opensEntry(event))
            heldKeys.released(event);
        View::keyReleaseEvent(event);
    }

    static bool opensEntry(const QKeyEvent *event)
    {
        return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    }

    // Home and End, with Ctrl or without, pick the first and the last entry
    // wherever the current item is, and whether or not it is selected: Qt's
    // own would only move along the row in a table, and with Ctrl leave the
    // selection behind. The current item nobody picked is no place to move
    // on from either: with nothing selected, the first step picks an end.
    QModelIndex jumpTarget(const QKeyEvent *event) const
    {
        const int rows = View::model()->rowCount(View::rootIndex());
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (rows == 0)
            return {};
        const bool home = event->key() == Qt::Key_Home;
        const bool end = event->key() == Qt::Key_End;
        if ((home || end) && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier))
            return View::model()->index(home ? 0 : rows - 1, 0, View::rootIndex());
        if (modifiers != Qt::NoModifier || View::selectionModel()->hasSelection())
            return {};
        switch (event->key()) {
        case Qt::Key_Down:
            return View::model()->index(0, 0, View::rootIndex());
        case Qt::Key_Up:
            return View::model()->index(rows - 1, 0, View::rootIndex());
        default:
            return {};
        }
    }

    // An entry is a row: no key leaves the current item on a cell of its own,
    // which the menu, Enter and Ctrl+C would treat no differently from its row.
    QModelIndex moveCursor(
        QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const bool wholeRow = View::selectionBehavior() == QAbstractItemView::SelectRows;
        switch (action) {
        case QAbstractItemView::MoveLeft:
        case QAbstractItemView::MoveRight:
            if constexpr (std::is_same_v<View, QTableView>) {
                if (wholeRow) {
                    // The report's columns are all of one entry: the arrows
                    // scroll its width instead, as the desktop's reports do.
                    QScrollBar *bar = View::horizontalScrollBar();
                    bar->setValue(bar->value()
                        + (action == QAbstractItemView::MoveLeft ? -1 : 1) * bar->singleStep());
                    return View::currentIndex();
                }
            }
            break;
        default:
            break;
        }
        const QModelIndex moved = View::moveCursor(action, modifiers);
        return wholeRow && moved.isValid() ? moved.siblingAtColumn(0) : moved;
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The menu is about an item: over empty space there is none.
        if (event->reason() != QContextMenuEvent::Mouse) {
            showMenuAtSelection();
        } else if (View::indexAt(event->pos()).isValid()) {
            list->showPopupMenu(event->globalPos());
        }
        event->accept();
    }

    void showMenuAtSelection()
    {
        if (!View::selectionModel()->hasSelection())
            return;
        const QModelIndex item
            = View::selectionModel()->selectedIndexes().constFirst().siblingAtColumn(0);
        View::scrollTo(item);
        list->showPopupMenu(View::viewport()->mapToGlobal(View::visualRect(item).center()));
    }

    // The keyboard focus shows on the whole current item, or row, so it must
    // be drawn again wherever the current item or the focus goes.
    //
    // Qt's views announce their current item and selection by the numbering
    // of Qt's own accessible interface; AccessibleItemView numbers its
    // objects otherwise, so the announcements are made here instead.
    //
    // Both views share one selection and so hear of every change: only the
    // one shown speaks of it.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QAbstractItemView::currentChanged(current, previous);
        View::viewport()->update();
        if (current.isValid() && View::hasFocus())
            announce(QAccessible::Focus, current);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        QAbstractItemView::selectionChanged(selected, deselected);
        if (!selected.isEmpty())
            announce(QAccessible::Selection, selected.indexes().constFirst());
        else if (!deselected.isEmpty())
            announce(QAccessible::SelectionRemove, deselected.indexes().constFirst());
    }
    void announce(QAccessible::Event change, const QModelIndex &index)
    {
        if (!QAccessible::isActive() || list->view() != this)
            return;
        const int child = AccessibleItemView::childIndex(this, index);
        if (child < 0)
            return;
        QAccessibleEvent event(this, change);
        event.setChild(child);
        QAccessible::updateAccessibility(&event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        View::focusInEvent(event);
        View::viewport()->update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        View::focusOutEvent(event);
        View::viewport()->update();
    }

private:
    TListView *list;
    HeldKeys heldKeys;
};

namespace {

// The views of a list, and no other item views, read as AccessibleItemView
// has them; the others keep Qt's own interface.
QAccessibleInterface *accessibleItemView(QAbstractItemView *view)
{
    return qobject_cast<TListView *>(view->parentWidget()) ? new AccessibleItemView(view) : nullptr;
}

// The height of a row of text and picture in view, as the style lays it out.
int rowHeight(const QAbstractItemView *view)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Ag");
    option.decorationSize = view->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return view->style()
        ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view)
        .height();
}

} // namespace

TListView::TListView(QWidget *parent)
    : QWidget(parent)
    , Items(new TListItems(this))
    , stack(new QStackedLayout(this))
    , selection(new QItemSelectionModel(Items, this))
{
    installAccessibleFactory<TListView, accessibleListFrame>();
    installAccessibleFactory<QTableView, accessibleItemView>();
    installAccessibleFactory<QListView, accessibleItemView>();
    auto *report = new ItemsView<QTableView>(this, selection);
    reportView = report;
    reportDelegate = report->delegate;
    // A report is rows under column captions: no grid, no row numbers.
    reportView->setShowGrid(false);
    reportView->setWordWrap(false);
    reportView->setCornerButtonEnabled(false);
    reportView->verticalHeader()->hide();
    reportView->horizontalHeader()->setSectionsMovable(false);
    reportView->horizontalHeader()->setHighlightSections(false);
    reportView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows all have one height: the view then lays out any number of them at
    // once instead of measuring each.
    reportView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    stack->addWidget(reportView);
    setCurrentView(reportView);
    applySelectionBehavior();
}

TListView::~TListView() = default;

QListView *TListView::iconView()
{
    // Only built when a style other than the report is first shown: most runs
    // never need it.
    if (!iconsView) {
        auto *icons = new ItemsView<QListView>(this, selection);
        iconsView = icons;
        iconsDelegate = icons->delegate;
        iconsView->setResizeMode(QListView::Adjust);
        iconsView->setUniformItemSizes(true);
        stack->addWidget(iconsView);
        applySelectionBehavior();
    }
    return iconsView;
}

QAbstractItemView *TListView::view() const
{
    return viewStyle == vsReport ? static_cast<QAbstractItemView *>(reportView) : iconsView;
}

void TListView::setViewStyle(TViewStyle style)
{
    viewStyle = style;
    if (style == vsReport) {
        setCurrentView(reportView);
        return;
    }
    QListView *icons = iconView();
    TImageList *images = style == vsIcon ? largeImages : smallImages;
    const QSize iconSize = images ? images->size() : QSize(16, 16);
    const int lineHeight = fontMetrics().height();
    QSize cell;
    iconsDelegate->setImages(images);
    icons->setIconSize(iconSize);
    // Every setting of a style is made each time it is shown: the view is
    // shared, and what the style before set explicitly would stay otherwise
    // (a view mode only brings its own flow and wrapping while neither was
    // ever set).
    icons->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
    icons->setMovement(QListView::Static);
    icons->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    icons->setWrapping(true);
    icons->setSpacing(0);
    icons->setWordWrap(style == vsIcon);
    // Qt's list view drags nothing when its items stay put, and takes drops
    // in the icon mode: entries are dragged out all the same, and nothing is
    // dropped in.
    icons->setDragDropMode(QAbstractItemView::DragOnly);
    if (style == vsIcon) {
        cell = QSize(iconSize.width() + 4 * lineHeight, iconSize.height() + 3 * lineHeight);
    } else {
        cell = QSize(
            iconSize.width() + 12 * lineHeight, std::max(iconSize.height(), lineHeight) + 4);
    }
    // Each item takes its whole cell but for a gap, left for the focus frame.
    iconsDelegate->setItemSize(cell - QSize(4, 4));
    icons->setGridSize(cell);
    setCurrentView(icons);
}

void TListView::setCurrentView(QAbstractItemView *view)
{
    // Whichever view shows the items takes the list's keyboard focus.
    const bool focused = hasFocus();
    stack->setCurrentWidget(view);
    setFocusProxy(view);
    if (focused)
        view->setFocus();
    // The other view kept its own scroll position, where the current item
    // may well not be.
    if (const QModelIndex current = selection->currentIndex(); current.isValid())
        view->scrollTo(current.siblingAtColumn(0));
}

QList<TListColumn> TListView::Columns() const
{
    QList<TListColumn> described = columns;
    for (int i = 0; i < described.size(); ++i)
        described[i].Caption = Items->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    return described;
}

void TListView::setColumns(const QStringList &captions)
{
    columns.resize(captions.size());
    Items->setColumns(captions);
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
    QHeaderView *header = reportView->horizontalHeader();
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

void TListView::setSmallImages(TImageList *images)
{
    smallImages = images;
    reportDelegate->setImages(images);
    reportView->setIconSize(images ? images->size() : QSize());
    reportView->verticalHeader()->setDefaultSectionSize(rowHeight(reportView));
}

void TListView::setPopupMenu(TPopupMenu *menu)
{
    if (popupMenu) {
        for (TMenuItem *item : popupMenu->Items())
            removeAction(item);
    }
    popupMenu = menu;
    if (popupMenu) {
        for (TMenuItem *item : popupMenu->Items()) {
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(item);
        }
    }
}

void TListView::showPopupMenu(const QPoint &globalPosition)
{
    if (popupMenu)
        popupMenu->Popup(globalPosition.x(), globalPosition.y());
}

void TListView::setRowSelect(bool value)
{
    rowSelect = value;
    applySelectionBehavior();
}

void TListView::applySelectionBehavior()
{
    // RowSelect decides whether the report selects and highlights whole rows
    // or single cells; the other styles show one column, where it is all one.
    reportView->setSelectionBehavior(
        rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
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

void TListView::applyHint()
{
    // The list's own tip shows over its items, its empty area and the
    // report's column captions alike: the views and the header have none.
    setToolTip(showHint ? hint : QString());
}
