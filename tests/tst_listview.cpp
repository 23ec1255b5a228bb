// SPDX-License-Identifier: MIT
#include "OffscreenWarnings.h"
#include "ViewStyles.h"
#include "vcl/ImageListDelegate.h"
#include "vcl/TImageList.h"
#include "vcl/TListView.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

QIcon filledIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

void fill(TListView &list, int count)
{
    for (int i = 0; i < count; ++i) {
        TListItem *item = list.Items->Add();
        item->setCaption(QStringLiteral("Entry %1").arg(i));
        item->SubItems.Add(QStringLiteral("https://example.org/%1").arg(i));
        item->setImageIndex(i % 2);
    }
}

// A list as the main window has it: two columns, two image lists of two
// pictures each.
class ListFixture
{
public:
    ListFixture()
        : smallImages(16, 16)
        , largeImages(32, 32)
    {
        for (TImageList *images : {&smallImages, &largeImages}) {
            images->Add(filledIcon(Qt::red));
            images->Add(filledIcon(Qt::blue));
        }
        list.setColumns({QStringLiteral("Description"), QStringLiteral("Github link")});
        list.setColumnWidths({QStringLiteral("150"), QStringLiteral("auto")});
        list.setRowSelect(true);
        list.setSmallImages(&smallImages);
        list.setLargeImages(&largeImages);
        list.resize(600, 400);
    }

    // Fills the list with count items and shows it; false when it never shows.
    bool showFilled(int count)
    {
        fill(list, count);
        list.show();
        return QTest::qWaitForWindowExposed(&list);
    }

    TImageList smallImages;
    TImageList largeImages;
    TListView list;
};

} // namespace

class TestListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dropOffscreenPlatformWarnings(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void modelPassesTheTester();
    void signalsPerAddedItem_data();
    void signalsPerAddedItem();
    void styleSwitchLeavesTheModelAlone();
    void updateBracketHoldsBackAnnouncements();
    void presentationsMapImageIndexes_data();
    void presentationsMapImageIndexes();
    void presentationsShareOneSelection();
};

void TestListView::modelPassesTheTester()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    QAbstractItemModelTester tester(
        list.Items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    fill(list, 40);
    QCoreApplication::processEvents();
    for (const ViewStyleRow &style : viewStyles) {
        list.setViewStyle(style.style);
        QCoreApplication::processEvents();
    }
    list.Clear();
    QCOMPARE(list.Items->rowCount(), 0);
    fill(list, 7);
    QCoreApplication::processEvents();
    list.setViewStyle(vsReport);
    QCOMPARE(list.Items->rowCount(), 7);
    QCOMPARE(list.Items->columnCount(), 2);
}

void TestListView::signalsPerAddedItem_data()
{
    QTest::addColumn<int>("items");

    QTest::newRow("one item") << 1;
    QTest::newRow("a catalogue's worth") << 28;
    QTest::newRow("thousands") << 5000;
}

void TestListView::signalsPerAddedItem()
{
    QFETCH(int, items);
    ListFixture fixture;
    const TListItems *model = fixture.list.Items;
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);

    fill(fixture.list, items);
    // The items' captions, links and pictures are announced on the next turn
    // of the event loop, all in one.
    QCOMPARE(changed.size(), 0);
    QTRY_COMPARE(changed.size(), 1);

    QCOMPARE(inserted.size(), items);
    for (int row = 0; row < items; ++row) {
        QCOMPARE(inserted[row][1].toInt(), row);
        QCOMPARE(inserted[row][2].toInt(), row);
    }
    const auto topLeft = changed[0][0].value<QModelIndex>();
    const auto bottomRight = changed[0][1].value<QModelIndex>();
    QCOMPARE(topLeft, model->index(0, 0));
    QCOMPARE(bottomRight, model->index(items - 1, 1));
    QCOMPARE(reset.size(), 0);
    QCOMPARE(layout.size(), 0);

    // What was announced is what the items hold.
    const QModelIndex last = model->index(items - 1, 0);
    QCOMPARE(last.data().toString(), QStringLiteral("Entry %1").arg(items - 1));
    QCOMPARE(last.siblingAtColumn(1).data().toString(),
        QStringLiteral("https://example.org/%1").arg(items - 1));
    QCOMPARE(last.data(TListItems::ImageIndexRole).toInt(), (items - 1) % 2);
}

void TestListView::styleSwitchLeavesTheModelAlone()
{
    ListFixture fixture;
    TListView &list = fixture.list;
    QVERIFY(fixture.showFilled(30));
    QCoreApplication::processEvents();

    const QSignalSpy changed(list.Items, &QAbstractItemModel::dataChanged);
    const QSignalSpy reset(list.Items, &QAbstractItemModel::modelReset);
    const QSignalSpy layout(list.Items, &QAbstractItemModel::layoutChanged);
    const QSignalSpy header(list.Items, &QAbstractItemModel::headerDataChanged);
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

void TestListView::updateBracketHoldsBackAnnouncements()
{
    ListFixture fixture;
    TListItems *model = fixture.list.Items;
    fill(fixture.list, 3);
    QCoreApplication::processEvents();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    model->BeginUpdate();
    model->BeginUpdate();
    model->Item(2)->setCaption(QStringLiteral("Changed"));
    model->Item(0)->setImageIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 0);
    model->EndUpdate();
    QCOMPARE(changed.size(), 0);
    model->EndUpdate();

    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].value<QModelIndex>(), model->index(0, 0));
    QCOMPARE(changed[0][1].value<QModelIndex>(), model->index(2, 1));
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);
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
    const TImageList *expected = style == vsIcon ? &fixture.largeImages : &fixture.smallImages;
    QCOMPARE(pictures->images(), expected);
    QCOMPARE(view->iconSize(), expected->size());
    for (int row = 0; row < 4; ++row) {
        const QIcon icon = pictures->icon(list.Items->index(row, 0));
        QCOMPARE(icon.cacheKey(), expected->image(row % 2).cacheKey());
        // Drawn, too: the item shows its picture's colour, give or take the
        // tint of the current item's frame.
        const QRect item = view->visualRect(list.Items->index(row, 0));
        const QImage shown = view->viewport()->grab(item).toImage();
        const QColor colour = row % 2 ? Qt::blue : Qt::red;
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
    QAbstractItemView *report = list.view();
    list.setViewStyle(vsIcon);
    QAbstractItemView *icons = list.view();
    QVERIFY(icons != report);
    QCOMPARE(report->selectionModel(), list.selectionModel());
    QCOMPARE(icons->selectionModel(), list.selectionModel());
    QCOMPARE(list.selectionModel()->model(), list.Items);

    const QModelIndex entry = list.Items->index(6, 0);
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, icons->visualRect(entry).center());
    QCOMPARE(list.Selected(), list.Items->Item(6));
    list.setViewStyle(vsReport);
    QVERIFY(report->selectionModel()->isRowSelected(6, {}));
    QCOMPARE(list.Selected(), list.Items->Item(6));
}

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
