// SPDX-License-Identifier: MIT
#pragma once

class QAccessibleInterface;
class QWidget;

// A list view as assistive technology reads it: an unnamed frame around the
// one view that shows its items, the view the list's keyboard focus goes to.
QAccessibleInterface *accessibleListFrame(QWidget *list);
