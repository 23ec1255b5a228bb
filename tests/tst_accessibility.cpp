// SPDX-License-Identifier: MIT
// The list and the chooser as assistive technology hears them: which object
// has the focus, what is announced and by whom, and objects that stay true
// to their entry; and each view style laid out alike whatever came before.
#include "ListFixture.h"
#include "OffscreenWarnings.h"
#include "ViewStyles.h"
#include "vcl/MessageDialog.h"
#include "vcl/TComboBox.h"
#include "vcl/TListView.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QListView>
#include <QRegularExpression>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <optional>

namespace {

// One announcement as a screen reader would receive it.
struct Announcement
{
    QObject *from;
    QAccessible::Event type;
    // Counted as the interface's child() counts, so it can be handed straight to nameOfChild(). It
    // is -1 when the event is about the object itself.
    int child;
};

// A global because an update handler is a bare function pointer and has no object to carry state
// in. Listening empties it, so one test or data row never reads what another heard.
QList<Announcement> heard;

// Copies what the tests need out of the event, since Qt's caller owns the event and it may be gone
// once the handler returns.
void listen(QAccessibleEvent *event)
{
    heard.append({event->object(), event->type(), event->child()});
}

// Accessibility on, as when a screen reader runs, with every announcement
// kept in `heard` instead of going to the platform. Only the platform's own
// switch turns it on: QAccessible::setActive tells observers alone.
void setAccessibilityActive(bool active)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

// A scope guard: whatever is announced between its construction and the end of the scope lands in
// `heard`. Where a test constructs it therefore matters. Tests that count announcements do so
// after showing and focusing, so that the preparation is not counted.
class Listening
{
public:
    Listening()
    {
        heard.clear();
        // The handler goes in before accessibility is switched on, so that nothing announced from
        // then on slips past `heard` to the platform.
        previous = QAccessible::installUpdateHandler(listen);
        setAccessibilityActive(true);
    }
    ~Listening()
    {
        QAccessible::installUpdateHandler(previous);
        setAccessibilityActive(false);
    }

private:
    QAccessible::UpdateHandler previous;
};

// Keeps the order in which the events were raised; callers rely on it when they take the first and
// the second pick by position.
QList<Announcement> heardOf(QAccessible::Event type)
{
    QList<Announcement> found;
    for (const Announcement &a : std::as_const(heard)) {
        if (a.type == type)
            found.append(a);
    }
    return found;
}

// Qt creates the interface on the first request and keeps it in its own cache, so the caller must
// not delete it.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The name of child number `child` of the view, as announced.
QString nameOfChild(QAbstractItemView *view, int child)
{
    QAccessibleInterface *item = accessible(view)->child(child);
    // A missing child gives a readable placeholder instead of a null dereference, so the
    // comparison fails and shows the number that was announced.
    return item ? item->text(QAccessible::Name) : QStringLiteral("<no child %1>").arg(child);
}

bool focusList(TListView &list)
{
    list.activateWindow();
    list.setFocus();
    // The wait has to come first: a widget has the focus only while its window is the active one.
    // It is the inner view that is checked, as keys and announcements belong to it and not to the
    // TListView around it.
    return QTest::qWaitForWindowActive(&list) && list.view()->hasFocus();
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dropOffscreenPlatformWarnings(); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MessageDialog::setFailOnUnexpected(true);
    }

    void focusChildIsTheCurrentEntry_data() { addViewStyleColumn(); }
    void focusChildIsTheCurrentEntry();
    void noChildOfAnotherView();
    void onlyTheShownViewAnnounces_data() { addViewStyleColumn(); }
    void onlyTheShownViewAnnounces();
    void firstKeyOntoTheCurrentEntryIsAnnounced_data();
    void firstKeyOntoTheCurrentEntryIsAnnounced();
    void objectsEndWithTheirEntries();
    void objectsLastTillTheListIsCleared();
    void reportReadsTheLinkOnce();
    void chooserAnnouncesEveryPick_data();
    void chooserAnnouncesEveryPick();

    void styleLooksTheSameWhicheverCameBefore_data();
    void styleLooksTheSameWhicheverCameBefore();
};

void TestAccessibility::focusChildIsTheCurrentEntry()
{
    QFETCH(TViewStyle, style);
    ListFixture fixture;
    TListView &list = fixture.list;
    list.setViewStyle(style);
    QVERIFY(fixture.showFilled(5));
    QAccessibleInterface *view = accessible(list.view());
    // NoUpdate moves the current entry without selecting it, so the test shows that focusChild()
    // follows the current index and not the selection.
    list.selectionModel()->setCurrentIndex(list.Items->index(3, 0), QItemSelectionModel::NoUpdate);

    QAccessibleInterface *focused = view->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Entry 3"));
    // A round trip: the child's number must lead back to the very same interface object, not
    // merely to one that reads alike.
    QCOMPARE(view->child(view->indexOfChild(focused)), focused);

    list.selectionModel()->clearCurrentIndex();
    QCOMPARE(view->focusChild(), nullptr);
}

void TestAccessibility::noChildOfAnotherView()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(5));
    // Taken before the style changes, because list.view() gives the view now shown. The report's
    // interface is still used below while the icons are on show.
    QAccessibleInterface *report = accessible(list.view());
    list.setViewStyle(vsIcon);
    QAccessibleInterface *icons = accessible(list.view());

    QAccessibleInterface *iconItem = icons->child(2);
    QAccessibleInterface *cell = report->tableInterface()->cellAt(2, 1);
    QAccessibleInterface *caption = report->child(1);
    QCOMPARE(icons->indexOfChild(iconItem), 2);
    // The children of the report are its two column captions, then the cells row by row. Row 2,
    // column 1 is thus 2 captions + 2 rows of 2 cells + 1 = 7.
    QCOMPARE(report->indexOfChild(cell), 2 + 2 * 2 + 1);
    QCOMPARE(report->indexOfChild(caption), 1);
    // From here on each view is asked about an object that is not its child. The answer must be
    // -1, and not the number a child in the same place of its own would have.
    QCOMPARE(report->indexOfChild(iconItem), -1);
    QCOMPARE(icons->indexOfChild(cell), -1);
    QCOMPARE(icons->indexOfChild(caption), -1);
    QCOMPARE(icons->indexOfChild(report), -1);
    QCOMPARE(icons->indexOfChild(nullptr), -1);
}

void TestAccessibility::onlyTheShownViewAnnounces()
{
    QFETCH(TViewStyle, style);
    ListFixture fixture;
    TListView &list = fixture.list;
    // Both views made, the one asked for shown.
    list.setViewStyle(style == vsReport ? vsIcon : vsReport);
    // Switching through another style first is what brings the second view into being: vsIcon
    // before vsReport, and vsReport before any other style. Without it there would be no hidden
    // view that could speak out of turn.
    list.setViewStyle(style);
    QVERIFY(fixture.showFilled(6));
    QVERIFY(focusList(list));
    QAbstractItemView *shown = list.view();
    const Listening listening;

    // Of the six entries, End picks Entry 5, and the click that follows moves the selection to
    // Entry 2.
    QTest::keyClick(shown, Qt::Key_End);
    QTest::mouseClick(
        shown->viewport(), Qt::LeftButton, {}, shown->visualRect(list.Items->index(2, 0)).center());
    // A press on no entry clears the selection.
    QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, QPoint(590, 390));
    QVERIFY(!list.selectionModel()->hasSelection());

    for (const Announcement &a : std::as_const(heard)) {
        // Only focus and selection events are held to the shown view; other kinds may come from
        // elsewhere.
        if (a.type == QAccessible::Focus || a.type == QAccessible::Selection
            || a.type == QAccessible::SelectionRemove) {
            QCOMPARE(a.from, shown);
        }
    }
    const QList<Announcement> picked = heardOf(QAccessible::Selection);
    // Two picks, from End and from the click. The click on empty space adds none.
    QCOMPARE(picked.size(), 2);
    QCOMPARE(nameOfChild(shown, picked[0].child), QStringLiteral("Entry 5"));
    QCOMPARE(nameOfChild(shown, picked[1].child), QStringLiteral("Entry 2"));
    const QList<Announcement> dropped = heardOf(QAccessible::SelectionRemove);
    // Moving the selection from Entry 5 to Entry 2 announces only the new pick. The single removal
    // comes from the click on empty space, which leaves nothing selected.
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(nameOfChild(shown, dropped[0].child), QStringLiteral("Entry 2"));
}

void TestAccessibility::firstKeyOntoTheCurrentEntryIsAnnounced_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected");
    for (const ViewStyleRow &row : viewStyles) {
        const QByteArray name(row.item);
        // The view makes the first entry current as it takes the focus.
        QTest::newRow(name + ", Down on the first")
            << row.style << int(Qt::Key_Down) << 0 << QStringLiteral("Entry 0");
        // 4 is the last of the five entries the test fills in. In both kinds of row the key has
        // nowhere to move to, so the expected entry is the one already current.
        QTest::newRow(name + ", End on the last")
            << row.style << int(Qt::Key_End) << 4 << QStringLiteral("Entry 4");
    }
}

void TestAccessibility::firstKeyOntoTheCurrentEntryIsAnnounced()
{
    QFETCH(TViewStyle, style);
    QFETCH(int, key);
    QFETCH(int, current);
    QFETCH(QString, expected);
    ListFixture fixture;
    TListView &list = fixture.list;
    list.setViewStyle(style);
    QVERIFY(fixture.showFilled(5));
    QVERIFY(focusList(list));
    // Makes the entry current but not selected, the state in which a key changes the selection
    // while the current index stays put. An announcement tied only to a change of the current
    // index would be missed here.
    list.selectionModel()->setCurrentIndex(
        list.Items->index(current, 0), QItemSelectionModel::NoUpdate);
    const Listening listening;

    QTest::keyClick(list.view(), Qt::Key(key));
    QCOMPARE(list.Selected(), list.Items->Item(current));
    const QList<Announcement> focus = heardOf(QAccessible::Focus);
    // Exactly one: none would leave the user without an answer to the key, and two would have the
    // entry read twice.
    QCOMPARE(focus.size(), 1);
    QCOMPARE(nameOfChild(list.view(), focus[0].child), expected);
}

void TestAccessibility::objectsEndWithTheirEntries()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(5));
    QAccessibleInterface *view = accessible(list.view());
    // Ids are kept rather than pointers, because an interface may be deleted when its entry goes.
    // Looking up an id then gives null, where a kept pointer would dangle.
    const QAccessible::Id third = QAccessible::uniqueId(view->tableInterface()->cellAt(2, 0));
    const QAccessible::Id last = QAccessible::uniqueId(view->tableInterface()->cellAt(4, 0));
    // Qt hands model changes to the interfaces only while accessibility is on.
    const Listening listening;

    // Entries added after it leave an object alone.
    fill(list, 1);
    QCOMPARE(QAccessible::accessibleInterface(third)->text(QAccessible::Name),
        QStringLiteral("Entry 2"));

    // A new catalogue in place of the old, in one bracket as the window
    // fills it: no object of an old entry reads a new one.
    list.Items->BeginUpdate();
    list.Clear();
    // Eight entries, more than before, so rows 2 and 4 exist again. An object that merely
    // remembered its row would now read "Other 2" or "Other 4" and be caught below.
    for (int i = 0; i < 8; ++i) {
        TListItem *item = list.Items->Add();
        item->setCaption(QStringLiteral("Other %1").arg(i));
        item->SubItems.Add(QStringLiteral("https://example.com/%1").arg(i));
    }
    list.Items->EndUpdate();
    for (const QAccessible::Id id : {third, last}) {
        QAccessibleInterface *object = QAccessible::accessibleInterface(id);
        // An object that is gone, or that has no name left, passes; only one that reads a new
        // entry fails.
        const QString name = object ? object->text(QAccessible::Name) : QString();
        QVERIFY2(!name.startsWith(QLatin1String("Other")), qPrintable(name));
    }
    // The view itself must not be left with old objects: asked afresh, the same cell reads the new
    // entry.
    QCOMPARE(
        view->tableInterface()->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("Other 2"));
}

void TestAccessibility::objectsLastTillTheListIsCleared()
{
    // The views tell of their model's changes while a reader listens.
    const Listening listening;
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(3));
    QAccessibleTableInterface *table = accessible(list.view())->tableInterface();
    const QAccessible::Id third = QAccessible::uniqueId(table->cellAt(2, 0));

    // Entries added at the end, as the list takes them, once the views know
    // of them: the third entry's object still stands for it, and the new
    // rows read their own entries.
    fill(list, 5);
    QTRY_COMPARE(list.view()->model()->rowCount(), 8);
    QCOMPARE(QAccessible::uniqueId(table->cellAt(2, 0)), third);
    QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("Entry 2"));
    QCOMPARE(table->cellAt(7, 0)->text(QAccessible::Name), QStringLiteral("Entry 4"));
    QCOMPARE(table->rowCount(), 8);

    // Cleared and filled again: no object of the old entries is left to
    // read out a new one.
    list.Clear();
    QCOMPARE(QAccessible::accessibleInterface(third), nullptr);
    fill(list, 3);
    QTRY_COMPARE(list.view()->model()->rowCount(), 3);
    QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("Entry 2"));
}

void TestAccessibility::reportReadsTheLinkOnce()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(3));
    QAccessibleTableInterface *report = accessible(list.view())->tableInterface();
    // The link has a column of its own: the entry is not described by it too.
    QCOMPARE(report->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Entry 1"));
    // Compared with the description in the list style below, where an entry is a single object and
    // the link can be heard in no other way.
    QCOMPARE(report->cellAt(1, 0)->text(QAccessible::Description), QString());
    QCOMPARE(
        report->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("https://example.org/1"));

    list.setViewStyle(vsList);
    // The list style has no captions ahead of its entries, so child 1 is Entry 1; in the report
    // that number is a caption.
    QAccessibleInterface *entry = accessible(list.view())->child(1);
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Entry 1"));
    QCOMPARE(entry->text(QAccessible::Description), QStringLiteral("https://example.org/1"));
}

void TestAccessibility::chooserAnnouncesEveryPick_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    // The chooser holds Icon, SmallIcon, List and Report at 0 to 3, so Up from 3 gives List and
    // Down from 0 gives SmallIcon. Each start differs from its expected pick, so each key makes a
    // real change.
    QTest::newRow("Up") << 3 << int(Qt::Key_Up) << QStringLiteral("List");
    QTest::newRow("Down") << 0 << int(Qt::Key_Down) << QStringLiteral("SmallIcon");
    QTest::newRow("Home") << 3 << int(Qt::Key_Home) << QStringLiteral("Icon");
    QTest::newRow("End") << 0 << int(Qt::Key_End) << QStringLiteral("Report");
    QTest::newRow("a letter") << 3 << int(Qt::Key_L) << QStringLiteral("List");
}

void TestAccessibility::chooserAnnouncesEveryPick()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QString, expected);
    TComboBox chooser;
    for (const ViewStyleRow &row : viewStyles)
        chooser.addItem(QString::fromLatin1(row.item));
    // Set before listening starts, so this pick is not counted with the one the key makes.
    chooser.setItemIndex(from);
    chooser.show();
    chooser.activateWindow();
    chooser.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    const Listening listening;

    QTest::keyClick(&chooser, Qt::Key(key), {}, 0);
    QCOMPARE(chooser.currentText(), expected);
    QVERIFY(!chooser.view()->isVisible());
    // Read as a screen reader reads a pick in the chooser's list, exactly once.
    const QList<Announcement> focus = heardOf(QAccessible::Focus);
    QCOMPARE(focus.size(), 1);
    // The announcement comes from the chooser's list although that list stays closed; its child
    // number only makes sense in that list.
    QCOMPARE(focus[0].from, chooser.view());
    QCOMPARE(nameOfChild(chooser.view(), focus[0].child), expected);
}

void TestAccessibility::styleLooksTheSameWhicheverCameBefore_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<TViewStyle>("before");
    for (const ViewStyleRow &row : viewStyles) {
        for (const ViewStyleRow &previous : viewStyles) {
            // A style after itself is left out, as it would involve no change of style. The rest
            // are ordered pairs: A after B and B after A are separate rows.
            if (previous.style != row.style) {
                QTest::addRow("%s after %s", row.item, previous.item)
                    << row.style << previous.style;
            }
        }
    }
}

void TestAccessibility::styleLooksTheSameWhicheverCameBefore()
{
    QFETCH(TViewStyle, style);
    QFETCH(TViewStyle, before);
    // Where each entry is drawn, in a list shown in the style.
    const auto layout = [style](std::optional<TViewStyle> previous) {
        // A new list for every call, so the style set before is the only thing in which two
        // layouts can differ.
        ListFixture fixture;
        if (previous)
            fixture.list.setViewStyle(*previous);
        fixture.list.setViewStyle(style);
        QList<QRect> places;
        // QVERIFY cannot be used in a lambda that returns a value. A list that fails to show
        // returns no places, which the comparisons with the 30 places of `first` catch.
        if (!fixture.showFilled(30))
            return places;
        QAbstractItemView *view = fixture.list.view();
        for (int row = 0; row < fixture.list.Items->Count(); ++row)
            places.append(view->visualRect(fixture.list.Items->index(row, 0)));
        return places;
    };
    // The yardstick: a list that is put into the style at once, with no other style set by the
    // test beforehand.
    const QList<QRect> first = layout(std::nullopt);
    QCOMPARE(first.size(), 30);
    // Laid out at all: not every entry in one place.
    QVERIFY(first[0] != first[1]);
    QCOMPARE(layout(before), first);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
