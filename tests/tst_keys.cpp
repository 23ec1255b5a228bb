// SPDX-License-Identifier: MIT
// The main window from the keyboard: the keys that reach the list's ends in
// every view style, with or without an entry selected, keys that leave the
// row alone, a key held down, and the order Tab moves the focus in.
#include "OffscreenWarnings.h"
#include "ProjectsCatalog.h"
#include "ViewStyles.h"
#include "WindowFixture.h"

#include <QClipboard>

namespace {

enum Repeats { PressesMarked, ReleasesAndPressesMarked, ReleasesAndPressesOfOneTime };

// How a held key's repeats arrive: Windows and Wayland repeat the press
// alone, marked as a repeat. X11 sends a release and a press with one time
// stamp; Qt marks both as repeats when it has read the press by the time it
// handles the release, and neither when it has not yet, as on a busy
// machine.
const struct
{
    const char *name;
    Repeats repeats;
} repeatWays[] = {
    {"repeated presses", PressesMarked},
    {"repeated releases and presses", ReleasesAndPressesMarked},
    {"unmarked releases and presses of one time", ReleasesAndPressesOfOneTime},
};

void sendKey(
    QWidget *receiver, QEvent::Type type, Qt::Key key, const QString &text, bool repeated, ulong at)
{
    QKeyEvent event(type, key, Qt::NoModifier, text, repeated);
    event.setTimestamp(at);
    QApplication::sendEvent(receiver, &event);
}

// Holds the key down on the receiver for a second or so: the first press,
// the keyboard's repeats of it, 40 ms apart, as `repeats` says they arrive,
// and the one release as the key comes up. Returns the release's time.
ulong holdKey(QWidget *receiver, Qt::Key key, const QString &text, Repeats repeats)
{
    ulong time = 100000;
    sendKey(receiver, QEvent::KeyPress, key, text, false, time);
    time += 500;
    for (int repeat = 0; repeat < 24; ++repeat, time += 40) {
        if (repeats != PressesMarked)
            sendKey(
                receiver, QEvent::KeyRelease, key, text, repeats == ReleasesAndPressesMarked, time);
        sendKey(
            receiver, QEvent::KeyPress, key, text, repeats != ReleasesAndPressesOfOneTime, time);
    }
    sendKey(receiver, QEvent::KeyRelease, key, text, false, time);
    return time;
}

} // namespace

class TestKeys : public QObject, protected WindowFixture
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

    void keysReachAnEnd_data();
    void keysReachAnEnd();
    void leftAndRightKeepTheRow();
    void heldReturnOpensOnce_data();
    void heldReturnOpensOnce();
    void heldKeyOnTheLinkOpensOnce_data();
    void heldKeyOnTheLinkOpensOnce();
    void tabOrder();
};

void TestKeys::keysReachAnEnd_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");

    const int last = int(projectsCatalogRows.size()) - 1;
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        // Down and Up reach an end only as the first key: from an entry they
        // go to its neighbour.
        bool firstOnly;
    } keys[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 0, true},
        {"Up", Qt::Key_Up, Qt::NoModifier, last, true},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0, false},
        {"End", Qt::Key_End, Qt::NoModifier, last, false},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0, false},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, last, false},
    };
    for (const ViewStyleRow &style : viewStyles) {
        for (const int selected : {-1, 0, 13, last}) {
            for (const auto &key : keys) {
                if (selected >= 0 && key.firstOnly)
                    continue;
                QTest::addRow("%s, %s, %s", style.item,
                    selected < 0 ? "nothing selected"
                                 : qPrintable(QStringLiteral("entry %1 selected").arg(selected)),
                    key.name)
                    << style.style << selected << int(key.key) << int(key.modifiers) << key.row;
            }
        }
    }
}

void TestKeys::keysReachAnEnd()
{
    QFETCH(TViewStyle, style);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    if (selected >= 0) {
        // Picked with the mouse: in the report, on the link's cell.
        const QModelIndex cell = view->model()->index(selected, style == vsReport ? 1 : 0);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QCOMPARE(form->ListView1->Selected()->Index(), selected);
    } else {
        QCOMPARE(form->ListView1->Selected(), nullptr);
    }

    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY(form->ListView1->Selected());
    QCOMPARE(form->ListView1->Selected()->Index(), row);
    QCOMPARE(view->currentIndex().row(), row);

    QTest::keyClick(view, Qt::Key_Return);

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{projectsCatalogRows[row][1].toUtf8()}});
    // The entry reached is in sight.
    const QRect shown = view->visualRect(view->currentIndex());
    QVERIFY(view->viewport()->rect().contains(shown));

    // From there on the keys move as the style lays the entries out.
    QTest::keyClick(view, row == 0 ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(form->ListView1->Selected()->Index() != row);
    QCOMPARE(form->ListView1->Selected()->Index(), view->currentIndex().row());
}

void TestKeys::leftAndRightKeepTheRow()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    const QModelIndex entry = view->currentIndex();
    QCOMPARE(entry, view->model()->index(1, 0));

    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}) {
        QTest::keyClick(view, key);
        QCOMPARE(view->currentIndex(), entry);
        QCOMPARE(form->ListView1->Selected()->Index(), 1);
    }
    // What the keys and the menu act on is that entry.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(
        QGuiApplication::clipboard()->text(), QStringLiteral("https://github.com/python/cpython"));
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(shownMenu());
    QCOMPARE(shownMenu()->pos(), view->viewport()->mapToGlobal(view->visualRect(entry).center()));
    shownMenu()->close();
    QTest::keyClick(view, Qt::Key_Enter);
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://github.com/python/cpython"}});
}

void TestKeys::heldReturnOpensOnce_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats");

    const struct
    {
        const char *name;
        Qt::Key key;
    } keys[] = {{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const ViewStyleRow &style : viewStyles) {
        for (const auto &key : keys) {
            for (const auto &way : repeatWays) {
                QTest::addRow("%s, %s, %s", style.item, key.name, way.name)
                    << style.style << int(key.key) << int(way.repeats);
            }
        }
    }
}

void TestKeys::heldReturnOpensOnce()
{
    QFETCH(TViewStyle, style);
    QFETCH(int, key);
    QFETCH(int, repeats);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    const int last = int(projectsCatalogRows.size()) - 1;
    QCOMPARE(form->ListView1->Selected()->Index(), last);

    const QString text = QStringLiteral("\r");
    const ulong time = holdKey(view, Qt::Key(key), text, Repeats(repeats));

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(
        opener.finishedCalls(), OpenerStandIn::Calls {{projectsCatalogRows[last][1].toUtf8()}});
    QCOMPARE(form->ListView1->Selected()->Index(), last);

    // Pressed again a moment later, the key opens the entry again.
    sendKey(view, QEvent::KeyPress, Qt::Key(key), text, false, time + 200);
    sendKey(view, QEvent::KeyRelease, Qt::Key(key), text, false, time + 300);
    QTRY_COMPARE(opener.calls().size(), 2);
}

void TestKeys::heldKeyOnTheLinkOpensOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats");

    const struct
    {
        const char *name;
        Qt::Key key;
    } keys[] = {{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    // The link's repeats arrive as the list's do.
    for (const auto &key : keys) {
        for (const auto &way : repeatWays)
            QTest::addRow("%s, %s", key.name, way.name) << int(key.key) << int(way.repeats);
    }
}

void TestKeys::heldKeyOnTheLinkOpensOnce()
{
    QFETCH(int, key);
    QFETCH(int, repeats);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->Label1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form->Label1);

    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    const ulong time = holdKey(form->Label1, Qt::Key(key), text, Repeats(repeats));

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});

    sendKey(form->Label1, QEvent::KeyPress, Qt::Key(key), text, false, time + 200);
    sendKey(form->Label1, QEvent::KeyRelease, Qt::Key(key), text, false, time + 300);
    QTRY_COMPARE(opener.calls().size(), 2);
}

void TestKeys::tabOrder()
{
    QVERIFY(showForm());
    QAbstractItemView *list = form->ListView1->view();
    // The list has the keyboard focus as the window opens.
    QTRY_COMPARE(QApplication::focusWidget(), list);

    const QList<QWidget *> order = {form->ComboBox1, form->Label1, list};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (QWidget *previous : QList<QWidget *> {form->Label1, form->ComboBox1, list}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), previous);
    }
    // Whichever style shows, the list's stop is the view that shows it.
    pickWithKeyboard(form->ComboBox1, vsIcon);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->ListView1->view());
    QVERIFY(form->ListView1->view() != list);
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
