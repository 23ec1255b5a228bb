// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"

#include <QWidget>

class TApplication;

enum TPosition {
    poDesigned,
    poScreenCenter,
};

// A top-level window built from a window definition. Its creation handler runs
// once the window and all its components exist.
class TForm : public QWidget
{
    Q_OBJECT

public:
    using enum TPosition;

    explicit TForm(QWidget *parent = nullptr);

    // poScreenCenter centres the window in the part of its screen that panels
    // leave free, shrunk where it does not fit, never below its minimum size,
    // and with its frame's top-left corner on the screen.
    TPosition Position() const { return position; }
    void setPosition(TPosition value) { position = value; }

    TNotifyEvent OnCreate;
    void setOnCreate(const QString &handler) { OnCreate.bindByName(this, handler); }

    // Where poScreenCenter puts a window: the client area's geometry for a
    // window of the given client size, minimum size and frame, on a screen
    // whose free part is available.
    static QRect centredPlacement(
        QSize client, QSize minimum, const QMargins &frame, const QRect &available);

    // The frame poScreenCenter leaves room for, from the one the platform
    // reports: on Wayland a title bar the compositor draws is not reported,
    // so where the window has no frame of its own, room is left above it
    // for a title bar of up to serverTitleBarAllowance pixels.
    static QMargins expectedFrame(const QMargins &reported, QStringView platformName);
    static constexpr int serverTitleBarAllowance = 40;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    friend class TApplication;
    void DoCreate();
    void placeOnScreen();

    TPosition position = poDesigned;
    bool placed = false;
    bool placedWithFrame = false;
    // Set on the application's main window. Its close ends the event loop,
    // as any last window's does; on Wayland it also ends that loop itself
    // and leaves the window standing (closeEvent).
    bool endsProgram = false;
};
