// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"

#include <QLabel>

// A line of text that reports clicks and the mouse moving over and off it.
class TLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);

    TFontStyles FontStyle() const;
    void setFontStyle(TFontStyles style);

    TCursor Cursor() const { return cursorShape; }
    using QLabel::setCursor;
    void setCursor(TCursor value);

    TNotifyEvent OnClick;
    void setOnClick(const QString &handler) { OnClick.bindByName(this, handler); }
    TMouseMoveEvent OnMouseMove;
    void setOnMouseMove(const QString &handler) { OnMouseMove.bindByName(this, handler); }
    TNotifyEvent OnMouseLeave;
    void setOnMouseLeave(const QString &handler) { OnMouseLeave.bindByName(this, handler); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TCursor cursorShape = crDefault;
    bool pressed = false;
};
