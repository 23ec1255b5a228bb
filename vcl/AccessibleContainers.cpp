// SPDX-License-Identifier: MIT
#include "vcl/AccessibleContainers.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

bool onlyHoldsControls(const QAccessibleInterface *accessible)
{
    if (!accessible || !accessible->isValid())
        return false;
    const QAccessible::Role role = accessible->role();
    if (role != QAccessible::Pane && role != QAccessible::Client)
        return false;
    // A window is what a reader names first, whatever its role.
    const auto *widget = qobject_cast<const QWidget *>(accessible->object());
    return widget && !widget->isWindow() && accessible->text(QAccessible::Name).isEmpty()
        && !accessible->state().focusable;
}

QAccessibleInterface *shownParent(QAccessibleInterface *parent)
{
    while (onlyHoldsControls(parent))
        parent = parent->parent();
    return parent;
}

QList<QAccessibleInterface *> shownChildren(const QList<QAccessibleInterface *> &children)
{
    QList<QAccessibleInterface *> shown;
    for (QAccessibleInterface *child : children) {
        if (!onlyHoldsControls(child)) {
            shown.append(child);
            continue;
        }
        QList<QAccessibleInterface *> inside;
        for (int index = 0; index < child->childCount(); ++index) {
            if (QAccessibleInterface *control = child->child(index))
                inside.append(control);
        }
        shown.append(shownChildren(inside));
    }
    return shown;
}
