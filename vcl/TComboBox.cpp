// SPDX-License-Identifier: MIT
#include "vcl/TComboBox.h"

#include "vcl/AccessibleContainers.h"
#include "vcl/AccessibleFactory.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSignalBlocker>

// A chooser as assistive technology sees it: named by its accessible name or
// its label, with the picked item as its value. Qt's own interface names a
// drop-down list by its value on some platforms, which leaves it nameless.
class AccessibleChooser : public QAccessibleWidget
{
public:
    explicit AccessibleChooser(TComboBox *chooser)
        : QAccessibleWidget(chooser, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return chooser()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.hasPopup = true;
        state.expanded = chooser()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    QAccessibleInterface *parent() const override
    {
        return shownParent(QAccessibleWidget::parent());
    }

    // The one child is the list the items are picked from.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index != 0)
            return nullptr;
        // The list may not have followed picks made before assistive
        // technology came: it does from here on.
        chooser()->followPick(chooser()->currentIndex());
        return QAccessible::queryAccessibleInterface(chooser()->view());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == chooser()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList {showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction())
            chooser()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TComboBox *chooser() const { return static_cast<TComboBox *>(widget()); }
};

namespace {

QAccessibleInterface *accessibleChooser(TComboBox *chooser)
{
    return new AccessibleChooser(chooser);
}

} // namespace

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    installAccessibleFactory<TComboBox, accessibleChooser>();
    connect(this, &QComboBox::currentIndexChanged, this, &TComboBox::followPick);
    connect(this, &QComboBox::activated, this, [this] {
        OnChange(this);
        announcePick();
    });
}

void TComboBox::followPick(int index)
{
    // A screen reader reads a pick in a drop-down list from the list's
    // current item; the value changing, all that an arrow key, Home or End
    // on the closed chooser tells, it passes over. So the closed list follows
    // every pick, silently: a pick of the user's is announced once it has
    // taken effect (announcePick). Without assistive technology there is no
    // one to read it, and the list is not made before it is shown: Qt sets
    // its current item then.
    if (!QAccessible::isActive())
        return;
    QAbstractItemView *list = view();
    if (list->isVisible() || index < 0)
        return;
    const QSignalBlocker quiet(list->selectionModel());
    list->selectionModel()->setCurrentIndex(
        model()->index(index, modelColumn(), rootModelIndex()), QItemSelectionModel::NoUpdate);
}

void TComboBox::announcePick()
{
    // Last, after what the pick changed, which a screen reader would
    // otherwise have to read past; and whatever Qt's own list would
    // announce on its version.
    QAbstractItemView *list = view();
    if (!QAccessible::isActive() || !hasFocus() || list->isVisible() || currentIndex() < 0)
        return;
    QAccessibleEvent event(list, QAccessible::Focus);
    event.setChild(currentIndex());
    QAccessible::updateAccessibility(&event);
}

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    // Typing moves the closed list's current item before the pick is made,
    // which Qt's list may announce on its own: the pick is announced once,
    // by announcePick.
    const bool typed = !event->text().isEmpty() && event->text().front().isPrint();
    const QSignalBlocker quiet(typed && !view()->isVisible() ? view()->selectionModel() : nullptr);
    QComboBox::keyPressEvent(event);
}
