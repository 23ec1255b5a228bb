// SPDX-License-Identifier: MIT
#include "vcl/TextStore.h"

#include <QTest>

#include <vector>

namespace {

// One change to a record: text number set to a value.
struct Write
{
    int number;
    QString value;
};

// What the record holds, read back text by text.
QStringList readBack(const char16_t *record)
{
    QStringList texts;
    for (int number = 0; number < TextStore::count(record); ++number)
        texts.append(TextStore::text(record, number).toString());
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(QList<Write>)

class TestTextStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesReadBack_data();
    void writesReadBack();
    void recordGrowsInPlaceAtTheEnd();
    void anEarlierRecordMovesWithItsTexts();
    void compactingReclaimsReplacedTexts();
};

void TestTextStore::writesReadBack_data()
{
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QStringList>("expected");

    const QString big(40 * 1024, u'x');
    QTest::newRow("caption") << QList<Write> {{0, QStringLiteral("CPython")}}
                             << QStringList {QStringLiteral("CPython")};
    QTest::newRow("caption and link")
        << QList<Write> {{0, QStringLiteral("CPython")}, {1, QStringLiteral("https://x")}}
        << QStringList {QStringLiteral("CPython"), QStringLiteral("https://x")};
    QTest::newRow("texts skipped are empty")
        << QList<Write> {{2, QStringLiteral("third")}}
        << QStringList {QString(), QString(), QStringLiteral("third")};
    QTest::newRow("same length in place") << QList<Write> {{0, QStringLiteral("abc")},
        {1, QStringLiteral("def")},
        {0, QStringLiteral("xyz")}} << QStringList {QStringLiteral("xyz"), QStringLiteral("def")};
    QTest::newRow("shorter and longer")
        << QList<Write> {{0, QStringLiteral("abc")}, {1, QStringLiteral("def")},
               {2, QStringLiteral("ghi")}, {1, QString()}, {0, QStringLiteral("abcdefgh")}}
        << QStringList {QStringLiteral("abcdefgh"), QString(), QStringLiteral("ghi")};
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
    for (const Write &write : writes)
        record = store.setText(record, write.number, write.value);
    char16_t *after = store.setText(nullptr, 0, u"after");
    record = store.setText(record, 0, expected.constFirst());

    QCOMPARE(readBack(record), expected);
    QCOMPARE(TextStore::text(record, int(expected.size())), QStringView());
    QCOMPARE(readBack(before), QStringList {QStringLiteral("before")});
    QCOMPARE(readBack(after), QStringList {QStringLiteral("after")});
    QCOMPARE(TextStore::count(nullptr), 0);
}

void TestTextStore::recordGrowsInPlaceAtTheEnd()
{
    TextStore store;
    char16_t *record = store.setText(nullptr, 0, u"Linux kernel");
    char16_t *const first = record;
    record = store.setText(record, 1, u"https://github.com/torvalds/linux");
    QCOMPARE(record, first);
    QCOMPARE(store.blockCount(), 1);
}

void TestTextStore::anEarlierRecordMovesWithItsTexts()
{
    TextStore store;
    char16_t *first = store.setText(nullptr, 0, u"first");
    char16_t *second = store.setText(nullptr, 0, u"second");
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
    const auto expected = [](size_t record, int round) {
        return QString(int(record % 7) + round % 5 + 1, QChar(u'a' + round % 26));
    };
    bool compacted = false;
    for (int round = 0; round < 200; ++round) {
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = store.setText(records[i], 0, expected(i, round));
        if (store.wantsCompacting()) {
            compacted = true;
            store.compact([&records](const auto &keep) {
                for (char16_t *&record : records)
                    keep(record);
            });
        }
        QVERIFY2(store.blockCount() <= 4, qPrintable(QString::number(store.blockCount())));
    }
    QVERIFY(compacted);
    QVERIFY(!store.wantsCompacting());
    for (size_t i = 0; i < records.size(); ++i)
        QCOMPARE(TextStore::text(records[i], 0), expected(i, 199));
}

QTEST_APPLESS_MAIN(TestTextStore)
#include "tst_textstore.moc"
