// SPDX-License-Identifier: MIT
#include "vcl/TCustomMemoryStream.h"
#include "vcl/TStringList.h"

#include <QTest>

namespace {
QStringList toStringList(const TStringList &strings)
{
    QStringList list;
    for (const QStringView string : strings)
        list.append(string.toString());
    return list;
}
} // namespace

class TestStringList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadFromStream_data();
    void loadFromStream();
    void loadFromStreamStartsAtPosition();
    void loadFromStreamReplacesContent();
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
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList {"a", "", "b"};
    QTest::newRow("mixed breaks") << QByteArray("a\rb\nc\r\nd") << QStringList {"a", "b", "c", "d"};
    QTest::newRow("trailing CR LF adds no line")
        << QByteArray("a\r\nb\r\n") << QStringList {"a", "b"};
    QTest::newRow("trailing lone CR adds no line") << QByteArray("a\r") << QStringList {"a"};
    QTest::newRow("two breaks give an empty line")
        << QByteArray("a\r\n\r\nb") << QStringList {"a", "", "b"};
    QTest::newRow("CR LF alone") << QByteArray("\r\n") << QStringList {""};
    QTest::newRow("breaks only") << QByteArray("\n\n\r") << QStringList {"", "", ""};
    QTest::newRow("blanks are kept") << QByteArray(" a = b ") << QStringList {" a = b "};
    QTest::newRow("NUL ends the text")
        << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList {"a", "b"};
    QTest::newRow("NUL first") << QByteArray("\0a", 2) << QStringList {};

    QTest::newRow("UTF-8 mark skipped") << QByteArray("\xEF\xBB\xBFN\xC3\xA4me=x")
                                        << QStringList {QString::fromUtf8("N\u00e4me=x")};
    QTest::newRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList {};
    QTest::newRow("UTF-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                    "a")
                                      << QStringList {QChar(0xFEFF) + QStringLiteral("a")};
    QTest::newRow("UTF-16 LE mark twice") << QByteArray("\xFF\xFE\xFF\xFE"
                                                        "a\0",
        6) << QStringList {QChar(0xFEFF) + QStringLiteral("a")};
    QTest::newRow("malformed UTF-8")
        << QByteArray("\xEF\xBB\xBF"
                      "a\xC3(b\xFF\r\n\xE2\x82")
        << QStringList {"a" + replacement + "(b" + replacement, replacement + replacement};
    QTest::newRow("UTF-8 without mark is Windows-1252")
        << QByteArray("\xC3\xA4") << QStringList {QString::fromUtf8("\u00c3\u00a4")};

    QTest::newRow("UTF-16 LE mark skipped") << QByteArray("\xFF\xFE"
                                                          "a\0=\0\xE4\0\r\0\n\0b\0",
        14) << QStringList {QString::fromUtf8("a=\u00e4"), "b"};
    QTest::newRow("UTF-16 BE mark skipped") << QByteArray("\xFE\xFF\0a\0=\0\xE4\0\r\0\n\0b", 14)
                                            << QStringList {QString::fromUtf8("a=\u00e4"), "b"};
    QTest::newRow("UTF-16 LE surrogate pair") << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6)
                                              << QStringList {QString::fromUtf8("\U0001F600")};
    QTest::newRow("UTF-16 odd byte count") << QByteArray("\xFF\xFE"
                                                         "a\0b",
        5) << QStringList {"a" + replacement};
    QTest::newRow("UTF-16 lone high surrogate") << QByteArray("\xFF\xFE\x3D\xD8"
                                                              "a\0",
        6) << QStringList {replacement + "a"};
    QTest::newRow("UTF-16 lone low surrogate at end")
        << QByteArray("\xFE\xFF\0a\xDE\x00", 6) << QStringList {"a" + replacement};
    QTest::newRow("UTF-16 NUL ends the text") << QByteArray("\xFF\xFE"
                                                            "a\0\0\0b\0",
        8) << QStringList {"a"};
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << QStringList {};

    // Windows-1252 for 0x80..0x9F; the five unassigned bytes stay the controls
    // of the same value.
    QByteArray high;
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        high.append(char(byte));
    QTest::newRow("bytes 0x80 to 0x9F")
        << high
        << QStringList {QString::fromUtf8("\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021"
                                          "\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f"
                                          "\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014"
                                          "\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178")};
    QTest::newRow("bytes 0xA0 to 0xFF are Latin-1")
        << QByteArray("\xA0\xE9\xFF") << QStringList {QString::fromUtf8("\u00a0\u00e9\u00ff")};
}

void TestStringList::loadFromStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    TCustomMemoryStream stream(bytes);
    TStringList strings;
    strings.LoadFromStream(stream);

    QCOMPARE(toStringList(strings), lines);
    QCOMPARE(stream.Position(), stream.Size());
}

void TestStringList::loadFromStreamStartsAtPosition()
{
    const QByteArray bytes("skipped\r\nkept");
    TCustomMemoryStream stream(bytes);
    stream.setPosition(9);

    TStringList strings;
    strings.LoadFromStream(stream);

    QCOMPARE(strings.Count(), 1);
    QCOMPARE(strings[0].toString(), QStringLiteral("kept"));
}

void TestStringList::loadFromStreamReplacesContent()
{
    TStringList strings;
    strings.Add(QStringLiteral("old"));
    const QByteArray bytes("new");
    TCustomMemoryStream stream(bytes);

    strings.LoadFromStream(stream);

    QCOMPARE(toStringList(strings), QStringList {"new"});
}

QTEST_GUILESS_MAIN(TestStringList)
#include "tst_stringlist.moc"
