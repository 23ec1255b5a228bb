// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"

#include <QAction>
#include <QList>

class QMenu;

// One command of a popup menu. Its shortcut works while the control whose
// menu it is has the keyboard focus.
class TMenuItem : public QAction
{
    Q_OBJECT

public:
    explicit TMenuItem(const QString &caption, QObject *parent = nullptr);

    TNotifyEvent OnClick;
};

// A menu of commands that a control shows where it is asked for: by a click
// with the right mouse button or the keyboard's menu key. It is drawn in the
// font of the window that owns it.
class TPopupMenu : public QObject
{
    Q_OBJECT

public:
    explicit TPopupMenu(QObject *parent = nullptr);
    ~TPopupMenu() override;

    void Add(TMenuItem *item);
    const QList<TMenuItem *> &Items() const { return items; }

    // Shows the menu at the given point of the screen and returns at once.
    void Popup(int X, int Y);

private:
    QList<TMenuItem *> items;
    QMenu *popup = nullptr;
};
