// SPDX-License-Identifier: MIT
#include "vcl/AccessibleListFrame.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {

// The list itself, to assistive technology: an unnamed frame around the one
// view that shows its items. The view carries the list's name and takes the
// keyboard focus; the view not shown is no part of what can be read.
class AccessibleListFrame : public QAccessibleWidget
{
public:
    explicit AccessibleListFrame(QWidget *list)
        : QAccessibleWidget(list, QAccessible::Client)
    {
    }

    // The list's name is told by the view, which has the focus: told by the
    // frame too, a screen reader would read it twice.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }

    int childCount() const override { return shown() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && shown() ? QAccessible::queryAccessibleInterface(shown()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && shown() && child->object() == shown() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *view = child(0);
        return view && view->rect().contains(x, y) ? view : nullptr;
    }

private:
    // The list hands its keyboard focus on to the view it shows.
    QAbstractItemView *shown() const
    {
        return qobject_cast<QAbstractItemView *>(widget()->focusProxy());
    }
};

} // namespace

QAccessibleInterface *accessibleListFrame(QWidget *list)
{
    return new AccessibleListFrame(list);
}
