// SPDX-License-Identifier: MIT
// What the main window lists from the catalogue it reads: every entry of the
// test catalogue with the program's picture, catalogues of odd shapes and
// sizes, and a program that carries none.
#include "MessageLog.h"
#include "OffscreenWarnings.h"
#include "ProjectsCatalog.h"
#include "SyntheticCatalog.h"
#include "WindowFixture.h"
#include "vcl/ImageListDelegate.h"

// QObject has to be the first base, as moc requires. WindowFixture supplies `form` and the steps
// run around every test.
class TestCatalogues : public QObject, protected WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dropOffscreenPlatformWarnings();
        useProgramStyle();
    }
    void init() { beginTest(); }
    // Qt calls this after every test and data row, also after one that failed, so a failure does
    // not leave the next without its clean-up.
    void cleanup() { endTest(); }

    void listShowsEveryEntry();
    void catalogues_data();
    void catalogues();
    void missingCatalogue();
};

void TestCatalogues::listShowsEveryEntry()
{
    form = createForm();
    TListView *list = form->ListView1;

    const Rows expected = projectsCatalogRows;
    QCOMPARE(listedRows(list), expected);

    const QAbstractItemModel *model = list->view()->model();
    const auto *pictures = qobject_cast<ImageListDelegate *>(list->view()->itemDelegate());
    QVERIFY(pictures);
    // The program's 16-pixel picture, as the build rendered it from the
    // icon's drawing.
    const QImage programIcon = QImage(QStringLiteral(":/ICON/MAINICON/16.png"), "png")
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!programIcon.isNull());
    QCOMPARE(model->rowCount(), 28);
    for (int row = 0; row < model->rowCount(); ++row) {
        QCOMPARE(list->Items->Item(row)->ImageIndex(), 0);
        QCOMPARE(model->index(row, 0).data().toString(), expected[row][0]);
        QCOMPARE(model->index(row, 1).data().toString(), expected[row][1]);
        // The report draws each entry with the program's own picture.
        const QIcon icon = pictures->icon(model->index(row, 0));
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(16, 16).isNull());
        QCOMPARE(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            programIcon);
    }
}

void TestCatalogues::catalogues_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("no lines") << "empty" << Rows {};
    // The first and third lines are the same throughout and the second shares only the
    // description. All three must be listed, in order, with nothing merged.
    QTest::newRow("duplicate descriptions")
        << "duplicates"
        << Rows {{"Qt", "https://code.qt.io/qt/qtbase.git"}, {"Qt", "https://github.com/qt/qtbase"},
               {"Qt", "https://code.qt.io/qt/qtbase.git"}};
    QTest::newRow("line without equals sign")
        << "no-equals"
        << Rows {{"", "https://github.com/torvalds/linux"}, {"Git", "https://github.com/git/git"}};

    Rows hundreds;
    // Numbers run from 1 to 500. The expected rows come from the synthetic helpers, so the
    // "hundreds" catalogue has to follow the same numbering.
    for (int i = 1; i <= 500; ++i)
        hundreds.append({syntheticDescription(i), syntheticLink(i)});
    QTest::newRow("hundreds of lines") << "hundreds" << hundreds;
}

void TestCatalogues::catalogues()
{
    QFETCH(QString, catalogue);
    QFETCH(Rows, rows);

    // Must come before the window is created, as that is when the catalogue is read.
    QVERIFY(useCatalogue(catalogue));
    MessageLog messages;
    QVERIFY(showForm());

    QVERIFY(messages.requests.isEmpty());
    QCOMPARE(listedRows(form->ListView1), rows);
    const QAbstractItemModel *model = form->ListView1->view()->model();
    QCOMPARE(model->rowCount(), rows.size());
    // An empty catalogue has no last row, and last() must not be called on an empty list.
    if (!rows.isEmpty())
        QCOMPARE(model->index(rows.size() - 1, 1).data().toString(), rows.last()[1]);
    // Holds for the empty catalogue too: one without lines still counts as loaded, whereas a
    // missing one leaves the chooser at 0.
    QCOMPARE(form->ComboBox1->ItemIndex(), 3);
}

void TestCatalogues::missingCatalogue()
{
    QVERIFY(useCatalogue({}));
    MessageLog messages;

    form = createForm();

    QCOMPARE(messages.requests.size(), 1);
    const MessageDialog::Request &shown = messages.requests.first();
    QCOMPARE(shown.text, QStringLiteral("Resource QUORVANE not found."));
    // The executable is called TST_Catalogues: every letter after the first
    // goes to lower case.
    QCOMPARE(shown.caption, QStringLiteral("Tst_catalogues"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The window is created all the same, as its definition has it, but for
    // the chooser, which names the style the list is shown in.
    QVERIFY(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->ListView1->Items->Count(), 0);
    QCOMPARE(form->ListView1->ViewStyle(), vsReport);
    QVERIFY(form->ListView1->toolTip().isEmpty());
    QCOMPARE(form->ComboBox1->ItemIndex(), 3);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Report"));
    QCOMPARE(messages.requests.size(), 1);
}

QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
