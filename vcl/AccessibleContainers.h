// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

class QAccessibleInterface;

// A container that only holds controls in their places, as a panel or the
// frame around a list's views does, is passed by: a reader is given the
// controls in it as the window's own. A person sees the controls, not what
// holds them, and a reader that entered such a container would announce a
// nameless group or pane on the way to each control.
//
// The window's interface gives its children through shownChildren(), and
// each control that may stand in such a container its parent through
// shownParent(), so that the two agree.

// True for a container that only holds controls: unnamed, never focused,
// a pane or a plain client area.
bool onlyHoldsControls(const QAccessibleInterface *accessible);

// parent, or, where it only holds controls, the nearest container around it
// that does not.
QAccessibleInterface *shownParent(QAccessibleInterface *parent);

// children, with each that only holds controls replaced by the controls in
// it, in their order.
QList<QAccessibleInterface *> shownChildren(const QList<QAccessibleInterface *> &children);
