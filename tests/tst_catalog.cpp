// SPDX-License-Identifier: MIT
#include "CatalogReplacement.h"
#include "ui/CatalogEntry.h"
#include "ui/Unit1.h"
#include "vcl/Exception.h"
#include "vcl/TResourceStream.h"
#include "vcl/TStringList.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The catalogue this build ships, in order.
const QList<CatalogEntry> shippedEntries = {
    {"Linux kernel", "https://github.com/torvalds/linux"},
    {"CPython", "https://github.com/python/cpython"},
    {"Node.js", "https://github.com/nodejs/node"},
    {"PostgreSQL", "https://git.postgresql.org/gitweb/?p=postgresql.git"},
    {"Kubernetes", "https://github.com/kubernetes/kubernetes"},
    {"TensorFlow", "https://github.com/tensorflow/tensorflow"},
    {"Django", "https://github.com/django/django"},
    {"Rails", "https://github.com/rails/rails"},
    {"Redis", "https://github.com/redis/redis"},
    {"SQLite", "https://github.com/sqlite/sqlite"},
    {"Blender", "https://projects.blender.org/blender/blender"},
    {"FFmpeg", "https://github.com/FFmpeg/FFmpeg"},
    {"Inkscape", "https://gitlab.com/inkscape/inkscape"},
    {"VSCode", "https://github.com/microsoft/vscode"},
    {"React", "https://github.com/facebook/react"},
    {"Vue.js", "https://github.com/vuejs/core"},
    {"Angular", "https://github.com/angular/angular"},
    {"TypeScript", "https://github.com/microsoft/TypeScript"},
    {"Kotlin", "https://github.com/JetBrains/kotlin"},
    {"Electron", "https://github.com/electron/electron"},
    {"Flutter", "https://github.com/flutter/flutter"},
    {"Ansible", "https://github.com/ansible/ansible"},
    {"OpenSSL", "https://github.com/openssl/openssl"},
    {"NumPy", "https://github.com/numpy/numpy"},
    {"scikit-learn", "https://github.com/scikit-learn/scikit-learn"},
    {"Godot", "https://github.com/godotengine/godot"},
    {"KeePassXC", "https://github.com/keepassxreboot/keepassxc"},
    {"LibreOffice", "https://github.com/LibreOffice/core"},
};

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
    void splitLine_data();
    void splitLine();

    void shippedEntriesInOrder();
    void shippedBytes();
    void shippedDescriptions();
    void shippedLinks();

    void missingResource();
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

void TestCatalog::shippedEntriesInOrder()
{
#ifndef QUORVANE_SHIPPED_CATALOG
    QSKIP("built with a catalogue of its own");
#endif
    TStringList strings;
    strings.Add(QStringLiteral("replaced"));
    LoadCatalogStrings(strings);

    QCOMPARE(strings.Count(), shippedEntries.size());
    for (int i = 0; i < strings.Count(); ++i) {
        const CatalogEntry entry = SplitCatalogLine(strings[i]);
        QCOMPARE(entry.Description, shippedEntries[i].Description);
        QCOMPARE(entry.Link, shippedEntries[i].Link);
    }
}

void TestCatalog::shippedBytes()
{
#ifndef QUORVANE_SHIPPED_CATALOG
    QSKIP("built with a catalogue of its own");
#endif
    const QByteArray bytes = embeddedCatalogBytes();

    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.endsWith('\n') && !bytes.endsWith('\r'));
    for (const char byte : bytes)
        QVERIFY2((uchar(byte) >= 0x20 && uchar(byte) < 0x7F) || byte == '\r' || byte == '\n',
            qPrintable(QStringLiteral("byte 0x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'))));
    // Every break is CR LF: no lone CR, no lone LF.
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.split('\n').size(), 28);
}

void TestCatalog::shippedDescriptions()
{
#ifndef QUORVANE_SHIPPED_CATALOG
    QSKIP("built with a catalogue of its own");
#endif
    TStringList strings;
    LoadCatalogStrings(strings);

    static const QRegularExpression shape(QStringLiteral("^[A-Za-z. -]{5,23}$"));
    QSet<QString> seen;
    int withBlank = 0;
    for (const QStringView line : strings) {
        const QString description = SplitCatalogLine(line).Description;
        QVERIFY2(shape.match(description).hasMatch(), qPrintable(description));
        QVERIFY2(!seen.contains(description), qPrintable(description));
        seen.insert(description);
        withBlank += description.contains(QLatin1Char(' '));
    }
    QCOMPARE(withBlank, 1);
}

void TestCatalog::shippedLinks()
{
#ifndef QUORVANE_SHIPPED_CATALOG
    QSKIP("built with a catalogue of its own");
#endif
    TStringList strings;
    LoadCatalogStrings(strings);

    int withSignInQuery = 0;
    for (const QStringView line : strings) {
        const QString link = SplitCatalogLine(line).Link;
        const QUrl url(link, QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
                && url.path().count(QLatin1Char('/')) >= 2,
            qPrintable(link));
        withSignInQuery += url.query().contains(QLatin1Char('='));
    }
    QCOMPARE(withSignInQuery, 1);
}

void TestCatalog::missingResource()
{
    const CatalogReplacement noCatalogue;
    QVERIFY(noCatalogue.isRegistered());

    TStringList strings;
    strings.Add(QStringLiteral("kept"));
    try {
        LoadCatalogStrings(strings);
        QFAIL("no error for a missing catalogue");
    } catch (const EResNotFound &error) {
        QCOMPARE(error.Message(), QStringLiteral("Resource QUORVANE not found"));
    }
    QCOMPARE(strings.Count(), 1);
}

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
