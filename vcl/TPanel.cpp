// SPDX-License-Identifier: MIT
#include "vcl/TPanel.h"

#include "vcl/AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A panel only groups the controls on it: to assistive technology a pane,
// not the frame Qt makes of any QFrame, which readers take for a window.
QAccessibleInterface *accessiblePanel(const QString &className, QObject *object)
{
    if (className == QLatin1String("TPanel") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Pane);
    return nullptr;
}

} // namespace

TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
{
    installAccessibleFactory<accessiblePanel>();
}
