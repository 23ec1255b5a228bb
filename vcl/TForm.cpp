// SPDX-License-Identifier: MIT
#include "vcl/TForm.h"

#include <QScreen>

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
}

void TForm::DoCreate()
{
    OnCreate(this);
}

void TForm::showEvent(QShowEvent *event)
{
    // Placed once, before the window is first mapped, so that it never shows
    // up elsewhere first.
    if (!placed && position == poScreenCenter && !parentWidget()) {
        move(screen()->geometry().center() - rect().center());
    }
    placed = true;
    QWidget::showEvent(event);
}
