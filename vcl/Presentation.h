// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/AccessibleItemView.h"
#include "vcl/ImageListDelegate.h"
#include "vcl/TListView.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTableView>

#include <type_traits>

// One presentation of a list view's items. It reports what the list raises
// events for only after handling the input itself, so that a double-click has
// selected the entry under the mouse by the time the list reports it.
template<typename View>
class Presentation : public View
{
public:
    Presentation(TListView *list, QItemSelectionModel *selection)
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
    }

    ImageListDelegate *const delegate;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // As in the desktop's own list controls, a press on no entry leaves
        // no entry selected.
        if (!View::indexAt(event->position().toPoint()).isValid())
            View::clearSelection();
        dragFrom = event->button() == Qt::LeftButton
            ? QPersistentModelIndex(View::indexAt(event->position().toPoint()))
            : QPersistentModelIndex();
        dragStart = event->position().toPoint();
        View::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Past the drag distance, a press on an entry becomes a drag of its
        // link; short of it, clicks and double-clicks stay what they are.
        if (dragFrom.isValid() && event->buttons() & Qt::LeftButton
            && (event->position().toPoint() - dragStart).manhattanLength()
                >= QApplication::startDragDistance()) {
            const int row = dragFrom.row();
            dragFrom = QPersistentModelIndex();
            list->dragLink(this, row);
            return;
        }
        View::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        dragFrom = QPersistentModelIndex();
        View::mouseReleaseEvent(event);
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
        if (opensEntry(event) && !isRepeat(event))
            list->OnReturnPressed(list);
    }

    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (opensEntry(event))
            lastRelease = {event->key(), event->timestamp()};
        View::keyReleaseEvent(event);
    }

    static bool opensEntry(const QKeyEvent *event)
    {
        return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    }

    // X11 repeats a held key as a release and a press with one time stamp.
    // Qt marks the pair as repeats only when it has read the press by the
    // time it handles the release, which on a busy machine it may not have
    // done: a press at the very time of the release before it is a repeat
    // all the same. (Events made in code have no time: 0.)
    bool isRepeat(const QKeyEvent *event) const
    {
        return event->isAutoRepeat()
            || (event->timestamp() != 0 && event->key() == lastRelease.key
                && event->timestamp() == lastRelease.timestamp);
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

    bool viewportEvent(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return View::viewportEvent(event);
        list->displayHint(View::viewport(), static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }

private:
    TListView *list;
    QPersistentModelIndex dragFrom;
    QPoint dragStart;
    struct
    {
        int key = 0;
        ulong timestamp = 0;
    } lastRelease;
};
