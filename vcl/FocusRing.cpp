// SPDX-License-Identifier: MIT
#include "vcl/FocusRing.h"

#include <QFocusFrame>

// Shows and hides one focus frame, made at the first show; if Qt deletes it first, the pointer
// reads null.
FocusRing::FocusRing(QWidget *control)
    : control(control)
{
}

FocusRing::~FocusRing()
{
    delete frame;
}

void FocusRing::show()
{
    if (!frame)
        frame = new QFocusFrame(control);
    frame->setWidget(control);
}

void FocusRing::hide()
{
    if (frame)
        frame->setWidget(nullptr);
}
