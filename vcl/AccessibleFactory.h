// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>

// Installs Factory with Qt's accessibility the first time it is called and
// never again: a control calls it as each one is made, and Qt would ask a
// factory installed twice twice over.
template<QAccessible::InterfaceFactory Factory>
void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(Factory), true);
    Q_UNUSED(installed);
}
