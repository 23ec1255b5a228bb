// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QWidget;

// A two-pixel frame drawn around a control while it has the keyboard focus,
// for controls whose own cue is too faint to find the focus by or that have
// no room inside for one. The ring watches the control's focus itself. The
// frame lives on the control's parent, which would keep it after the
// control: it goes with the ring.
class FocusRing : public QObject
{
public:
    explicit FocusRing(QWidget *control);
    ~FocusRing() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *control;
    QPointer<QFocusFrame> frame;
};
