// SPDX-License-Identifier: MIT
#include "vcl/TPanel.h"

#include "vcl/AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A panel only groups the controls on it: to assistive technology a pane,
// not the frame Qt makes of any QFrame, which readers take for a window.
QAccessibleInterface *accessiblePanel(TPanel *panel)
{
    return new QAccessibleWidget(panel, QAccessible::Pane);
}

} // namespace

TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
{
    installAccessibleFactory<TPanel, accessiblePanel>();
}
