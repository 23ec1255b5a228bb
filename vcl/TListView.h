// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"
#include "vcl/TListItems.h"

#include <QWidget>

class ImageListDelegate;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTableView;
class TImageList;
class TPopupMenu;

// The four presentations of a list view, numbered as the program counts them.
enum TViewStyle : int {
    vsIcon,
    vsSmallIcon,
    vsList,
    vsReport,
};

struct TListColumn
{
    QString Caption;
    int Width = 50;
    // Takes the width that the other columns leave.
    bool AutoSize = false;
};

// A list of items with a caption, further column texts and a picture, shown as
// large icons, small icons, a list or a report with columns: one model, shown
// by two views that share one selection, a table for the report and a list
// for the others. A new list shows the report.
//
// From the keyboard: Home selects the first item and End the last; with no
// item selected, so do Down and Up. An item dragged out carries its link.
class TListView : public QWidget
{
    Q_OBJECT

public:
    using enum TViewStyle;

    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    TListItems *const Items;

    QList<TListColumn> Columns() const;
    void setColumns(const QStringList &captions);
    // One entry a column: a width in pixels, or "auto".
    void setColumnWidths(const QStringList &widths);

    TViewStyle ViewStyle() const { return viewStyle; }
    void setViewStyle(TViewStyle style);

    // The large images are shown in the icon style, the small ones in the
    // others; a style takes the image lists in force when it is set.
    void setLargeImages(TImageList *images) { largeImages = images; }
    void setSmallImages(TImageList *images);

    // Items are never edited in place: the list only shows them, and an
    // editable list is not built.
    void setReadOnly(bool value)
    {
        Q_ASSERT_X(value, "TListView", "in-place editing is not built");
    }
    void setRowSelect(bool value);

    // Shown by a click with the right mouse button on an item, or by the menu
    // key when an item is selected; its shortcuts work while the list has the
    // keyboard focus.
    void setPopupMenu(TPopupMenu *menu);

    // The hint is the list's tool tip, shown while ShowHint is set.
    void setHint(const QString &value)
    {
        hint = value;
        applyHint();
    }
    void setShowHint(bool value)
    {
        showHint = value;
        applyHint();
    }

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
    template<typename View>
    friend class ItemsView;
    void applyHint();
    void showPopupMenu(const QPoint &globalPosition);
    void setCurrentView(QAbstractItemView *view);
    QListView *iconView();
    void applyColumns();
    void applySelectionBehavior();

    QStackedLayout *stack;
    QItemSelectionModel *selection;
    QTableView *reportView;
    ImageListDelegate *reportDelegate;
    QListView *iconsView = nullptr;
    ImageListDelegate *iconsDelegate = nullptr;
    QList<TListColumn> columns;
    TViewStyle viewStyle = vsReport;
    TImageList *largeImages = nullptr;
    TImageList *smallImages = nullptr;
    TPopupMenu *popupMenu = nullptr;
    QString hint;
    bool showHint = false;
    bool rowSelect = false;
};
