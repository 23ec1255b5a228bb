// SPDX-License-Identifier: MIT
#include "vcl/TCustomMemoryStream.h"
#include "vcl/TStringList.h"
#include "vcl/TextDecoding.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// Checks how TStringList::LoadFromStream() turns bytes into lines: the encoding chosen by the
// byte-order mark, the line breaks, and the end of the text at a NUL. Fixed cases come from
// tables, while breaksAnywhereInALongText() compares random texts with a simple reader written out
// in the test. The Windows-1252 rows serve both platforms: elsewhere they go through
// LoadFromStream(), on Windows through decodeCodePage() with the code page named, so the machine's
// own setting does not matter there. One further Windows test covers the system's code page.
struct WindowsCodePageRow
{
    const char *name;
    // Must hold no CR, LF or NUL, because loadFromStream_data() expects each row to come out as
    // exactly one line.
    QByteArray bytes;
    QString text;
};

// Text without a byte-order mark in Windows-1252: 0x80..0x9F as that code
// page has them, its five unassigned bytes the controls of the same value.
QList<WindowsCodePageRow> windows1252Rows()
{
    QByteArray high;
    // The counter is an int because a signed char cannot hold 0x9F: the value would turn negative
    // and the condition would always be true.
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        high.append(char(byte));
    // In the first row the bytes C3 A4 would be a single letter in UTF-8. Without a mark each byte
    // stands for itself, giving U+00C3 and U+00A4.
    return {
        {"UTF-8 without mark is Windows-1252", QByteArray("\xC3\xA4"),
            QString::fromUtf8("\u00c3\u00a4")},
        {"bytes 0x80 to 0x9F", high,
            QString::fromUtf8("\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021"
                              "\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f"
                              "\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014"
                              "\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178")},
        {"bytes 0xA0 to 0xFF are Latin-1", QByteArray("\xA0\xE9\xFF"),
            QString::fromUtf8("\u00a0\u00e9\u00ff")},
    };
}

QStringList toStringList(const TStringList &strings)
{
    QStringList list;
    for (const QString &string : strings)
        list.append(string);
    return list;
}
} // namespace

class TestStringList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pattern matches any text, so every warning fails the test. Qt Test forgets such patterns
    // when a test function ends, so they are set again here each time.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void loadFromStream_data();
    void loadFromStream();
    void loadFromStreamStartsAtPosition();
    void loadFromStreamReplacesContent();
    void breaksAnywhereInALongText();
#ifdef _WIN32
    void ansiCodePage_data();
    void ansiCodePage();
    void withoutMarkTheSystemsCodePage();
#endif
};

void TestStringList::loadFromStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QString replacement(QChar(0xFFFD));

    QTest::newRow("empty text") << QByteArray() << QStringList {};
    QTest::newRow("one line, no break") << QByteArray("a=b") << QStringList {"a=b"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList {"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb") << QStringList {"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringList {"a", "b"};
    // Only CR followed by LF counts as one break. Here LF ends "a" and CR then ends an empty line.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList {"a", "", "b"};
    QTest::newRow("mixed breaks") << QByteArray("a\rb\nc\r\nd") << QStringList {"a", "b", "c", "d"};
    // A break ends a line rather than separating two, so nothing follows the last one. By the same
    // rule CR LF alone gives one empty line.
    QTest::newRow("trailing CR LF adds no line")
        << QByteArray("a\r\nb\r\n") << QStringList {"a", "b"};
    QTest::newRow("trailing lone CR adds no line") << QByteArray("a\r") << QStringList {"a"};
    QTest::newRow("two breaks give an empty line")
        << QByteArray("a\r\n\r\nb") << QStringList {"a", "", "b"};
    QTest::newRow("CR LF alone") << QByteArray("\r\n") << QStringList {""};
    QTest::newRow("breaks only") << QByteArray("\n\n\r") << QStringList {"", "", ""};
    QTest::newRow("blanks are kept") << QByteArray(" a = b ") << QStringList {" a = b "};
    // The length is passed because QByteArray would otherwise stop at the first NUL of the
    // literal, and the bytes after it would never reach the stream.
    QTest::newRow("NUL ends the text")
        << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList {"a", "b"};
    QTest::newRow("NUL first") << QByteArray("\0a", 2) << QStringList {};

    QTest::newRow("UTF-8 mark skipped") << QByteArray("\xEF\xBB\xBFN\xC3\xA4me=x")
                                        << QStringList {QString::fromUtf8("N\u00e4me=x")};
    QTest::newRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList {};
    // Only the first mark is skipped; the second is text and stays as U+FEFF. The literal is split
    // because "a" is a hex digit and would be read as part of the escape before it.
    QTest::newRow("UTF-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                    "a")
                                      << QStringList {QChar(0xFEFF) + QStringLiteral("a")};
    QTest::newRow("UTF-16 LE mark twice") << QByteArray("\xFF\xFE\xFF\xFE"
                                                        "a\0",
        6) << QStringList {QChar(0xFEFF) + QStringLiteral("a")};
    // C3 lacks its second byte and becomes one replacement character, while the "(" after it
    // survives. The sequence cut short at the end, E2 82, gives one replacement for each of its
    // two bytes.
    QTest::newRow("malformed UTF-8")
        << QByteArray("\xEF\xBB\xBF"
                      "a\xC3(b\xFF\r\n\xE2\x82")
        << QStringList {"a" + replacement + "(b" + replacement, replacement + replacement};

    QTest::newRow("UTF-16 LE mark skipped") << QByteArray("\xFF\xFE"
                                                          "a\0=\0\xE4\0\r\0\n\0b\0",
        14) << QStringList {QString::fromUtf8("a=\u00e4"), "b"};
    QTest::newRow("UTF-16 BE mark skipped") << QByteArray("\xFE\xFF\0a\0=\0\xE4\0\r\0\n\0b", 14)
                                            << QStringList {QString::fromUtf8("a=\u00e4"), "b"};
    // The units are D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    QTest::newRow("UTF-16 LE surrogate pair") << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6)
                                              << QStringList {QString::fromUtf8("\U0001F600")};
    // Five bytes are the mark, one whole unit for "a" and half a unit. The odd byte becomes a
    // replacement character instead of being dropped.
    QTest::newRow("UTF-16 odd byte count") << QByteArray("\xFF\xFE"
                                                         "a\0b",
        5) << QStringList {"a" + replacement};
    QTest::newRow("UTF-16 lone high surrogate") << QByteArray("\xFF\xFE\x3D\xD8"
                                                              "a\0",
        6) << QStringList {replacement + "a"};
    QTest::newRow("UTF-16 lone low surrogate at end")
        << QByteArray("\xFE\xFF\0a\xDE\x00", 6) << QStringList {"a" + replacement};
    // The text ends at a unit of zero, not at a zero byte: the high byte of "a" is zero as well
    // and must not end it.
    QTest::newRow("UTF-16 NUL ends the text") << QByteArray("\xFF\xFE"
                                                            "a\0\0\0b\0",
        8) << QStringList {"a"};
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << QStringList {};

#ifndef _WIN32
    // Without a mark, Windows-1252 where there is no ANSI code page.
    for (const WindowsCodePageRow &row : windows1252Rows())
        QTest::newRow(row.name) << row.bytes << QStringList {row.text};
#endif
}

void TestStringList::loadFromStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    TCustomMemoryStream stream(bytes);
    TStringList strings;
    strings.LoadFromStream(stream);

    QCOMPARE(toStringList(strings), lines);
    // The stream is read to its end even where a NUL ends the text early: for "NUL first" the
    // position must be 2 although no line results.
    QCOMPARE(stream.Position(), stream.Size());
}

void TestStringList::loadFromStreamStartsAtPosition()
{
    const QByteArray bytes("skipped\r\nkept");
    TCustomMemoryStream stream(bytes);
    // "skipped" and its CR LF take 9 bytes, so reading starts at the "k" of "kept".
    stream.setPosition(9);

    TStringList strings;
    strings.LoadFromStream(stream);

    QCOMPARE(strings.Count(), 1);
    QCOMPARE(strings[0], QStringLiteral("kept"));
}

void TestStringList::loadFromStreamReplacesContent()
{
    TStringList strings;
    const QByteArray before("old\r\nlines");
    TCustomMemoryStream first(before);
    strings.LoadFromStream(first);
    // Makes sure there is old content to replace; otherwise a load that appended would pass the
    // last check too.
    QCOMPARE(strings.Count(), 2);
    const QByteArray bytes("new");
    TCustomMemoryStream stream(bytes);

    strings.LoadFromStream(stream);

    QCOMPARE(toStringList(strings), QStringList {"new"});
}

void TestStringList::breaksAnywhereInALongText()
{
    // Breaks at every place, across the lengths the text is read in at once,
    // and a CR LF split between two of them: what the list makes of each text
    // must be what reading it a character at a time makes of it.
    QRandomGenerator random(20261213);
    // The generator's seed is fixed, so every run tries the same 2000 texts and a failure can be
    // repeated.
    for (int round = 0; round < 2000; ++round) {
        // The upper bound is exclusive: lengths run from 0 to 69, empty text included.
        QByteArray bytes(random.bounded(0, 70), 'a');
        for (char &byte : bytes) {
            // 0 gives CR, 1 gives LF and 2 to 5 give "c" to "f", so about a third of the bytes are
            // breaks and CR LF pairs turn up often.
            const int pick = random.bounded(6);
            byte = pick == 0 ? '\r' : pick == 1 ? '\n' : char('a' + pick);
        }
        QStringList expected;
        QString line;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                expected.append(std::exchange(line, QString()));
                // Steps over the LF of a pair so that it does not end a second line. In "a\r\nb"
                // the CR is at 1, i becomes 2 here, and the loop moves on to "b" at 3.
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
            } else {
                line.append(QLatin1Char(bytes[i]));
            }
        }
        // Text after the last break is a line only if there is some, matching the table's rule for
        // trailing breaks.
        if (!line.isEmpty())
            expected.append(line);

        TCustomMemoryStream stream(bytes);
        TStringList strings;
        strings.LoadFromStream(stream);
        // Percent-encoding makes the breaks readable in the failure message, CR as %0D and LF as
        // %0A.
        QVERIFY2(toStringList(strings) == expected, bytes.toPercentEncoding().constData());
    }
}

#ifdef _WIN32
void TestStringList::ansiCodePage_data()
{
    // The values in the rows carry a u suffix because Qt Test requires the streamed type to match
    // the column's type exactly.
    QTest::addColumn<uint>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The code page is the test's, not the machine's: these hold on any Windows.
    for (const WindowsCodePageRow &row : windows1252Rows())
        QTest::addRow("1252, %s", row.name) << 1252u << row.bytes << row.text;
    QTest::newRow("1251, Cyrillic") << 1251u << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")
                                    << QString::fromUtf8("\u041f\u0440\u0438\u0432\u0435\u0442");
    QTest::newRow("1253, Greek") << 1253u << QByteArray("\xE3\xE5\xE9\xDC")
                                 << QString::fromUtf8("\u03b3\u03b5\u03b9\u03ac");
    QTest::newRow("874, Thai") << 874u << QByteArray("\xA1\xD2")
                               << QString::fromUtf8("\u0e01\u0e32");
    // The second byte of the last pair, 0x7B, is "{" in ASCII, so the bytes must be decoded in
    // pairs: 93 FA and 96 7B give one character each.
    QTest::newRow("932, Japanese double bytes")
        << 932u << QByteArray("Qt=\x93\xFA\x96\x7B") << QString::fromUtf8("Qt=\u65e5\u672c");
    QTest::newRow("936, Chinese double bytes")
        << 936u << QByteArray("\xD6\xD0\xCE\xC4") << QString::fromUtf8("\u4e2d\u6587");
    // C3 A4 is one letter here, while the same bytes under 1252 are two characters.
    QTest::newRow("65001, UTF-8 as the system's code page")
        << 65001u << QByteArray("\xC3\xA4=\xE2\x82\xAC") << QString::fromUtf8("\u00e4=\u20ac");
    QTest::newRow("ASCII in every code page")
        << 932u << QByteArray("a=\\b") << QStringLiteral("a=\\b");
}

void TestStringList::ansiCodePage()
{
    QFETCH(uint, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(decodeCodePage(bytes, codePage), text);
}

void TestStringList::withoutMarkTheSystemsCodePage()
{
    // The tests run under wine in an English locale, whose ANSI code page is
    // Windows-1252: there 0x80 is the euro sign, where Latin-1 has a control.
    QCOMPARE(GetACP(), 1252u);
    const QByteArray bytes("a=\xC4\xE9\x80\r\nb\0ignored");
    TCustomMemoryStream stream(bytes);
    TStringList strings;
    strings.LoadFromStream(stream);

    // The parentheses around the braces keep the preprocessor from taking the comma in the list as
    // one between macro arguments.
    QCOMPARE(toStringList(strings), QStringList({QString::fromUtf8("a=\u00c4\u00e9\u20ac"), "b"}));
}
#endif

QTEST_GUILESS_MAIN(TestStringList)
#include "tst_stringlist.moc"
