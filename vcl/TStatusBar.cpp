// SPDX-License-Identifier: MIT
#include "vcl/TStatusBar.h"

#include "vcl/AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

// A status bar as assistive technology sees it: a bar that reads as the text
// of its one panel. The panel's label and the size grip are how the bar is
// drawn, not objects of their own: the grip has no name and no keyboard use,
// and the label would only say the bar's text again.
class AccessibleStatusBar : public QAccessibleWidget
{
public:
    explicit AccessibleStatusBar(TStatusBar *bar)
        : QAccessibleWidget(bar, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<TStatusBar *>(widget())->PanelText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface *accessibleStatusBar(TStatusBar *bar)
{
    return new AccessibleStatusBar(bar);
}

} // namespace

TStatusBar::TStatusBar(QWidget *parent)
    : QStatusBar(parent)
    , panel(new QLabel(this))
{
    installAccessibleFactory<TStatusBar, accessibleStatusBar>();
    addWidget(panel, 1);
}

QString TStatusBar::PanelText() const
{
    return panel->text();
}

void TStatusBar::setPanelText(const QString &text)
{
    panel->setText(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

int TStatusBar::PanelWidth() const
{
    return panel->minimumWidth();
}

void TStatusBar::setPanelWidth(int width)
{
    panel->setMinimumWidth(width);
}
