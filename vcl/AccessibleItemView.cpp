// SPDX-License-Identifier: MIT
#include "vcl/AccessibleItemView.h"

#include "vcl/AccessibleContainers.h"
#include "vcl/AccessibleFactory.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTableView>
#include <QWindow>

namespace {

// One item of a view, or one column caption, as assistive technology sees
// it. It holds its place in the view and reads what the model holds there
// now; the view moves it along when rows come and go before it.
class AccessibleItem : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    AccessibleItem(QAbstractItemView *view, int row, int column)
        : viewObject(view)
        , row(row)
        , column(column)
    {
    }

    // The view, or null once it is gone or going: by the time a view's
    // destruction ends its objects, it is an item view no longer.
    QAbstractItemView *view() const { return qobject_cast<QAbstractItemView *>(viewObject.data()); }

    // Worked out at each call, since rows, shown columns and the header can change while a client
    // holds the object. The other methods test it before they use owner() or the model, either of
    // which may be null.
    bool isValid() const override
    {
        const AccessibleItemView *table = owner();
        return table && column < table->columnCount()
            && (isCaption() ? table->hasColumnHeaders() : row < table->rowCount());
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view() ? view()->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        // A null view gives a null parent, so this can be asked even after the view is gone.
        return QAccessible::queryAccessibleInterface(view());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        if (isCaption())
            return QAccessible::ColumnHeader;
        return qobject_cast<const QTableView *>(view()) ? QAccessible::Cell : QAccessible::ListItem;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        // The item counts shown columns, the model counts all of its own. With model column 1 of 0
        // to 2 hidden, column 1 here is model column 2.
        const int shown = owner()->modelColumn(column);
        if (isCaption()) {
            return t == QAccessible::Name
                ? view()->model()->headerData(shown, Qt::Horizontal).toString()
                : QString();
        }
        const QModelIndex index = modelIndex();
        switch (t) {
        case QAccessible::Name: {
            // A text the model gives for assistive technology goes before the displayed one, which
            // serves when the first is empty.
            const QString name = index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? index.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return descriptionOf(index);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (isCaption()) {
            // A valid caption implies hasColumnHeaders(), which is true for a table view alone, so
            // the cast holds.
            const auto *table = static_cast<const QTableView *>(view());
            const QHeaderView *header = table->horizontalHeader();
            const int section = owner()->modelColumn(column);
            // The section's position takes scrolling into account: a column scrolled partly out on
            // the left starts at a negative x.
            const QRect area(header->sectionViewportPosition(section), 0,
                header->sectionSize(section), header->height());
            return QRect(header->viewport()->mapToGlobal(area.topLeft()), area.size());
        }
        // visualRect() answers in the viewport's coordinates. Mapping from the view itself would
        // be off by its frame and header.
        const QRect area = view()->visualRect(modelIndex());
        return QRect(view()->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (isCaption()) {
            state.invisible = !owner()->hasColumnHeaders();
            return state;
        }
        const QModelIndex index = modelIndex();
        const QRect area = view()->visualRect(index);
        state.invisible = !view()->isVisible();
        // An entry scrolled out of sight is offscreen but not invisible: a client can still go to
        // it. An empty rectangle intersects nothing and counts as offscreen too.
        state.offscreen = !area.intersects(view()->viewport()->rect());
        state.selectable = true;
        state.focusable = true;
        state.selected = view()->selectionModel()->isSelected(index);
        // Both are needed: the view keeps its current entry when the keyboard focus goes
        // elsewhere, and that entry must not claim the focus then.
        state.focused = view()->hasFocus() && view()->currentIndex() == index;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the cell interface is the second base, at another address than the
        // object, and the void pointer returned carries no type to correct it by. Captions get
        // null, by which indexOfChild() tells them from cells.
        if (type == QAccessible::TableCellInterface && !isCaption())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // Goes through state(), so an item that is no longer valid reports false.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        const AccessibleItemView *table = owner();
        if (!table || !table->hasColumnHeaders())
            return {};
        // Captions come first among the children, so the number of a caption is its column.
        return {table->child(column)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column; }
    int rowIndex() const override { return row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    bool isCaption() const { return row == AccessibleItemView::CaptionRow; }

    // A description that another column of the row shows already, as the
    // report shows the link, is not read out a second time.
    QString descriptionOf(const QModelIndex &index) const
    {
        const QString description = index.data(Qt::AccessibleDescriptionRole).toString();
        const AccessibleItemView *table = owner();
        // Compares with the other shown columns alone. A list shows one column, the item's own,
        // which is skipped, so there the description stays. An empty description ends the loop at
        // once. text() has checked validity, so owner() is not null here.
        for (int c = 0; c < table->columnCount() && !description.isEmpty(); ++c) {
            const int shown = table->modelColumn(c);
            if (shown != index.column()
                && index.siblingAtColumn(shown).data(Qt::DisplayRole).toString() == description) {
                return {};
            }
        }
        return description;
    }
    // Looked up at each call instead of being stored, so that the item cannot keep a pointer to a
    // view interface already deleted.
    AccessibleItemView *owner() const
    {
        if (!view())
            return nullptr;
        return dynamic_cast<AccessibleItemView *>(QAccessible::queryAccessibleInterface(view()));
    }
    QModelIndex modelIndex() const
    {
        // For a valid item that is not a caption; the callers check both first.
        return view()->model()->index(row, owner()->modelColumn(column), view()->rootIndex());
    }

    // Clears itself when the view is destroyed, so an item that outlives it finds null.
    QPointer<QObject> viewObject;
    int row;
    // Counted among the shown columns, not the model's. It never changes: modelChange() moves
    // items by rows and drops them when columns change.
    const int column;
};

} // namespace

AccessibleItemView::AccessibleItemView(QAbstractItemView *view)
    : QAccessibleWidget(
        view, qobject_cast<QTableView *>(view) ? QAccessible::Table : QAccessible::List)
{
}

AccessibleItemView::~AccessibleItemView()
{
    // The items are registered with Qt's accessibility and would stay there after the view's
    // interface is gone.
    dropItems();
}

// Deletes the objects themselves: a pointer handed out earlier is invalid afterwards. The map must
// be emptied with them, or item() would find ids with no object behind them.
void AccessibleItemView::dropItems()
{
    for (const QAccessible::Id id : std::as_const(items))
        QAccessible::deleteAccessibleInterface(id);
    items.clear();
}

QAbstractItemView *AccessibleItemView::view() const
{
    return static_cast<QAbstractItemView *>(widget());
}

int AccessibleItemView::childIndex(QAbstractItemView *view, const QModelIndex &index)
{
    auto *accessible
        = dynamic_cast<AccessibleItemView *>(QAccessible::queryAccessibleInterface(view));
    // Gives -1 for an index without a child: no interface of this class, an invalid index or,
    // below, a column not shown.
    if (!accessible || !index.isValid())
        return -1;
    const int column = accessible->viewColumn(index.column());
    if (column < 0)
        return -1;
    return accessible->childNumber(index.row(), column);
}

int AccessibleItemView::childNumber(int row, int column) const
{
    // Children are numbered row by row, captions first. With 3 columns and captions, row 2, column
    // 1 is (1 + 2) * 3 + 1 = 10; without captions it is 7. child() reverses this, so the two must
    // change together.
    return ((hasColumnHeaders() ? 1 : 0) + row) * columnCount() + column;
}

QAccessible::Role AccessibleItemView::role() const
{
    return qobject_cast<QTableView *>(view()) ? QAccessible::Table : QAccessible::List;
}

QAccessibleInterface *AccessibleItemView::parent() const
{
    return shownParent(QAccessibleWidget::parent());
}

QString AccessibleItemView::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !own.isEmpty() || !view()->parentWidget())
        return own;
    return view()->parentWidget()->accessibleName();
}

// The one place that decides which columns exist for a client; modelColumn(), viewColumn() and
// columnCount() all rest on it. It is worked out afresh, so a column hidden or shown counts at
// once. With model column 1 of 0 to 2 hidden it gives 0, 2: modelColumn(1) is 2, viewColumn(2) is
// 1 and viewColumn(1) is -1.
QList<int> AccessibleItemView::shownColumns() const
{
    QList<int> shown;
    if (!view()->model())
        return shown;
    if (const auto *list = qobject_cast<const QListView *>(view())) {
        // A list may be set to a column the model does not have; it then has no columns and so no
        // children.
        if (list->modelColumn() < view()->model()->columnCount(view()->rootIndex()))
            shown.append(list->modelColumn());
        return shown;
    }
    // What is not a list is taken for a table without a check, so this class can serve these two
    // kinds of view and their subclasses.
    const auto *table = static_cast<const QTableView *>(view());
    for (int c = 0; c < view()->model()->columnCount(view()->rootIndex()); ++c) {
        if (!table->isColumnHidden(c))
            shown.append(c);
    }
    return shown;
}

int AccessibleItemView::modelColumn(int column) const
{
    return shownColumns().value(column, -1);
}

int AccessibleItemView::viewColumn(int modelColumn) const
{
    return int(shownColumns().indexOf(modelColumn));
}

bool AccessibleItemView::hasColumnHeaders() const
{
    const auto *table = qobject_cast<const QTableView *>(view());
    // isHidden() rather than isVisible(): a header in a window not yet shown is not visible, yet
    // it is not hidden, and the child numbers must not depend on that.
    return table && !table->horizontalHeader()->isHidden();
}

int AccessibleItemView::columnCount() const
{
    return int(shownColumns().size());
}

int AccessibleItemView::rowCount() const
{
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

int AccessibleItemView::childCount() const
{
    // 4 rows of 3 columns with captions make (4 + 1) * 3 = 15 children. No shown columns make
    // none, however many rows there are.
    return (rowCount() + (hasColumnHeaders() ? 1 : 0)) * columnCount();
}

// Makes an object when its place is first asked for and gives the same one from then on, so
// clients can compare pointers. The place is not checked here; callers pass one that exists.
QAccessibleInterface *AccessibleItemView::item(int row, int column) const
{
    const QPair<int, int> place(row, column);
    if (const auto found = items.constFind(place); found != items.cend())
        return QAccessible::accessibleInterface(found.value());
    auto *created = new AccessibleItem(view(), row, column);
    items.insert(place, QAccessible::registerAccessibleInterface(created));
    return created;
}

QAccessibleInterface *AccessibleItemView::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || index >= childCount() || columns == 0)
        return nullptr;
    // With 3 columns and captions, child 10 is row 10 / 3 - 1 = 2, column 10 % 3 = 1, and children
    // 0 to 2 give row -1, the captions.
    const int row = index / columns - (hasColumnHeaders() ? 1 : 0);
    return item(row, index % columns);
}

int AccessibleItemView::indexOfChild(const QAccessibleInterface *child) const
{
    // Only an object of this view's, at a place the view still has: an item
    // of the other view, or one left past the end, is no child of this one.
    const auto *found = dynamic_cast<const AccessibleItem *>(child);
    if (!found || found->view() != view() || !found->isValid())
        return -1;
    auto *cell = const_cast<AccessibleItem *>(found)->tableCellInterface();
    if (!cell) {
        // A caption has no cell interface to ask for its column, so it is found by comparing it
        // with the object of each column.
        for (int c = 0; c < columnCount(); ++c) {
            if (item(CaptionRow, c) == child)
                return childNumber(CaptionRow, c);
        }
        return -1;
    }
    return childNumber(cell->rowIndex(), cell->columnIndex());
}

QAccessibleInterface *AccessibleItemView::focusChild() const
{
    // The current entry, whether or not the view has the keyboard focus. With none, or one in a
    // hidden column, the answer is null.
    const int current = childIndex(view(), view()->currentIndex());
    return current < 0 ? nullptr : child(current);
}

QAccessibleInterface *AccessibleItemView::childAt(int x, int y) const
{
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(at);
    // The viewport test keeps out points over the header or frame, for which indexAt() can still
    // find a row scrolled out of sight.
    if (index.isValid() && view()->viewport()->rect().contains(at))
        return child(childIndex(view(), index));
    if (hasColumnHeaders()) {
        const QHeaderView *header = static_cast<QTableView *>(view())->horizontalHeader();
        const QPoint onHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
        if (header->viewport()->rect().contains(onHeader)) {
            // To the right of the last caption the header answers -1, which viewColumn() passes on
            // as not found.
            const int column = viewColumn(header->logicalIndexAt(onHeader));
            return column >= 0 ? item(CaptionRow, column) : nullptr;
        }
    }
    return nullptr;
}

void *AccessibleItemView::interface_cast(QAccessible::InterfaceType type)
{
    // Offered for a list as well, which then answers as a table of one column. As with the items,
    // the cast gives the address of the right base.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *AccessibleItemView::cellAt(int row, int column) const
{
    // Row 0 is the first entry here even when captions are shown; those are reached through
    // child() or columnHeaderCells().
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return item(row, column);
}

int AccessibleItemView::selectedCellCount() const
{
    return int(selectedCells().size());
}

QList<QAccessibleInterface *> AccessibleItemView::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (!view()->selectionModel())
        return cells;
    for (const QModelIndex &index : view()->selectionModel()->selectedIndexes()) {
        const int column = viewColumn(index.column());
        // A selected row includes its hidden columns, which have no object: with one of 3 columns
        // hidden, a row gives 2 cells.
        if (column >= 0)
            cells.append(item(index.row(), column));
    }
    return cells;
}

QString AccessibleItemView::columnDescription(int column) const
{
    // Read from the model, so a column has its description even while the header is hidden.
    return view()->model()->headerData(modelColumn(column), Qt::Horizontal).toString();
}

QString AccessibleItemView::rowDescription(int) const
{
    return {};
}

int AccessibleItemView::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> AccessibleItemView::selectedRows() const
{
    QList<int> rows;
    if (!view()->selectionModel())
        return rows;
    // Rows selected across all their columns; the column passed just picks which index stands for
    // each row.
    for (const QModelIndex &index : view()->selectionModel()->selectedRows(modelColumn(0)))
        rows.append(index.row());
    return rows;
}

bool AccessibleItemView::isColumnSelected(int) const
{
    return false;
}

bool AccessibleItemView::isRowSelected(int row) const
{
    return view()->selectionModel()
        && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
}

bool AccessibleItemView::selectRow(int row)
{
    if (row < 0 || row >= rowCount() || !view()->selectionModel())
        return false;
    // Replaces the selection and makes the row current too, so focusChild() follows. The index is
    // in the first shown column because one in a hidden column would have no child number.
    view()->selectionModel()->setCurrentIndex(
        view()->model()->index(row, modelColumn(0), view()->rootIndex()),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleItemView::selectColumn(int)
{
    return false;
}

bool AccessibleItemView::unselectRow(int row)
{
    // Also covers a view without a selection model, which reports no row as selected. The current
    // entry stays where it is.
    if (!isRowSelected(row))
        return false;
    view()->selectionModel()->select(
        view()->model()->index(row, modelColumn(0), view()->rootIndex()),
        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleItemView::unselectColumn(int)
{
    return false;
}

void AccessibleItemView::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // An object handed out stands for its entry. A list's entries come at
    // its end, which moves none of them, and go all at once; any other
    // change ends every object handed out, so that none reads out another
    // entry's text.
    using Change = QAccessibleTableModelChangeEvent;
    const Change::ModelChangeType change = event->modelChangeType();
    const bool appended = change == Change::RowsInserted && event->lastRow() == rowCount() - 1;
    if (change != Change::DataChanged && !appended)
        dropItems();
}
