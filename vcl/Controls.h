// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Event.h"

#include <QFlags>

// Mouse cursors by their numbers; crDefault is whatever the parent shows.
enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crHandPoint = -21,
};

enum TFontStyle {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TShiftStateFlag {
    ssShift = 0x1,
    ssAlt = 0x2,
    ssCtrl = 0x4,
    ssLeft = 0x8,
    ssRight = 0x10,
    ssMiddle = 0x20,
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// Handlers of a plain event take the sender; those of mouse movement also the
// keys and buttons held and the position.
struct TNotifyEvent : Event<>
{
    TNotifyEvent()
        : Event("(QObject*)")
    {
    }
};

struct TMouseMoveEvent : Event<TShiftState, int, int>
{
    TMouseMoveEvent()
        : Event("(QObject*,TShiftState,int,int)")
    {
    }
};
