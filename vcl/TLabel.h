// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"
#include "vcl/FocusRing.h"
#include "vcl/HeldKeys.h"

#include <QLabel>

// A line of text that reports clicks and the mouse moving over and off it. A
// label that takes the keyboard focus shows a frame around it and takes Enter
// and Space for a click; one with a click handler is a link to assistive
// technology, and its default action is the click. With AutoSize, its size is
// that of its text in the font it is drawn with, whatever size it was laid out
// with.
class TLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);

    void setFontStyle(TFontStyles style);

    bool AutoSize() const { return autoSize; }
    void setAutoSize(bool value);
    // The text shown; with AutoSize, the label takes a new caption's size.
    QString Caption() const { return text(); }
    void setCaption(const QString &value);

    using QLabel::setCursor;
    void setCursor(TCursor value);

    TNotifyEvent OnClick;
    void setOnClick(const QString &handler) { OnClick.bindByName(this, handler); }
    TMouseMoveEvent OnMouseMove;
    void setOnMouseMove(const QString &handler) { OnMouseMove.bindByName(this, handler); }
    TNotifyEvent OnMouseLeave;
    void setOnMouseLeave(const QString &handler) { OnMouseLeave.bindByName(this, handler); }

    // What a click does, when the click comes from elsewhere than the mouse.
    void Click() { OnClick(this); }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fitText();

    bool autoSize = false;
    bool pressed = false;
    HeldKeys heldKeys;
    // A label is sized to its text and has no room for a focus frame inside
    // it: the frame is drawn around it, on its parent.
    FocusRing focusRing {this};
};
