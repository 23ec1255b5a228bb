// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QWidget>

#include <deque>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;
class TImageList;
class TListItem;
class TListItems;
class TListView;

// The four presentations of a list view, numbered as the program counts them.
enum TViewStyle {
    vsIcon,
    vsSmallIcon,
    vsList,
    vsReport,
};

// The texts of an item's further columns.
class TListSubItems
{
public:
    explicit TListSubItems(TListItem *item)
        : item(item)
    {
    }
    TListSubItems(const TListSubItems &) = delete;
    TListSubItems &operator=(const TListSubItems &) = delete;

    void Add(const QString &text);
    int Count() const { return int(strings.size()); }
    const QString &operator[](int index) const { return strings.at(index); }

private:
    TListItem *item;
    QStringList strings;
};

// One entry of a list view. Items live in their list's storage, so a pointer
// to one stays valid until the list is cleared.
class TListItem
{
public:
    TListItem(TListItems *owner, int index)
        : SubItems(this)
        , owner(owner)
        , index(index)
    {
    }
    TListItem(const TListItem &) = delete;
    TListItem &operator=(const TListItem &) = delete;

    const QString &Caption() const { return caption; }
    void setCaption(const QString &value);
    int ImageIndex() const { return imageIndex; }
    void setImageIndex(int value);
    int Index() const { return index; }

    TListSubItems SubItems;

private:
    friend class TListSubItems;
    void changed(int column);

    TListItems *owner;
    int index;
    int imageIndex = -1;
    QString caption;
};

// The items of a list view, and the one model that all its presentations show.
class TListItems : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TListItems(TListView *view);

    TListItem *Add();
    void Clear();
    int Count() const { return int(items.size()); }
    TListItem *Item(int index) { return &items.at(size_t(index)); }

    // Holds back repainting of the list until the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    friend class TListItem;
    friend class TListView;
    void itemChanged(int row, int column, int role);

    TListView *view;
    std::deque<TListItem> items;
    int updateCount = 0;
};

struct TListColumn
{
    QString Caption;
    int Width = 50;
    // Takes the width that the other columns leave.
    bool AutoSize = false;
};

// A list of items with a caption, further column texts and a picture, shown as
// large icons, small icons, a list or a report with columns. All four show the
// one model with the one selection. A new list shows the report.
class TListView : public QWidget
{
    Q_OBJECT

public:
    using enum TViewStyle;

    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    TListItems *const Items;

    const QList<TListColumn> &Columns() const { return columns; }
    void setColumns(const QStringList &captions);
    // One entry a column: a width in pixels, or "auto".
    void setColumnWidths(const QStringList &widths);

    TViewStyle ViewStyle() const { return viewStyle; }
    void setViewStyle(TViewStyle style);

    TImageList *LargeImages() const { return largeImages; }
    void setLargeImages(TImageList *images);
    TImageList *SmallImages() const { return smallImages; }
    void setSmallImages(TImageList *images);

    bool ReadOnly() const { return readOnly; }
    void setReadOnly(bool value);
    bool RowSelect() const { return rowSelect; }
    void setRowSelect(bool value);

    QString Hint() const { return hint; }
    void setHint(const QString &value) { hint = value; }
    bool ShowHint() const { return showHint; }
    void setShowHint(bool value) { showHint = value; }

    TListItem *Selected() const;

    int Width() const { return width(); }
    void setWidth(int value);

    void Clear();
    void Refresh();

    // The view that shows the current style, and the selection all views share.
    QAbstractItemView *view() const;
    QItemSelectionModel *selectionModel() const { return selection; }

    TNotifyEvent OnDblClick;
    void setOnDblClick(const QString &handler) { OnDblClick.bindByName(this, handler); }
    // Return or Enter pressed in the list.
    TNotifyEvent OnReturnPressed;
    void setOnReturnPressed(const QString &handler) { OnReturnPressed.bindByName(this, handler); }

private:
    friend class TListItems;
    template<typename View>
    friend class Presentation;
    void displayHint(QWidget *over, const QPoint &globalPosition);
    TImageList *currentImages() const;
    QListView *iconView();
    void applyColumns();
    void applySelectionBehavior();

    QStackedLayout *stack;
    QTreeView *reportView;
    QListView *iconsView = nullptr;
    QItemSelectionModel *selection;
    QList<TListColumn> columns;
    TViewStyle viewStyle = vsReport;
    TImageList *largeImages = nullptr;
    TImageList *smallImages = nullptr;
    QString hint;
    bool showHint = false;
    bool readOnly = false;
    bool rowSelect = false;
};
