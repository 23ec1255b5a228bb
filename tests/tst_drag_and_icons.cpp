// SPDX-License-Identifier: MIT
// What an entry dragged out of the main window's list carries, and the
// program's picture drawn pixel for pixel at every scale an entry is drawn at.
#include "OffscreenWarnings.h"
#include "ViewStyles.h"
#include "WindowFixture.h"

#include <QMimeData>
#include <QPainter>
#include <QUrl>

class TestDragAndIcons : public QObject, protected WindowFixture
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

    void dragCarriesTheLink_data();
    void dragCarriesTheLink();
    void everyStyleDragsOutCopies_data();
    void everyStyleDragsOutCopies();
    void iconsAtEveryScale_data();
    void iconsAtEveryScale();
};

void TestDragAndIcons::dragCarriesTheLink_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("html");

    QTest::newRow("first entry")
        << QString() << 0 << "https://github.com/torvalds/linux"
        << QList<QUrl> {QUrl("https://github.com/torvalds/linux")}
        << "<a href=\"https://github.com/torvalds/linux\">Linux kernel</a>";
    QTest::newRow("an address with a query")
        << QString() << 3 << "https://git.postgresql.org/gitweb/?p=postgresql.git"
        << QList<QUrl> {QUrl("https://git.postgresql.org/gitweb/?p=postgresql.git")}
        << "<a href=\"https://git.postgresql.org/gitweb/?p=postgresql.git\">PostgreSQL</a>";
    // A line without an equals sign has no description: the link is its own
    // title.
    QTest::newRow("no description")
        << "no-equals" << 0 << "https://github.com/torvalds/linux"
        << QList<QUrl> {QUrl("https://github.com/torvalds/linux")}
        << "<a href=\"https://github.com/torvalds/linux\">https://github.com/torvalds/linux</a>";
}

void TestDragAndIcons::dragCarriesTheLink()
{
    QFETCH(QString, catalogue);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, html);
    if (!catalogue.isEmpty())
        QVERIFY(useCatalogue(catalogue));
    QVERIFY(showForm());

    // What Qt's views drag out: the model's data for the selected row's cells.
    TListItems *items = form->ListView1->Items;
    QModelIndexList cells;
    for (int column = 0; column < items->columnCount(); ++column)
        cells.append(items->index(row, column));
    QVERIFY(items->flags(cells.constFirst()).testFlag(Qt::ItemIsDragEnabled));
    const std::unique_ptr<QMimeData> data(items->mimeData(cells));
    QVERIFY(data);
    for (const QString &format : items->mimeTypes()) {
        if (format != QLatin1String("text/plain"))
            QCOMPARE(data->hasFormat(format), !urls.isEmpty());
    }

    QCOMPARE(data->text(), text);
    QCOMPARE(data->urls(), urls);
    QCOMPARE(data->hasHtml(), !html.isEmpty());
    QCOMPARE(data->html(), html);
}

void TestDragAndIcons::everyStyleDragsOutCopies_data()
{
    QTest::addColumn<TViewStyle>("from");
    QTest::addColumn<TViewStyle>("to");
    for (const ViewStyleRow &from : viewStyles) {
        for (const ViewStyleRow &to : viewStyles)
            QTest::addRow("%s to %s", from.item, to.item) << from.style << to.style;
    }
}

// Qt's list view turns dragging off for a view whose items stay put, which
// the list's are: each style must turn it on again, whatever came before.
void TestDragAndIcons::everyStyleDragsOutCopies()
{
    QFETCH(TViewStyle, from);
    QFETCH(TViewStyle, to);
    QVERIFY(showForm());
    TListView *list = form->ListView1;

    list->setViewStyle(from);
    list->setViewStyle(to);

    QAbstractItemView *view = list->view();
    QVERIFY(view->dragEnabled());
    QCOMPARE(view->dragDropMode(), QAbstractItemView::DragOnly);
    QVERIFY(!view->viewport()->acceptDrops());
    QCOMPARE(view->model()->supportedDragActions(), Qt::CopyAction | Qt::LinkAction);
}

void TestDragAndIcons::iconsAtEveryScale_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");

    for (const int side : {16, 32}) {
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
            QTest::addRow("%d px at %.2f", side, ratio) << side << ratio;
    }
}

void TestDragAndIcons::iconsAtEveryScale()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    const int pixels = qRound(side * ratio);
    QImage expected(QStringLiteral(":/ICON/MAINICON/%1.png").arg(pixels), "png");
    QVERIFY2(!expected.isNull(), "the program carries a picture of that pixel size");

    // Drawn into a surface of that pixel ratio, as a list item is.
    QImage drawn(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        Application->Icon().paint(&painter, QRect(0, 0, side, side));
    }

    // Pixel for pixel the picture of that size, not one scaled to it.
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    QCOMPARE(drawn, expected);
}

QTEST_MAIN(TestDragAndIcons)
#include "tst_drag_and_icons.moc"
