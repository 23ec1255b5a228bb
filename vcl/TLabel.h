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

Q_SIGNALS:
    void Click(QObject *Sender);
    void MouseMove(QObject *Sender, TShiftState Shift, int X, int Y);
    void MouseLeave(QObject *Sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TCursor cursorShape = crDefault;
    bool pressed = false;
};
