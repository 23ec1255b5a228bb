// SPDX-License-Identifier: MIT
// Opening links from the main window: an entry's with a double-click or
// Return in every view style, the link label's with a click or a key, and
// nothing at all where no entry is meant.
#include "OffscreenWarnings.h"
#include "ViewStyles.h"
#include "WindowFixture.h"

class TestOpening : public QObject, protected WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dropOffscreenPlatformWarnings();
        useProgramStyle();
    }
    // Qt Test runs init() and cleanup() around every data row, not just once per slot, so each row
    // has to show the window for itself.
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void doubleClickOpensSelectedLink_data();
    void doubleClickOpensSelectedLink();
    void doubleClickOnNoEntryOpensNothing_data();
    void doubleClickOnNoEntryOpensNothing();
    void doubleClickWithOtherButtonsOpensNothing_data();
    void doubleClickWithOtherButtonsOpensNothing();
    void returnOpensSelectedLink_data();
    void returnOpensSelectedLink();
    void returnWithoutSelectionOpensNothing();
    void labelClickOpensDiscussion_data();
    void labelClickOpensDiscussion();
    void labelKeys_data();
    void labelKeys();
    void labelDoubleClickOpensOnce();
};

void TestOpening::doubleClickOpensSelectedLink_data()
{
    addViewStyleColumn();
}

void TestOpening::doubleClickOpensSelectedLink()
{
    QFETCH(TViewStyle, style);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);

    // The link with a query keeps its own equals sign.
    doubleClickEntry(form->ListView1, 3);

    // The address may be recorded some time after the click, so this polls. It stops at the first
    // call and could miss a second one; comparing the whole list of finished calls closes that
    // gap.
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(),
        OpenerStandIn::Calls {{"https://git.postgresql.org/gitweb/?p=postgresql.git"}});
    // Indexes count from 0, so this is the fourth entry, and the double-click must leave it
    // selected.
    QCOMPARE(form->ListView1->Selected()->Index(), 3);
}

void TestOpening::doubleClickOnNoEntryOpensNothing_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<bool>("selectedBefore");

    for (const ViewStyleRow &row : viewStyles) {
        QTest::addRow("%s, nothing selected", row.item) << row.style << false;
        QTest::addRow("%s, an entry selected", row.item) << row.style << true;
    }
}

void TestOpening::doubleClickOnNoEntryOpensNothing()
{
    QFETCH(TViewStyle, style);
    QFETCH(bool, selectedBefore);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    // Selecting entry 2 first gives the click on empty space a selection to clear. The compare
    // inside proves the selection was there, without which the null check further down would show
    // nothing new.
    if (selectedBefore) {
        const QModelIndex entry = entryIndex(form->ListView1, 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
        QCOMPARE(form->ListView1->Selected()->Index(), 2);
    }

    // The bottom right corner is clear of entries in every style. As in the
    // desktop's own lists, pressing there leaves no entry selected.
    const QPoint empty(view->viewport()->width() - 3, view->viewport()->height() - 3);
    // Guards the chosen point: if a layout put an entry there, the test would double-click that
    // entry instead of empty space.
    QVERIFY(!view->indexAt(empty).isValid());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, empty);
    QCOMPARE(form->ListView1->Selected(), nullptr);

    // Waiting for a count of 0 would pass at once, before a late call could be recorded, so the
    // negative tests share this helper instead.
    expectOnlyTheLabelsRequest(opener);
}

void TestOpening::doubleClickWithOtherButtonsOpensNothing_data()
{
    QTest::addColumn<int>("button");

    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestOpening::doubleClickWithOtherButtonsOpensNothing()
{
    QFETCH(int, button);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    const QPoint entry = view->visualRect(entryIndex(form->ListView1, 1)).center();

    // The position comes from visualRect(), which is in viewport coordinates, so the event goes to
    // the viewport. Key events in the other tests go to the view itself.
    QTest::mouseDClick(view->viewport(), Qt::MouseButton(button), {}, entry);

    expectOnlyTheLabelsRequest(opener);
}

void TestOpening::returnOpensSelectedLink_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void TestOpening::returnOpensSelectedLink()
{
    QFETCH(int, key);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    // Makes row 1 both current and selected, across all its columns, without a mouse event that
    // could open a link by itself.
    view->selectionModel()->setCurrentIndex(entryIndex(form->ListView1, 1),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    QTest::keyClick(view, Qt::Key(key));

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://github.com/python/cpython"}});
    QCOMPARE(form->ListView1->Selected()->Index(), 1);
    // The test sets no view style, so this confirms that the key was handled in the report style.
    QCOMPARE(form->ListView1->ViewStyle(), vsReport);
}

void TestOpening::returnWithoutSelectionOpensNothing()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();

    QTest::keyClick(view, Qt::Key_Return);
    // Checked after the key press, so it also shows that Return did not select an entry on its
    // own.
    QCOMPARE(form->ListView1->Selected(), nullptr);

    expectOnlyTheLabelsRequest(opener);
}

void TestOpening::labelClickOpensDiscussion_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("as shipped") << discussionCaption << discussionTarget;
    QTest::newRow("twice") << "Link: https://example.org/Link: more"
                           << QByteArray("https://example.org/more");
    // What is left is still a web address, which every platform's shell opens.
    QTest::newRow("case matters") << "Link: https://example.org/link: x"
                                  << QByteArray("https://example.org/link: x");
}

void TestOpening::labelClickOpensDiscussion()
{
    QFETCH(QString, caption);
    QFETCH(QByteArray, target);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->Label1->setCaption(caption);

    QTest::mouseClick(form->Label1, Qt::LeftButton, {}, QPoint(20, 6));

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{target}});
    // The address is worked out from the caption without changing what the label shows.
    QCOMPARE(form->Label1->Caption(), caption);
}

void TestOpening::labelKeys_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestOpening::labelKeys()
{
    QFETCH(int, key);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->Label1->setFocus();
    QVERIFY(form->Label1->hasFocus());

    QTest::keyClick(form->Label1, Qt::Key(key));
    // Other keys do nothing.
    QTest::keyClick(form->Label1, Qt::Key_A);

    // The A is typed after the opening key, so a link opened by it would appear as a second call
    // in the list compared below.
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
}

void TestOpening::labelDoubleClickOpensOnce()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());

    // A double-click as the mouse makes it: press, release, the second press
    // reported as a double-click, release.
    const QPoint at(20, 6);
    QTest::mousePress(form->Label1, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->Label1, Qt::LeftButton, {}, at);
    // The whole sequence holds two releases, so a label that opened its link on each of them would
    // record two calls.
    QTest::mouseDClick(form->Label1, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->Label1, Qt::LeftButton, {}, at);

    // Every open is started as its click is handled: once the stand-ins
    // started by then have finished, a second open would be on record.
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
}

QTEST_MAIN(TestOpening)
#include "tst_opening.moc"
