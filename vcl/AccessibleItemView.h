// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class QAbstractItemView;
class QModelIndex;

// An item view as assistive technology sees it: a list with one object an
// item, or a table with a row an item and a cell a column shown, under its
// column captions. Nothing else: no object for a column a view does not show,
// and none for row numbers a table keeps hidden, as Qt's own interface has.
//
// The view must announce its current item and selection with childIndex(),
// the numbering of this interface, rather than with Qt's own.
class AccessibleItemView : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit AccessibleItemView(QAbstractItemView *view);
    ~AccessibleItemView() override;

    // The child that shows index, or -1.
    static int childIndex(QAbstractItemView *view, const QModelIndex &index);

    QAccessible::Role role() const override;
    // Past the frame around the views, which only holds them.
    QAccessibleInterface *parent() const override;
    // A view without a name of its own has its list's: the widget around it
    // that holds the items.
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // The current item, as the platform asks whenever the view takes the
    // focus: a screen reader then reads the entry, not only the list.
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    QAbstractItemView *view() const;
    // The model column shown in column, as the view numbers its columns.
    int modelColumn(int column) const;
    int viewColumn(int modelColumn) const;
    bool hasColumnHeaders() const;

    // The row of the column captions, above the first item.
    static constexpr int CaptionRow = -1;

private:
    QList<int> shownColumns() const;
    // The child number of the item, or caption, shown at row and column.
    int childNumber(int row, int column) const;
    QAccessibleInterface *item(int row, int column) const;
    void dropItems();

    mutable QHash<QPair<int, int>, QAccessible::Id> items;
};
