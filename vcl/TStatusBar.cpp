// SPDX-License-Identifier: MIT
#include "vcl/TStatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget *parent)
    : QStatusBar(parent)
    , panel(new QLabel(this))
{
    addWidget(panel, 1);
}

QString TStatusBar::PanelText() const
{
    return panel->text();
}

void TStatusBar::setPanelText(const QString &text)
{
    panel->setText(text);
}

int TStatusBar::PanelWidth() const
{
    return panel->minimumWidth();
}

void TStatusBar::setPanelWidth(int width)
{
    panel->setMinimumWidth(width);
}
