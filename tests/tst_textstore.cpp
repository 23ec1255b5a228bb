// SPDX-License-Identifier: MIT
#include "vcl/TCustomMemoryStream.h"
#include "vcl/TStringList.h"
#include "vcl/TextStore.h"

#include <QTest>

#include <functional>
#include <vector>

namespace {

// One change to a record: text number set to a value.
struct Write
{
    // Numbers count from 0 and may run ahead of the record, as the row that writes number 2 first
    // does.
    int number;
    QString value;
};

// What the record holds, read back text by text.
QStringList readBack(const char16_t *record)
{
    // A null record gives an empty list, since its count is 0. toString() copies the characters,
    // so the list stays valid when a later write moves the record.
    QStringList texts;
    for (int number = 0; number < TextStore::count(record); ++number)
        texts.append(TextStore::text(record, number).toString());
    return texts;
}

// Whether the view's characters lie in those of the text, where no copy was
// made of them.
bool liesIn(QStringView view, const QString &text)
{
    // The addresses may belong to unrelated strings, for which the built-in <= promises no order;
    // std::less_equal does. An empty view is refused, as its address says nothing about where a
    // text lies. For seven characters from the start of a text of 40, the start equals the text's
    // start and the end, 7, is not past 40.
    const QStringView whole(text);
    return !view.isEmpty() && std::less_equal<>()(whole.utf16(), view.utf16())
        && std::less_equal<>()(view.utf16() + view.size(), whole.utf16() + whole.size());
}

} // namespace

// Lets a list of writes be a column of test data. It stands outside the unnamed namespace because
// the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(QList<Write>)

class TestTextStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with writesReadBack by the _data suffix and runs that test once for each
    // row.
    void writesReadBack_data();
    void writesReadBack();
    void recordGrowsInPlaceAtTheEnd();
    void anEarlierRecordMovesWithItsTexts();
    void compactingReclaimsReplacedTexts();
    void offeredTextIsTakenAsItLies();
    void linesOfAStringListAreOffered();
    void compactingLetsGoOfTextsNoLongerUsed();
};

void TestTextStore::writesReadBack_data()
{
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QStringList>("expected");

    // 40960 UTF-16 units, which is 81920 bytes.
    const QString big(40 * 1024, u'x');
    QTest::newRow("caption") << QList<Write> {{0, QStringLiteral("CPython")}}
                             << QStringList {QStringLiteral("CPython")};
    QTest::newRow("caption and link")
        << QList<Write> {{0, QStringLiteral("CPython")}, {1, QStringLiteral("https://x")}}
        << QStringList {QStringLiteral("CPython"), QStringLiteral("https://x")};
    // Writing number 2 to a null record makes three texts, of which 0 and 1 read as empty.
    QTest::newRow("texts skipped are empty")
        << QList<Write> {{2, QStringLiteral("third")}}
        << QStringList {QString(), QString(), QStringLiteral("third")};
    QTest::newRow("same length in place") << QList<Write> {{0, QStringLiteral("abc")},
        {1, QStringLiteral("def")},
        {0, QStringLiteral("xyz")}} << QStringList {QStringLiteral("xyz"), QStringLiteral("def")};
    // Text 1 shrinks from three characters to none, then text 0 grows from three to eight. "ghi"
    // must stay number 2 through both changes.
    QTest::newRow("shorter and longer")
        << QList<Write> {{0, QStringLiteral("abc")}, {1, QStringLiteral("def")},
               {2, QStringLiteral("ghi")}, {1, QString()}, {0, QStringLiteral("abcdefgh")}}
        << QStringList {QStringLiteral("abcdefgh"), QString(), QStringLiteral("ghi")};
    // The emoji takes two UTF-16 units, so this text is five units long, not four.
    QTest::newRow("characters beyond the first plane")
        << QList<Write> {{0, QString::fromUtf8("\U0001F600 ok")}}
        << QStringList {QString::fromUtf8("\U0001F600 ok")};
    QTest::newRow("longer than a block") << QList<Write> {{0, QStringLiteral("a")}, {1, big},
        {2, QStringLiteral("b")}} << QStringList {QStringLiteral("a"), big, QStringLiteral("b")};
}

void TestTextStore::writesReadBack()
{
    QFETCH(QList<Write>, writes);
    QFETCH(QStringList, expected);

    TextStore store;
    // A neighbour on each side, which no write may touch.
    char16_t *before = store.setText(nullptr, 0, u"before");
    char16_t *record = nullptr;
    // setText may move the record, so each call goes on from the pointer the last one returned.
    for (const Write &write : writes)
        record = store.setText(record, write.number, write.value);
    char16_t *after = store.setText(nullptr, 0, u"after");
    // Text 0 is set to the value it already has, now that another record lies behind this one;
    // nothing may change.
    record = store.setText(record, 0, expected.constFirst());

    QCOMPARE(readBack(record), expected);
    // A number one past the last text reads as empty.
    QCOMPARE(TextStore::text(record, int(expected.size())), QStringView());
    QCOMPARE(readBack(before), QStringList {QStringLiteral("before")});
    QCOMPARE(readBack(after), QStringList {QStringLiteral("after")});
    QCOMPARE(TextStore::count(nullptr), 0);
}

void TestTextStore::recordGrowsInPlaceAtTheEnd()
{
    TextStore store;
    char16_t *record = store.setText(nullptr, 0, u"Linux kernel");
    // Kept only to compare addresses. Nothing has been stored behind the record, so the second
    // text can be added without moving it.
    char16_t *const first = record;
    record = store.setText(record, 1, u"https://github.com/torvalds/linux");
    QCOMPARE(record, first);
}

void TestTextStore::anEarlierRecordMovesWithItsTexts()
{
    TextStore store;
    char16_t *first = store.setText(nullptr, 0, u"first");
    char16_t *second = store.setText(nullptr, 0, u"second");
    // The old address is compared and never read through, as the record has left it once the link
    // is added.
    char16_t *const firstWas = first;
    first = store.setText(first, 1, u"link");
    QVERIFY(first != firstWas);
    QCOMPARE(readBack(first), (QStringList {QStringLiteral("first"), QStringLiteral("link")}));
    QCOMPARE(readBack(second), QStringList {QStringLiteral("second")});
}

void TestTextStore::compactingReclaimsReplacedTexts()
{
    // Records whose texts change length again and again, as texts set from
    // code would: each change writes the record anew.
    TextStore store;
    std::vector<char16_t *> records(1000, nullptr);
    // Record 6 in round 4 gets 6 + 4 + 1 = 11 letters "e". The length goes up by one from round to
    // round, or down by four when round % 5 wraps, so no write finds a text of the same length.
    const auto expected = [](size_t record, int round) {
        return QString(int(record % 7) + round % 5 + 1, QChar(u'a' + round % 26));
    };
    bool compacted = false;
    for (int round = 0; round < 200; ++round) {
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = store.setText(records[i], 0, expected(i, round));
        if (store.wantsCompacting()) {
            compacted = true;
            // The loop variable is a reference to the vector's element, so keep can renew the
            // pointer there; a copy would leave the old address in records.
            store.compact([&records](const auto &keep) {
                for (char16_t *&record : records)
                    keep(record);
            });
        }
        // Checked in each round, as 200000 texts are written in all while only 1000 are in use at
        // a time.
        QVERIFY2(store.blockCount() <= 4, qPrintable(QString::number(store.blockCount())));
    }
    // Without this the test would also pass if compacting never came due.
    QVERIFY(compacted);
    QVERIFY(!store.wantsCompacting());
    for (size_t i = 0; i < records.size(); ++i)
        QCOMPARE(TextStore::text(records[i], 0), expected(i, 199));
}

void TestTextStore::offeredTextIsTakenAsItLies()
{
    TextStore store;
    QString text = QStringLiteral("CPython=https://github.com/python/cpython");
    char16_t *record = nullptr;
    {
        // The offer lasts to the end of this block. The first 7 characters are "CPython"; the
        // second text starts at 8 to skip the "=" at 7.
        const OfferedText offer(text);
        record = store.setText(record, 0, QStringView(text).first(7));
        record = store.setText(record, 1, QStringView(text).sliced(8));
        // A text that only begins in the offered one is copied.
        record = store.setText(record, 2, QStringView(u"elsewhere"));
    }
    // Asked before text is changed below, since liesIn compares with where text lies now.
    QVERIFY(liesIn(TextStore::text(record, 0), text));
    QVERIFY(liesIn(TextStore::text(record, 1), text));
    // Two texts lie in the offered string, yet it is kept once.
    QCOMPARE(store.keptTextCount(), 1);
    QVERIFY(!liesIn(TextStore::text(record, 2), text));

    // The owner changes and drops its text: the store's stays as it was.
    text[0] = u'X';
    text.clear();
    QCOMPARE(readBack(record),
        (QStringList {QStringLiteral("CPython"),
            QStringLiteral("https://github.com/python/cpython"), QStringLiteral("elsewhere")}));

    // Once the offer has ended, a text is copied.
    const QString later = QStringLiteral("later");
    record = store.setText(record, 0, later);
    QVERIFY(!liesIn(TextStore::text(record, 0), later));
    QCOMPARE(TextStore::text(record, 0), later);
}

void TestTextStore::linesOfAStringListAreOffered()
{
    TextStore store;
    std::vector<char16_t *> records;
    {
        // Bytes, stream and lines all end with this block, while the records are read after it.
        const QByteArray bytes("Linux kernel=https://github.com/torvalds/linux\r\n"
                               "CPython=https://github.com/python/cpython\r\n");
        TCustomMemoryStream stream(bytes);
        TStringList lines;
        lines.LoadFromStream(stream);
        for (const QStringView line : lines)
            records.push_back(store.setText(nullptr, 0, line));
    }
    // Both lines lie in one kept string; had they been copied, the count would be 0.
    QCOMPARE(store.keptTextCount(), 1);
    QCOMPARE(TextStore::text(records[0], 0), u"Linux kernel=https://github.com/torvalds/linux");
    QCOMPARE(TextStore::text(records[1], 0), u"CPython=https://github.com/python/cpython");
}

void TestTextStore::compactingLetsGoOfTextsNoLongerUsed()
{
    TextStore store;
    const QString first = QStringLiteral("first text");
    const QString second = QStringLiteral("second text");
    std::vector<char16_t *> records(2, nullptr);
    {
        // Both offers are in force at once, and each text must be found in its own.
        const OfferedText offerFirst(first);
        const OfferedText offerSecond(second);
        records[0] = store.setText(records[0], 0, first);
        records[1] = store.setText(records[1], 0, second);
    }
    QCOMPARE(store.keptTextCount(), 2);
    // The first record's text replaced by one of its own, often enough that
    // compacting is due.
    for (int round = 0; !store.wantsCompacting(); ++round) {
        // Ends the test with a failure, not an endless loop, should compacting never come due.
        QVERIFY(round < 100000);
        // Lengths run 1, 2, 3 and round again, so each write changes the length.
        records[0] = store.setText(records[0], 0, QString(round % 3 + 1, u'x'));
    }
    store.compact([&records](const auto &keep) {
        for (char16_t *&record : records)
            keep(record);
    });
    // No record uses the first string any more, so only the second is still kept.
    QCOMPARE(store.keptTextCount(), 1);
    // Compacting leaves the second text's characters where they lay and does not copy them.
    QVERIFY(liesIn(TextStore::text(records[1], 0), second));
    QCOMPARE(TextStore::text(records[0], 0).size(), 1);
}

// Runs without an application object, as nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestTextStore)
#include "tst_textstore.moc"
