// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QLatin1String>

// The interface Make makes of a Widget (Make takes a Widget *, or a pointer
// to a base of it, and may return null to leave the widget to Qt). Qt asks
// its factories by the name of each class of an object, from its own up the
// hierarchy: the name is Widget's own meta-object's, never a literal to keep
// in step.
template<typename Widget, auto Make>
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(Widget::staticMetaObject.className()))
        return nullptr;
    return Make(static_cast<Widget *>(object));
}

// Installs that factory with Qt's accessibility the first time it is called
// and never again: a control calls it as each one is made, and Qt would ask a
// factory installed twice twice over.
template<typename Widget, auto Make>
void installAccessibleFactory()
{
    static const bool installed
        = (QAccessible::installFactory(accessibleFactory<Widget, Make>), true);
    Q_UNUSED(installed);
}
