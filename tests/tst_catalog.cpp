// SPDX-License-Identifier: MIT
#include "CatalogReplacement.h"
#include "ProjectsCatalog.h"
#include "ui/CatalogEntry.h"
#include "ui/Unit1.h"
#include "vcl/Exception.h"
#include "vcl/TCustomMemoryStream.h"
#include "vcl/TResourceStream.h"
#include "vcl/TStringList.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Fills the list as the program fills one: from a stream.
void loadText(TStringList &strings, const QByteArray &bytes)
{
    TCustomMemoryStream stream(bytes);
    strings.LoadFromStream(stream);
}

// Reads the resource directly rather than through LoadCatalogStrings, so the comparison with the
// file sees raw bytes, before anything is split into lines.
QByteArray embeddedCatalogBytes()
{
    TResourceStream stream(QStringLiteral("QUORVANE"), ResourceType::RCData);
    return stream.Memory().toByteArray();
}

} // namespace

class TestCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set here and not once for the whole run, because Qt Test forgets the pattern when a test
    // function ends. The pattern matches any text, so a single warning fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void splitLine_data();
    void splitLine();
    void entryOutlivesItsLine();

    void entriesInOrder();
    void shippedCatalogIsTheFile();

    void missingResource();
#ifndef _WIN32
    // The slot and its definition below have to stay under the same condition, or the code moc
    // generates would call a function that does not exist.
    void compressedResource();
#endif
};

void TestCatalog::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("link");

    QTest::newRow("one sign") << "Qt=https://qt.io"
                              << "Qt"
                              << "https://qt.io";
    QTest::newRow("split at the first sign") << "Git=https://x.org/?p=git.git"
                                             << "Git"
                                             << "https://x.org/?p=git.git";
    // A line with no sign is all link, the same result as for a leading sign.
    QTest::newRow("no sign") << "https://qt.io"
                             << ""
                             << "https://qt.io";
    QTest::newRow("leading sign") << "=https://qt.io"
                                  << ""
                                  << "https://qt.io";
    QTest::newRow("trailing sign") << "Qt="
                                   << "Qt"
                                   << "";
    QTest::newRow("sign alone") << "="
                                << ""
                                << "";
    QTest::newRow("two signs alone") << "=="
                                     << ""
                                     << "=";
    QTest::newRow("empty line") << ""
                                << ""
                                << "";
    QTest::newRow("blanks are kept") << " Qt = x "
                                     << " Qt "
                                     << " x ";
    // The euro sign lies outside Latin-1, so a detour through that encoding would lose it.
    QTest::newRow("not ASCII") << QString::fromUtf8("\u00c4=\u20ac") << QString::fromUtf8("\u00c4")
                               << QString::fromUtf8("\u20ac");
}

void TestCatalog::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QString, description);
    QFETCH(QString, link);

    const CatalogEntry entry = SplitCatalogLine(line);

    QCOMPARE(entry.Description, description);
    QCOMPARE(entry.Link, link);
}

// An entry owns its texts: the line may change or go once it is split.
void TestCatalog::entryOutlivesItsLine()
{
    QString line = QString::fromLatin1("Qt=https://qt.io");
    const CatalogEntry entry = SplitCatalogLine(line);
    // Had the entry kept only a view into the line, it would now read sixteen x's, and after the
    // next calls memory the line no longer holds.
    line.fill(QLatin1Char('x'));
    line.clear();
    line.squeeze();

    QCOMPARE(entry.Description, QStringLiteral("Qt"));
    QCOMPARE(entry.Link, QStringLiteral("https://qt.io"));
}

void TestCatalog::entriesInOrder()
{
    const CatalogReplacement replacement(testCatalog(QStringLiteral("projects")));
    QVERIFY(replacement.isRegistered());
    TStringList strings;
    // One line is there beforehand: a load that appended would put the row {"", "replaced"} ahead
    // of the expected ones.
    loadText(strings, "replaced");

    LoadCatalogStrings(strings);

    QList<QStringList> rows;
    for (const QString &line : strings) {
        const CatalogEntry entry = SplitCatalogLine(line);
        rows.append({entry.Description, entry.Link});
    }
    QCOMPARE(rows, projectsCatalogRows);
}

// The entries are the project's to change; what the build must do is carry
// the catalogue file it was given, byte for byte.
void TestCatalog::shippedCatalogIsTheFile()
{
    QFile file(QStringLiteral(QUORVANE_CATALOG_FILE));
    // Opened without QIODevice::Text, so that line endings reach the comparison untranslated.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));

    QCOMPARE(embeddedCatalogBytes(), file.readAll());
}

void TestCatalog::missingResource()
{
    const CatalogReplacement noCatalogue;
    QVERIFY(noCatalogue.isRegistered());

    TStringList strings;
    loadText(strings, "kept");
    try {
        LoadCatalogStrings(strings);
        QFAIL("no error for a missing catalogue");
    } catch (const EResNotFound &error) {
        // The message has no full stop here; the one tst_catalogues.cpp expects in the message box
        // ends with one.
        QCOMPARE(error.Message(), QStringLiteral("Resource QUORVANE not found"));
    }
    // The failed load must leave the list as it was: clearing it before looking for the resource
    // would give 0 here.
    QCOMPARE(strings.Count(), 1);
}

#ifndef _WIN32
// Read in place, a compressed catalogue's bytes would be taken for its text.
void TestCatalog::compressedResource()
{
    const CatalogReplacement compressed(testCatalog(QStringLiteral("compressed")));
    QVERIFY(compressed.isRegistered());

    TStringList strings;
    try {
        LoadCatalogStrings(strings);
        QFAIL(qPrintable(QStringLiteral("read as %1 lines, the first \"%2\"")
                             .arg(strings.Count())
                             .arg(strings.Count() > 0 ? strings[0] : QString())));
    } catch (const EResNotFound &) {
        QFAIL("taken for a missing catalogue");
    } catch (const Exception &error) {
        QCOMPARE(error.Message(), QStringLiteral("Resource QUORVANE is compressed"));
    }
    // Nothing may be added before the compression is noticed.
    QCOMPARE(strings.Count(), 0);
}
#endif

// Needs only a QCoreApplication, since no window is made, unlike the window tests with their
// QTEST_MAIN.
QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
