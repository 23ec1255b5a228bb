// SPDX-License-Identifier: MIT
#include "vcl/TForm.h"

#include "vcl/AccessibleContainers.h"
#include "vcl/AccessibleFactory.h"
#include "vcl/WaylandPlatform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

// A form on its own is a window to assistive technology, not a pane, with
// the controls in its panels as its own.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override { return children().value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> children() const
    {
        QList<QAccessibleInterface *> own;
        for (int index = 0; index < QAccessibleWidget::childCount(); ++index)
            own.append(QAccessibleWidget::child(index));
        return shownChildren(own);
    }
};

QAccessibleInterface *accessibleForm(TForm *form)
{
    return form->isWindow() ? new AccessibleForm(form) : nullptr;
}

} // namespace

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
    installAccessibleFactory<TForm, accessibleForm>();
}

void TForm::DoCreate()
{
    OnCreate(this);
}

void TForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The font a window definition gives its window is the program's: tips
    // and menus, windows of their own that take no font from the window they
    // are shown over, take it, and so does every text laid out before its
    // widget has a font of its own (a focusable label's text document is
    // first laid out in the application's font), which then loads no other
    // font. Given before the window's controls are made, and once: the
    // application's font reaching the window again changes nothing.
    if (event->type() == QEvent::FontChange && isWindow() && testAttribute(Qt::WA_SetFont)
        && QApplication::font() != font()) {
        QApplication::setFont(font());
        QApplication::setFont(font(), "QTipLabel");
        QApplication::setFont(font(), "QMenu");
    }
}

QRect TForm::centredPlacement(
    QSize client, QSize minimum, const QMargins &frame, const QRect &available)
{
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    client = client.boundedTo(available.size() - frameExtra).expandedTo(minimum);
    const QSize outer = client + frameExtra;
    // Centred where the window fits; where it cannot, its top-left corner
    // stays on the screen, for the title bar is what a person moves it by.
    const int x = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    return QRect(QPoint(x + frame.left(), y + frame.top()), client);
}

QMargins TForm::expectedFrame(const QMargins &reported, QStringView platformName)
{
    // KWin 5.27 sizes and centres a window as its client asks, then adds its
    // title bar (37 px in Breeze): a window as tall as the screen would have
    // half the bar above it and the status bar below. Qt on Wayland reports
    // the whole screen as free and no frame for a bar the compositor draws,
    // so the room is left here; a compositor that sends bounds, as KWin 6
    // does, or that draws no bar, still decides the size itself.
    if (reported.top() == 0 && isWaylandPlatform(platformName)) {
        QMargins frame = reported;
        frame.setTop(serverTitleBarAllowance);
        return frame;
    }
    return reported;
}

void TForm::placeOnScreen()
{
    const QMargins frame
        = expectedFrame(windowHandle() ? windowHandle()->frameMargins() : QMargins(),
            QGuiApplication::platformName());
    const QRect placement
        = centredPlacement(size(), minimumSize(), frame, screen()->availableGeometry());
    resize(placement.size());
    // move() places the frame's top-left corner.
    move(placement.topLeft() - QPoint(frame.left(), frame.top()));
}

void TForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Qt 6.4's Wayland platform can free a closing window while its
    // frame-callback thread is still inside it, which at best prints
    // "QMutex: destroying locked mutex". The main window's close ends the
    // program, and the compositor takes the window away as the program ends,
    // so on Wayland the window is left standing and the event loop ends.
    if (endsProgram && event->isAccepted() && isWaylandPlatform(QGuiApplication::platformName())) {
        event->ignore();
        QCoreApplication::exit(0);
    }
}

void TForm::showEvent(QShowEvent *event)
{
    // Placed before the window is first mapped, with the frame it is known
    // to have so far.
    if (!placed && position == poScreenCenter && !parentWidget())
        placeOnScreen();
    placed = true;
    QWidget::showEvent(event);
}

void TForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A window manager's frame is known only once the window is mapped and
    // framed: placed once more with it, the whole frame fits and is centred,
    // at the cost of a small move as the window appears.
    if (placed && !placedWithFrame && position == poScreenCenter && !parentWidget()
        && windowHandle() && !windowHandle()->frameMargins().isNull()) {
        placedWithFrame = true;
        placeOnScreen();
    }
}
