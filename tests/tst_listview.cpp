// SPDX-License-Identifier: MIT
#include "ListFixture.h"
#include "OffscreenWarnings.h"
#include "ViewStyles.h"
#include "vcl/ImageListDelegate.h"
#include "vcl/MessageDialog.h"
#include "vcl/TImageList.h"
#include "vcl/TListView.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <string>

// Puts a list and its item model through filling, editing, clearing, update brackets and style
// switches, and checks what the model holds, which signals it sends and what the views draw. Tests
// with a view build a ListFixture, fill it with numbered entries and compare signal counts with
// the work done; the text tests use a bare TListItems with no view. A spy counts from its
// construction, so where it is made, before or after a fill, decides the expected numbers. Where a
// model tester is attached, it checks the model's consistency again as the signals arrive.
class TestListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dropOffscreenPlatformWarnings(); }
    // Runs ahead of each test function and each of its data rows. Qt drops the warning pattern
    // when a test function ends, so it has to be set here and not once in initTestCase().
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MessageDialog::setFailOnUnexpected(true);
    }

    void modelPassesTheTester();
    void eachChangeAnnouncedAtOnce_data();
    void eachChangeAnnouncedAtOnce();
    void addingToAShownList();
    void clearing();
    void updateBracketAnnouncesOnce_data();
    void updateBracketAnnouncesOnce();
    void itemTexts_data();
    void itemTexts();
    void textsChangedAgainAndAgain();
    void textsOutliveWhereTheyCameFrom_data();
    void textsOutliveWhereTheyCameFrom();
    void styleSwitchLeavesTheModelAlone();
    void presentationsMapImageIndexes_data();
    void presentationsMapImageIndexes();
    void presentationsShareOneSelection();
};

void TestListView::modelPassesTheTester()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    // Attached while the list is still empty, so that it follows the first insertion too. In
    // QtTest mode a broken model rule becomes a failure of this test.
    QAbstractItemModelTester tester(
        list.Items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    fill(list, 40);
    // The rows stay as they are while the views change, so the tester finds fault here if showing
    // the model in another style disturbs it. Events are processed to let each view lay itself out
    // and query the model.
    for (const ViewStyleRow &style : viewStyles) {
        list.setViewStyle(style.style);
        QCoreApplication::processEvents();
    }
    list.Clear();
    QCOMPARE(list.Items->rowCount(), 0);
    // As the window fills it: a new catalogue in one bracket.
    list.Items->BeginUpdate();
    // Clear and fill happen inside one bracket, so the tester sees a single reset and no
    // insertions. The count of 7 below shows that nothing of the forty earlier rows came back.
    list.Clear();
    fill(list, 7);
    list.Items->EndUpdate();
    QCoreApplication::processEvents();
    list.setViewStyle(vsReport);
    QCOMPARE(list.Items->rowCount(), 7);
    QCOMPARE(list.Items->columnCount(), 2);
}

// The signals a model sends, counted from the moment it is made.
struct Announcements
{
    explicit Announcements(QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , changed(model, &QAbstractItemModel::dataChanged)
        , aboutToReset(model, &QAbstractItemModel::modelAboutToBeReset)
        , reset(model, &QAbstractItemModel::modelReset)
        , layout(model, &QAbstractItemModel::layoutChanged)
    {
    }

    // A spy is a list of signals, and each signal a list of its arguments: inserted[i][1] and
    // inserted[i][2] are the first and last new row, changed[i][0] and changed[i][1] the top left
    // and bottom right index.
    QSignalSpy inserted;
    QSignalSpy changed;
    // Kept beside reset so that a test can tell that both halves of a reset were sent, and the
    // same number of times.
    QSignalSpy aboutToReset;
    QSignalSpy reset;
    QSignalSpy layout;
};

void TestListView::eachChangeAnnouncedAtOnce_data()
{
    QTest::addColumn<int>("items");

    QTest::newRow("one item") << 1;
    QTest::newRow("a catalogue's worth") << 28;
}

void TestListView::eachChangeAnnouncedAtOnce()
{
    QFETCH(int, items);
    ListFixture fixture;
    TListItems *model = fixture.list.Items;
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Made before the fill, so the counts below cover the whole of it.
    const Announcements heard(model);

    fill(fixture.list, items);

    // An insertion an item, each with the row it holds, and a change for
    // each of its caption, its link and its picture.
    QCOMPARE(model->rowCount(), items);
    QCOMPARE(heard.inserted.size(), items);
    // Three changes an item: 28 items give 84.
    QCOMPARE(heard.changed.size(), 3 * items);
    for (int row = 0; row < items; ++row) {
        // First and last row are the same number, so each signal adds exactly one row, and rows
        // arrive in order from 0.
        QCOMPARE(heard.inserted[row][1].toInt(), row);
        QCOMPARE(heard.inserted[row][2].toInt(), row);
        // The changes of one row follow one another: row 2 owns changes 6, 7 and 8. Each covers
        // the row from column 0 to column 1, whichever of the three values was set.
        for (int change = 3 * row; change < 3 * row + 3; ++change) {
            QCOMPARE(heard.changed[change][0].value<QModelIndex>(), model->index(row, 0));
            QCOMPARE(heard.changed[change][1].value<QModelIndex>(), model->index(row, 1));
        }
    }
    QCOMPARE(heard.reset.size(), 0);
    QCOMPARE(heard.layout.size(), 0);

    // What was announced is what the items hold.
    const QModelIndex last = model->index(items - 1, 0);
    QCOMPARE(last.data().toString(), QStringLiteral("Entry %1").arg(items - 1));
    QCOMPARE(last.siblingAtColumn(1).data().toString(),
        QStringLiteral("https://example.org/%1").arg(items - 1));
    // Pictures alternate by row: of 28 items the last is row 27 and has picture 1, while a single
    // item has picture 0.
    QCOMPARE(last.data(TListItems::ImageIndexRole).toInt(), (items - 1) % 2);

    // Nothing is left for later.
    QCoreApplication::processEvents();
    QCOMPARE(heard.inserted.size(), items);
    QCOMPARE(heard.changed.size(), 3 * items);
}

void TestListView::addingToAShownList()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    TListItems *model = list.Items;
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(fixture.showFilled(10));
    // The Rows flag selects both columns of row 3, as a click on the entry would.
    list.selectionModel()->select(
        model->index(3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(list.Selected(), model->Item(3));
    // Made after the first ten rows, so those are not counted: the five new ones are announced as
    // rows 10 to 14.
    const Announcements heard(model);

    fill(list, 5);
    QCOMPARE(model->Count(), 15);
    QCOMPARE(list.view()->model()->rowCount(), 15);
    QCOMPARE(heard.inserted.size(), 5);
    QCOMPARE(heard.inserted[0][1].toInt(), 10);
    QCOMPARE(heard.inserted[4][2].toInt(), 14);

    model->Item(1)->setCaption(QStringLiteral("Changed"));
    // Fifteen changes from the fill and one from the caption: 16. That one also covers the whole
    // row, although a single text changed.
    QCOMPARE(heard.changed.size(), 3 * 5 + 1);
    QCOMPARE(heard.changed.last()[0].value<QModelIndex>(), model->index(1, 0));
    QCOMPARE(heard.changed.last()[1].value<QModelIndex>(), model->index(1, 1));
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Changed"));
    // fill() numbers its captions from 0 on each call, so row 12 is the third of the second batch
    // and reads "Entry 2".
    QCOMPARE(model->index(12, 0).data().toString(), QStringLiteral("Entry 2"));
    // Rows added at the end move no selection.
    QCOMPARE(list.Selected(), model->Item(3));
    QCOMPARE(heard.reset.size(), 0);
}

void TestListView::clearing()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    TListItems *model = list.Items;
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(fixture.showFilled(3));
    // A row is selected beforehand, so that the null selection after Clear() shows it was dropped
    // and was not just missing from the start.
    list.selectionModel()->select(
        model->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const Announcements heard(model);

    list.Clear();
    QCOMPARE(heard.reset.size(), 1);
    QCOMPARE(model->Count(), 0);
    QCOMPARE(list.view()->model()->rowCount(), 0);
    QCOMPARE(list.Selected(), nullptr);

    // An empty list has nothing to tell the views.
    list.Clear();
    // Still one from the first Clear(). Counting the opening half as well shows that clearing an
    // empty list does not even begin a reset.
    QCOMPARE(heard.aboutToReset.size(), 1);
    QCOMPARE(heard.reset.size(), 1);

    fill(list, 2);
    QCOMPARE(heard.inserted.size(), 2);
    // Rows are numbered from 0 again after a clear.
    QCOMPARE(model->Item(1)->Index(), 1);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Entry 1"));
}

void TestListView::itemTexts_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("subItems");
    // When true, the item first gets a stand-by caption, then its sub-items and last its real
    // caption, so a caption is replaced after the sub-items are stored.
    QTest::addColumn<bool>("captionLast");

    const QString link = QStringLiteral("https://example.org/a");
    QTest::newRow("caption and link") << QStringLiteral("Entry") << QStringList {link} << false;
    QTest::newRow("caption set after the link")
        << QStringLiteral("Entry") << QStringList {link} << true;
    QTest::newRow("no sub-items") << QStringLiteral("Entry") << QStringList {} << false;
    QTest::newRow("empty caption") << QString() << QStringList {link} << false;
    // Two empty sub-items still count as two; an empty text is not the same as no sub-item.
    QTest::newRow("empty texts") << QString() << QStringList {QString(), QString()} << true;
    QTest::newRow("three sub-items")
        << QStringLiteral("Entry") << QStringList {link, QStringLiteral("b"), QStringLiteral("c")}
        << true;
    // The last character lies outside the basic plane and takes two UTF-16 units, so the text has
    // more units than characters. The sub-item has an equals sign, which the model must keep as
    // plain text.
    QTest::newRow("beyond the basic plane")
        << QStringLiteral("Gr\u00fc\u00dfe \U0001F600")
        << QStringList {QStringLiteral("\u00e9=\u00e8")} << false;
    // A length held in sixteen bits would come back as 4464 for the caption and 464 for the
    // sub-item, so both texts must be read back whole.
    QTest::newRow("longer than 65,535 characters")
        << QString(70000, QLatin1Char('d')) << QStringList {QString(66000, QLatin1Char('l'))}
        << true;
}

void TestListView::itemTexts()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, subItems);
    QFETCH(bool, captionLast);
    TListItems model;
    // Five columns for at most one caption and three sub-items, so even the fullest row leaves the
    // last column without a text.
    model.setColumns({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
        QStringLiteral("D"), QStringLiteral("E")});
    // The item under test is row 1, between a row with a caption alone and a row with a sub-item
    // alone. Texts that spill over to either side show up in the checks at the end.
    model.Add()->setCaption(QStringLiteral("Neighbour"));
    TListItem *item = model.Add();
    model.Add()->SubItems.Add(QStringLiteral("Neighbour's link"));

    if (captionLast)
        item->setCaption(QStringLiteral("First caption"));
    else
        item->setCaption(caption);
    for (const QString &text : subItems)
        item->SubItems.Add(text);
    if (captionLast)
        item->setCaption(caption);

    QCOMPARE(item->Caption(), caption);
    QCOMPARE(item->SubItems.Count(), subItems.size());
    for (int i = 0; i < subItems.size(); ++i)
        QCOMPARE(item->SubItems[i], subItems[i]);
    QCOMPARE(item->SubItems.strings(), subItems);

    const QModelIndex row = model.index(1, 0);
    QCOMPARE(row.data().toString(), caption);
    for (int column = 1; column < model.columnCount(); ++column) {
        // Column 1 shows sub-item 0, column 2 sub-item 1 and so on. Past the last sub-item the
        // model answers with an invalid variant, not with an empty string.
        const QVariant shown = row.siblingAtColumn(column).data();
        if (column <= subItems.size())
            QCOMPARE(shown.toString(), subItems[column - 1]);
        else
            QVERIFY(!shown.isValid());
    }
    QCOMPARE(
        row.data(Qt::AccessibleDescriptionRole).toString(), subItems.join(QStringLiteral("; ")));

    // The neighbours keep their own.
    QCOMPARE(model.Item(0)->Caption(), QStringLiteral("Neighbour"));
    QCOMPARE(model.Item(0)->SubItems.Count(), 0);
    QCOMPARE(model.Item(2)->Caption(), QString());
    QCOMPARE(model.Item(2)->SubItems.strings(), QStringList {QStringLiteral("Neighbour's link")});
}

void TestListView::textsChangedAgainAndAgain()
{
    TListItems model;
    for (int i = 0; i < 3; ++i) {
        TListItem *item = model.Add();
        item->setCaption(QStringLiteral("Entry %1").arg(i));
        item->SubItems.Add(QStringLiteral("https://example.org/%1").arg(i));
    }
    // Held across all the changes and compared with Item(0) afterwards: items keep their address
    // while texts are replaced, so callers may hold on to the pointer.
    TListItem *const first = model.Item(0);
    // Captions replaced many times over, of one length and then another,
    // beside an item whose sub-items keep growing: each item reads back what
    // it was given last, and nothing of its neighbours'.
    for (int round = 1; round <= 30000; ++round) {
        // Odd rounds give a short caption and even rounds a longer one, so the room needed grows
        // and shrinks by turns. Round 30000 is even and leaves the long form.
        first->setCaption(QStringLiteral("Changed %1 times").arg(round)
            + (round % 2 ? QString() : QStringLiteral(", an even number")));
        // The length runs through 1 to 5. In the last round 30000 % 5 is 0, which leaves a single
        // x.
        model.Item(1)->setCaption(QString(round % 5 + 1, QLatin1Char('x')));
        if (round <= 100)
            model.Item(2)->SubItems.Add(QString::number(round));
    }
    QCOMPARE(model.Item(0), first);
    QCOMPARE(first->Caption(), QStringLiteral("Changed 30000 times, an even number"));
    QCOMPARE(first->SubItems.strings(), QStringList {QStringLiteral("https://example.org/0")});
    QCOMPARE(model.Item(1)->Caption(), QStringLiteral("x"));
    QCOMPARE(
        model.Item(1)->SubItems.strings(), QStringList {QStringLiteral("https://example.org/1")});
    const TListItem *last = model.Item(2);
    QCOMPARE(last->Caption(), QStringLiteral("Entry 2"));
    // One link from the start and a hundred numbers. The link is at index 0, so the number added
    // in a round is found at the index of that round.
    QCOMPARE(last->SubItems.Count(), 101);
    QCOMPARE(last->SubItems[0], QStringLiteral("https://example.org/2"));
    for (int round = 1; round <= 100; ++round)
        QCOMPARE(last->SubItems[round], QString::number(round));
}

void TestListView::textsOutliveWhereTheyCameFrom_data()
{
    QTest::addColumn<bool>("sliced");

    QTest::newRow("texts sliced from one line") << true;
    QTest::newRow("texts the caller shares") << false;
}

void TestListView::textsOutliveWhereTheyCameFrom()
{
    QFETCH(bool, sliced);
    // Characters of their own, which a literal's are not.
    QString source = QString::fromLatin1("Entry=https://example.org/entry");
    // Built at run time so that the characters lie in memory the string owns and fill() can
    // overwrite.
    QString sourceCaption = QString::fromLatin1("Entry");
    QString sourceLink = QString::fromLatin1("https://example.org/entry");
    QString caption;
    QString link;
    {
        // The inner scope ends the model's life before the two strings read from it are looked at
        // again.
        TListItems model;
        model.setColumns({QStringLiteral("Description"), QStringLiteral("Link")});
        TListItem *item = model.Add();
        // The first 5 characters are "Entry", the equals sign is at index 5, and the link starts
        // at index 6.
        item->setCaption(sliced ? source.first(5) : sourceCaption);
        item->SubItems.Add(sliced ? source.sliced(6) : sourceLink);

        // The caller writes over its texts, then lets them go.
        for (QString *text : {&source, &sourceCaption, &sourceLink}) {
            // Writing over the characters comes before clearing: an item that had kept a bare
            // pointer into them would now read x's, where freed memory might still hold the old
            // text by chance.
            text->fill(QLatin1Char('x'));
            text->clear();
        }
        QCOMPARE(item->Caption(), QStringLiteral("Entry"));
        QCOMPARE(item->SubItems[0], QStringLiteral("https://example.org/entry"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("https://example.org/entry"));

        caption = item->Caption();
        link = model.index(0, 1).data().toString();
        // Clearing comes first and destruction after it, so the strings taken out have to survive
        // both ways in which the model lets go of its texts.
        model.Clear();
    }
    // What was read from the list stays readable after the list is gone:
    // read here, in the test's own code, where the sanitizer build sees a
    // read of memory the list freed.
    const auto characters = [](const QString &text) {
        return std::u16string(
            reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size()));
    };
    QVERIFY(characters(caption) == u"Entry");
    QVERIFY(characters(link) == u"https://example.org/entry");
}

void TestListView::styleSwitchLeavesTheModelAlone()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(30));
    // Lets the events left from showing the list run before the spies are made, so that they are
    // not counted against the style switches.
    QCoreApplication::processEvents();

    const QSignalSpy changed(list.Items, &QAbstractItemModel::dataChanged);
    const QSignalSpy reset(list.Items, &QAbstractItemModel::modelReset);
    const QSignalSpy layout(list.Items, &QAbstractItemModel::layoutChanged);
    const QSignalSpy header(list.Items, &QAbstractItemModel::headerDataChanged);
    // The second round starts from the last style of the first, so the way back to the first style
    // is covered, and every style is entered again after it has been in use.
    for (int round = 0; round < 2; ++round) {
        for (const ViewStyleRow &style : viewStyles) {
            list.setViewStyle(style.style);
            QCoreApplication::processEvents();
            QCOMPARE(list.ViewStyle(), style.style);
        }
    }
    QCOMPARE(changed.size(), 0);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(layout.size(), 0);
    QCOMPARE(header.size(), 0);
}

// What a test does inside an update bracket.
enum class Bracketed {
    Nothing,
    Fill,
    ChangeItems,
    ClearAndFill,
};
// Lets the enumeration travel through the test's data table, which stores its values as variants.
Q_DECLARE_METATYPE(Bracketed)

void TestListView::updateBracketAnnouncesOnce_data()
{
    QTest::addColumn<Bracketed>("change");
    QTest::addColumn<int>("rows");

    QTest::newRow("nothing changed") << Bracketed::Nothing << 3;
    // The three rows already shown stay in front, which makes 5003. After clearing, the row below
    // counts the new 8 and not 11.
    QTest::newRow("thousands added") << Bracketed::Fill << 3 + 5000;
    QTest::newRow("items changed") << Bracketed::ChangeItems << 3;
    QTest::newRow("cleared and filled again") << Bracketed::ClearAndFill << 8;
}

void TestListView::updateBracketAnnouncesOnce()
{
    QFETCH(Bracketed, change);
    QFETCH(int, rows);
    ListFixture fixture;
    TListView &list = fixture.list;
    TListItems *model = list.Items;
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(fixture.showFilled(3));
    // Made after the three rows are in place, so whatever is heard comes from the bracket.
    const Announcements heard(model);

    // Two brackets, one inside the other: closing the inner one must announce nothing, and the
    // outer one sends the reset.
    model->BeginUpdate();
    model->BeginUpdate();
    switch (change) {
    case Bracketed::Nothing:
        break;
    case Bracketed::Fill:
        fill(list, 5000);
        break;
    case Bracketed::ChangeItems:
        model->Item(2)->setCaption(QStringLiteral("Changed"));
        model->Item(0)->setImageIndex(1);
        break;
    case Bracketed::ClearAndFill:
        list.Clear();
        fill(list, 8);
        break;
    }
    // The views have been told of a reset only; the model counts what it
    // holds all the while.
    QCOMPARE(model->rowCount(), rows);
    // The event loop runs while the bracket is open, so the views get their chance to ask the
    // model in the middle of a reset.
    QCoreApplication::processEvents();
    model->EndUpdate();
    QCOMPARE(heard.reset.size(), 0);
    model->EndUpdate();

    const bool changed = change != Bracketed::Nothing;
    // A bracket in which nothing changed sends neither half of a reset, so views keep their state.
    // In the other cases the pair comes once, whether two items or 5000 were touched.
    QCOMPARE(heard.aboutToReset.size(), changed ? 1 : 0);
    QCOMPARE(heard.reset.size(), changed ? 1 : 0);
    QCOMPARE(heard.inserted.size(), 0);
    QCOMPARE(heard.changed.size(), 0);
    QCOMPARE(list.view()->model()->rowCount(), rows);
    // Row 2 reads "Entry 2" in three of the cases: untouched, with new rows added behind it, or as
    // the third of the eight new rows.
    const QModelIndex third = model->index(2, 0);
    QCOMPARE(third.data().toString(),
        change == Bracketed::ChangeItems ? QStringLiteral("Changed") : QStringLiteral("Entry 2"));
    QCOMPARE(model->index(0, 0).data(TListItems::ImageIndexRole).toInt(),
        change == Bracketed::ChangeItems ? 1 : 0);

    // A change after the bracket is announced at once again.
    model->Item(1)->setCaption(QStringLiteral("Later"));
    QCOMPARE(heard.changed.size(), 1);
    QCOMPARE(heard.reset.size(), changed ? 1 : 0);
}

void TestListView::presentationsMapImageIndexes_data()
{
    addViewStyleColumn();
}

void TestListView::presentationsMapImageIndexes()
{
    QFETCH(TViewStyle, style);
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(4));
    list.setViewStyle(style);

    QAbstractItemView *view = list.view();
    const auto *pictures = qobject_cast<ImageListDelegate *>(view->itemDelegate());
    QVERIFY(pictures);
    // The icon style draws from the large pictures, the other styles from the small ones.
    const TImageList *expected = style == vsIcon ? &fixture.largeImages : &fixture.smallImages;
    QCOMPARE(pictures->images(), expected);
    QCOMPARE(view->iconSize(), expected->size());
    for (int row = 0; row < 4; ++row) {
        const QIcon icon = pictures->icon(list.Items->index(row, 0));
        // Equal cache keys mean the very picture held by the image list, not one that merely looks
        // like it. Rows 0 and 2 have picture 0, rows 1 and 3 picture 1.
        QCOMPARE(icon.cacheKey(), expected->image(row % 2).cacheKey());
        // Drawn, too: the item shows its picture's colour, give or take the
        // tint of the current item's frame.
        const QRect item = view->visualRect(list.Items->index(row, 0));
        const QImage shown = view->viewport()->grab(item).toImage();
        const QColor colour = row % 2 ? Qt::blue : Qt::red;
        // Counts the pixels within 40 of the expected colour in red, green and blue alike. A
        // picture of 16 by 16 would need 128 of them, which leaves room for tinted or blended
        // edges.
        int pictured = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                pictured += qAbs(pixel.red() - colour.red()) < 40
                    && qAbs(pixel.green() - colour.green()) < 40
                    && qAbs(pixel.blue() - colour.blue()) < 40;
            }
        }
        // At least half of the picture's area at the view's icon size.
        QVERIFY2(pictured >= expected->size().width() * expected->size().height() / 2,
            qPrintable(QStringLiteral("row %1 is drawn without its picture").arg(row)));
    }
    // The link column has no picture.
    QVERIFY(pictures->icon(list.Items->index(0, 1)).isNull());
}

void TestListView::presentationsShareOneSelection()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(10));
    // The report view is kept by pointer while another style shows, so that its selection can be
    // examined along with the one on show.
    QAbstractItemView *report = list.view();
    list.setViewStyle(vsIcon);
    QAbstractItemView *icons = list.view();
    QVERIFY(icons != report);
    QCOMPARE(report->selectionModel(), list.selectionModel());
    QCOMPARE(icons->selectionModel(), list.selectionModel());
    QCOMPARE(list.selectionModel()->model(), list.Items);

    const QModelIndex entry = list.Items->index(6, 0);
    // The click goes to the icon view. Row 6 is then found selected in the report as well, because
    // both views have the list's selection model.
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, icons->visualRect(entry).center());
    QCOMPARE(list.Selected(), list.Items->Item(6));
    list.setViewStyle(vsReport);
    QVERIFY(report->selectionModel()->isRowSelected(6, {}));
    QCOMPARE(list.Selected(), list.Items->Item(6));
}

// Provides main() with a QApplication and runs the slots. The moc output is included after it
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestListView)
#include "tst_listview.moc"
