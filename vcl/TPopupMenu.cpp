// SPDX-License-Identifier: MIT
#include "vcl/TPopupMenu.h"

#include <QMenu>

TMenuItem::TMenuItem(const QString &caption, QObject *parent)
    : QAction(caption, parent)
{
    connect(this, &QAction::triggered, this, [this] { OnClick(this); });
}

TPopupMenu::TPopupMenu(QObject *parent)
    : QObject(parent)
    , shown(new QMenu)
{
}

TPopupMenu::~TPopupMenu()
{
    delete shown;
}

void TPopupMenu::Add(TMenuItem *item)
{
    items.append(item);
    shown->addAction(item);
}

void TPopupMenu::Popup(int X, int Y)
{
    // Not exec(): the menu runs in the program's one event loop, like every
    // other part of the window.
    shown->popup(QPoint(X, Y));
}

QMenu *TPopupMenu::menu() const
{
    return shown->isVisible() ? shown : nullptr;
}
