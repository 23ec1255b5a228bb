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
{
}

TPopupMenu::~TPopupMenu()
{
    delete popup;
}

void TPopupMenu::Add(TMenuItem *item)
{
    items.append(item);
    if (popup)
        popup->addAction(item);
}

void TPopupMenu::Popup(int X, int Y)
{
    // Made when first shown: most runs never show it, and a window of its
    // own is not free at start-up.
    if (!popup) {
        popup = new QMenu;
        popup->addActions(QList<QAction *>(items.begin(), items.end()));
    }
    // Not exec(): the menu runs in the program's one event loop, like every
    // other part of the window.
    popup->popup(QPoint(X, Y));
}
