// SPDX-License-Identifier: MIT
#include "vcl/AccessibleListFrame.h"

#include "vcl/AccessibleFactory.h"
#include "vcl/AccessibleItemView.h"
#include "vcl/TListView.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {

// The views that present a list's items, to assistive technology.
QAccessibleInterface *accessiblePresentation(const QString &className, QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    if (view
        && (className == QLatin1String("QTableView") || className == QLatin1String("QListView"))
        && qobject_cast<TListView *>(view->parentWidget())) {
        return new AccessibleItemView(view);
    }
    return nullptr;
}

// The list itself, to assistive technology: an unnamed frame around the one
// view that shows its items. The view carries the list's name and takes the
// keyboard focus; the view not shown is no part of what can be read.
class AccessibleListFrame : public QAccessibleWidget
{
public:
    explicit AccessibleListFrame(TListView *list)
        : QAccessibleWidget(list, QAccessible::Client)
    {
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
    QAbstractItemView *shown() const { return static_cast<TListView *>(widget())->view(); }
};

QAccessibleInterface *accessibleList(const QString &className, QObject *object)
{
    if (className == QLatin1String("TListView") && object->isWidgetType())
        return new AccessibleListFrame(static_cast<TListView *>(object));
    return nullptr;
}

} // namespace

void installListViewAccessibility()
{
    installAccessibleFactory<accessiblePresentation>();
    installAccessibleFactory<accessibleList>();
}
