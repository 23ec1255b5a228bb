// SPDX-License-Identifier: MIT
#include "vcl/TLabel.h"

#include <QMouseEvent>

namespace {

TShiftState shiftState(const QMouseEvent *event)
{
    TShiftState state;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const Qt::MouseButtons buttons = event->buttons();
    state.setFlag(ssShift, modifiers & Qt::ShiftModifier);
    state.setFlag(ssAlt, modifiers & Qt::AltModifier);
    state.setFlag(ssCtrl, modifiers & Qt::ControlModifier);
    state.setFlag(ssLeft, buttons & Qt::LeftButton);
    state.setFlag(ssRight, buttons & Qt::RightButton);
    state.setFlag(ssMiddle, buttons & Qt::MiddleButton);
    return state;
}

} // namespace

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    // Movement is reported with no button held, too.
    setMouseTracking(true);
}

TFontStyles TLabel::FontStyle() const
{
    const QFont current = font();
    TFontStyles style;
    style.setFlag(fsBold, current.bold());
    style.setFlag(fsItalic, current.italic());
    style.setFlag(fsUnderline, current.underline());
    style.setFlag(fsStrikeOut, current.strikeOut());
    return style;
}

void TLabel::setFontStyle(TFontStyles style)
{
    QFont changed = font();
    changed.setBold(style & fsBold);
    changed.setItalic(style & fsItalic);
    changed.setUnderline(style & fsUnderline);
    changed.setStrikeOut(style & fsStrikeOut);
    setFont(changed);
}

void TLabel::setCursor(TCursor value)
{
    cursorShape = value;
    switch (value) {
    case crDefault:
        unsetCursor();
        break;
    case crArrow:
        QLabel::setCursor(Qt::ArrowCursor);
        break;
    case crHandPoint:
        QLabel::setCursor(Qt::PointingHandCursor);
        break;
    }
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (clicked)
        OnClick(this);
}

void TLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    OnMouseMove(this, shiftState(event), at.x(), at.y());
}

void TLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    OnMouseLeave(this);
}
