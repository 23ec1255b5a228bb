// SPDX-License-Identifier: MIT
#include "vcl/TLabel.h"

#include "vcl/AccessibleContainers.h"
#include "vcl/AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A label as assistive technology sees it: static text, or a link when it
// reacts to clicks, whose first action, the default, is the click (after it
// comes Qt's own focus action, as the label takes the focus).
class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(TLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return isLink() ? QAccessible::Link : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        // The name is what is heard: the blanks at the caption's ends show
        // nothing, and a reader would say them. The caption itself, which
        // a click may hand on, stays as it is.
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QAccessibleInterface *parent() const override
    {
        return shownParent(QAccessibleWidget::parent());
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        // A label names the control it is the buddy of.
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            related.append(
                {QAccessible::queryAccessibleInterface(label()->buddy()), QAccessible::Labelled});
        }
        return related;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (isLink())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && isLink())
            label()->Click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TLabel *label() const { return static_cast<TLabel *>(widget()); }
    bool isLink() const { return label()->OnClick.isBound(); }
};

QAccessibleInterface *accessibleLabel(TLabel *label)
{
    return new AccessibleLabel(label);
}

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
    installAccessibleFactory<TLabel, accessibleLabel>();
    // Movement is reported with no button held, too.
    setMouseTracking(true);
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

bool TLabel::event(QEvent *event)
{
    // The window's layout gives the size its text has in the designer's font;
    // the font found here, or the screen's resolution, makes it another.
    if (event->type() == QEvent::Polish)
        fitText();
    return QLabel::event(event);
}

void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitText();
}

void TLabel::setAutoSize(bool value)
{
    autoSize = value;
    fitText();
}

void TLabel::setCaption(const QString &value)
{
    setText(value);
    fitText();
}

void TLabel::fitText()
{
    // The text's own extent, which is what a person sees, rather than the
    // size hint, which adds the font's leading on some platforms.
    if (!autoSize)
        return;
    const QMargins margins = contentsMargins();
    const int around = 2 * margin();
    resize(fontMetrics().size(Qt::TextSingleLine, text())
        + QSize(
            margins.left() + margins.right() + around, margins.top() + margins.bottom() + around));
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is no click of its own: a label
    // raises its click once for the pair.
    event->accept();
}

void TLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!heldKeys.isRepeat(event))
            Click();
        event->accept();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TLabel::keyReleaseEvent(QKeyEvent *event)
{
    heldKeys.released(event);
    QLabel::keyReleaseEvent(event);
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
