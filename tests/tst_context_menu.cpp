// SPDX-License-Identifier: MIT
// The list's menu in the main window: opened with the mouse, the menu key or
// Shift+F10, on the entry it is about and never on empty space, and the link
// it copies, also with the keys of its Copy item.
#include "OffscreenWarnings.h"
#include "ProjectsCatalog.h"
#include "ViewStyles.h"
#include "WindowFixture.h"

#include <QClipboard>

class TestContextMenu : public QObject, protected WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dropOffscreenPlatformWarnings();
        useProgramStyle();
    }
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void contextMenu_data();
    void contextMenu();
    void contextMenuOnNoEntry();
    void shiftF10OpensTheMenu_data();
    void shiftF10OpensTheMenu();
    void copyWithKeyboard();
};

void TestContextMenu::contextMenu_data()
{
    addViewStyleColumn();
}

void TestContextMenu::contextMenu()
{
    QFETCH(TViewStyle, style);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QGuiApplication::clipboard()->clear();

    // Right-click on an entry: it is selected and the menu shows.
    QMenu *menu = rightClickEntry(form.get(), 3);
    QVERIFY(menu);
    QCOMPARE(form->ListView1->Selected()->Index(), 3);
    QStringList items;
    for (const QAction *action : menu->actions())
        items.append(action->text());
    QCOMPARE(items, QStringList({"Open link", "Copy link"}));
    QVERIFY(pickMenuItem(menu, QStringLiteral("Copy link")));
    // The link, unchanged, equals sign and all.
    QCOMPARE(QGuiApplication::clipboard()->text(),
        QStringLiteral("https://git.postgresql.org/gitweb/?p=postgresql.git"));
    // An opener started by the pick would be at work by now: wait for it.
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {});

    menu = rightClickEntry(form.get(), 1);
    QVERIFY(menu);
    QCOMPARE(form->ListView1->Selected()->Index(), 1);
    QVERIFY(pickMenuItem(menu, QStringLiteral("Open link")));
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://github.com/python/cpython"}});
}

void TestContextMenu::contextMenuOnNoEntry()
{
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    const QModelIndex entry = entryIndex(form->ListView1, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    QVERIFY(form->ListView1->Selected());

    const QPoint empty(view->viewport()->width() - 3, view->viewport()->height() - 3);
    QVERIFY(!view->indexAt(empty).isValid());
    QContextMenuEvent request(
        QContextMenuEvent::Mouse, empty, view->viewport()->mapToGlobal(empty));
    // A request from the mouse over empty space while an entry is still
    // selected: where the mouse is decides, not what is selected. A menu
    // would be shown before the request returns.
    QApplication::sendEvent(view->viewport(), &request);
    QVERIFY(form->ListView1->Selected());
    QCOMPARE(shownMenu(), nullptr);

    // As a person makes it: the press on empty space first.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, empty);
    QApplication::sendEvent(view->viewport(), &request);
    QCOMPARE(shownMenu(), nullptr);
}

void TestContextMenu::shiftF10OpensTheMenu_data()
{
    addViewStyleColumn();
}

void TestContextMenu::shiftF10OpensTheMenu()
{
    QFETCH(TViewStyle, style);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();

    // With nothing selected there is nothing for a menu to be about.
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(shownMenu(), nullptr);

    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    // Which entry four steps down reach depends on how the style lays the
    // entries out.
    const int row = form->ListView1->Selected()->Index();
    const QModelIndex entry = view->model()->index(row, 0);
    const QPoint atEntry = view->viewport()->mapToGlobal(view->visualRect(entry).center());

    // The menu key, as the platform reports it: a request from the keyboard.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    QApplication::sendEvent(view->viewport(), &request);
    QTRY_VERIFY(shownMenu());
    QMenu *byMenuKey = shownMenu();
    const QPoint menuKeyAt = byMenuKey->pos();
    QStringList menuKeyItems;
    for (const QAction *action : byMenuKey->actions())
        menuKeyItems.append(action->text());
    byMenuKey->close();
    QTRY_COMPARE(shownMenu(), nullptr);

    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(shownMenu());
    QMenu *byShiftF10 = shownMenu();
    QCOMPARE(byShiftF10, byMenuKey);
    QCOMPARE(byShiftF10->pos(), menuKeyAt);
    QCOMPARE(byShiftF10->pos(), atEntry);
    QStringList items;
    for (const QAction *action : byShiftF10->actions())
        items.append(action->text());
    QCOMPARE(items, menuKeyItems);
    QCOMPARE(items, QStringList({"Open link", "Copy link"}));

    // And it acts on that entry: it opens the link of the entry's line in the
    // test catalogue, as the test knows it rather than as the list reads it.
    QVERIFY(pickMenuItem(byShiftF10, QStringLiteral("Open link")));
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{projectsCatalogRows[row][1].toUtf8()}});
}

void TestContextMenu::copyWithKeyboard()
{
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // Nothing selected: nothing to copy.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // The selected entry's link, whichever column is current.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(
        QGuiApplication::clipboard()->text(), QStringLiteral("https://github.com/python/cpython"));
}

QTEST_MAIN(TestContextMenu)
#include "tst_context_menu.moc"
