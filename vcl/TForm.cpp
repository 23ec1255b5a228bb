#include "vcl/TForm.h"

#include <QScreen>

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
}

void TForm::DoCreate()
{
    Q_EMIT Create(this);
}

void TForm::showEvent(QShowEvent *event)
{
    // Placed once, before the window is first mapped, so that it never shows
    // up elsewhere first.
    if (!placed && position == poScreenCenter && !parentWidget()) {
        const QRect available = screen()->geometry();
        move(available.center() - rect().center());
    }
    placed = true;
    QWidget::showEvent(event);
}
