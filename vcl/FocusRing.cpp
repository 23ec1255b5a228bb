// SPDX-License-Identifier: MIT
#include "vcl/FocusRing.h"

#include <QEvent>
#include <QFocusFrame>

// Filters the control's focus events: FocusIn creates the frame if there is none and attaches it,
// FocusOut detaches it for reuse.
FocusRing::FocusRing(QWidget *control)
    : control(control)
{
    control->installEventFilter(this);
}

FocusRing::~FocusRing()
{
    // Null if never focused, or if the frame's parent already deleted it.
    delete frame;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == control && event->type() == QEvent::FocusIn) {
        if (!frame)
            frame = new QFocusFrame(control);
        frame->setWidget(control);
    } else if (watched == control && event->type() == QEvent::FocusOut && frame) {
        frame->setWidget(nullptr);
    }
    return false;
}
