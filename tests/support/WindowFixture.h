// SPDX-License-Identifier: MIT
#pragma once

#include "CatalogReplacement.h"
#include "OpenerStandIn.h"
#include "ui/Unit1.h"
#include "vcl/MessageDialog.h"
#include "vcl/TApplication.h"
#include "vcl/TComboBox.h"
#include "vcl/TLabel.h"
#include "vcl/TListView.h"
#include "vcl/TPopupMenu.h"
#include "vcl/TStyleManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QList>
#include <QMenu>
#include <QMouseEvent>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <memory>

// The main window as the program makes it, read and driven as a person would,
// for the QtTest programs that try it. Each of them builds the catalogues it
// reads with quorvane_catalog_resource(), "projects" among them.

using Rows = QList<QStringList>;

inline const QString discussionCaption
    = QStringLiteral("Link: https://github.com/quorvane/quorvane/discussions ");
// The label's target, trailing blank and all, as the opener receives it.
inline const QByteArray discussionTarget
    = OpenerStandIn::asReceived("https://github.com/quorvane/quorvane/discussions ");

// Where the list lies in the window as the window first opens.
inline const QRect listArea(0, 41, 1103, 588);

inline std::unique_ptr<TForm1> createForm()
{
    Application->CreateForm(Form1);
    return std::unique_ptr<TForm1>(Form1);
}

// Each entry's description and link, as the list holds them.
inline Rows listedRows(const TListView *list)
{
    Rows rows;
    for (int i = 0; i < list->Items->Count(); ++i) {
        TListItem *item = list->Items->Item(i);
        rows.append({item->Caption(), item->SubItems.Count() > 0 ? item->SubItems[0] : QString()});
    }
    return rows;
}

inline QModelIndex entryIndex(const TListView *list, int row)
{
    return list->view()->model()->index(row, 0);
}

// Double-clicks where a person would: on the entry, brought into view first.
inline void doubleClickEntry(TListView *list, int row)
{
    QAbstractItemView *view = list->view();
    const QModelIndex entry = entryIndex(list, row);
    view->scrollTo(entry);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
}

// Moves the pointer over target to point to, with an event sent to the widget
// itself: moves made with the system's pointer arrive when the system gets
// round to them.
inline void movePointer(QWidget *target, QPoint to)
{
    QMouseEvent move(
        QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// Opens the chooser with a click and clicks the item in its list.
inline void pickWithMouse(TComboBox *chooser, int index)
{
    QTest::mouseClick(chooser, Qt::LeftButton);
    QAbstractItemView *popup = chooser->view();
    QTRY_VERIFY(popup->isVisible());
    const QModelIndex item = popup->model()->index(index, 0);
    const QPoint at = popup->visualRect(item).center();
    // The pointer travels to the item and clicks it a moment later, as a
    // hand does: a release where the opening click was, or within a
    // double-click's time of it, is no pick.
    movePointer(popup->viewport(),
        popup->visualRect(popup->model()->index(index == 0 ? 1 : 0, 0)).center());
    movePointer(popup->viewport(), at);
    QTest::mouseClick(
        popup->viewport(), Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 50);
    QTRY_VERIFY(!popup->isVisible());
}

// Steps through the chooser's items with the arrow keys, as a person would:
// each step is a pick of its own.
inline void pickWithKeyboard(TComboBox *chooser, int index)
{
    chooser->setFocus();
    while (chooser->ItemIndex() != index)
        QTest::keyClick(chooser, chooser->ItemIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// The menu shown, or null: an open menu is the application's active popup.
inline QMenu *shownMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Right-clicks the entry in row, as a person would; the menu that shows, or
// null when none does.
inline QMenu *rightClickEntry(TForm1 *form, int row)
{
    QAbstractItemView *view = form->ListView1->view();
    const QModelIndex entry = entryIndex(form->ListView1, row);
    view->scrollTo(entry);
    const QPoint at = view->visualRect(entry).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    // The platform asks for the menu after the click; the test does it here.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &request);
    if (!QTest::qWaitFor([] { return shownMenu() != nullptr; }))
        return nullptr;
    return shownMenu();
}

// Clicks the menu's item of that text once the pointer has travelled to it
// from the corner where the menu opened, as a hand moves it: a menu takes a
// click that comes with no travel since it opened for no pick (Qt 6.8 finds
// none without these moves). False when it has no such item or stays open.
inline bool pickMenuItem(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            const QPoint at = menu->actionGeometry(action).center();
            const int steps = 8;
            for (int step = 1; step <= steps; ++step)
                movePointer(menu, at * step / steps);
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            return QTest::qWaitFor([menu] { return !menu->isVisible(); });
        }
    }
    return false;
}

// What each window test starts from and leaves behind: a window of its own,
// made and shown as the program makes it, on the test catalogue
// tests/catalogs/projects.txt unless the test picks another, as the entries
// the program ships are free to change. A test class derives from it and
// calls beginTest() from its init() and endTest() from its cleanup().
class WindowFixture
{
protected:
    // The look the program puts on before it makes its window (app/main.cpp),
    // for the test programs to call from initTestCase(): a program that tries
    // the styles themselves starts without it.
    static void useProgramStyle() { QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Silver"))); }

    void beginTest()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MessageDialog::setFailOnUnexpected(true);
        QVERIFY(useCatalogue(QStringLiteral("projects")));
    }

    void endTest()
    {
        form.reset();
        catalogueInUse.reset();
    }

    // Creates the main window as the program does and shows it, active as a
    // program a person has just started: the window's shortcuts work only
    // then, and under wine the window manager activates it a moment after it
    // is exposed. False when it never appears or is never activated.
    bool showForm()
    {
        form = createForm();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return false;
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    // A click on the link label makes a request that arrives after any made
    // before it: finding it alone shows that nothing before it opened anything.
    void expectOnlyTheLabelsRequest(const OpenerStandIn &opener)
    {
        QTest::mouseClick(form->Label1, Qt::LeftButton, {}, QPoint(20, 6));
        QTRY_COMPARE(opener.calls().size(), 1);
        QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
    }

    // The window reads the named test catalogue, or none, in place of the
    // program's; false when it cannot be put in place.
    bool useCatalogue(const QString &name)
    {
        catalogueInUse.reset();
        catalogueInUse
            = std::make_unique<CatalogReplacement>(name.isEmpty() ? QString() : testCatalog(name));
        return catalogueInUse->isRegistered();
    }

    std::unique_ptr<CatalogReplacement> catalogueInUse;
    std::unique_ptr<TForm1> form;
};
