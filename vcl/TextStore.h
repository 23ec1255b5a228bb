// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// A text whose characters a TextStore takes as they lie, without a copy, for
// as long as the OfferedText lives: a list filled from the lines of a decoded
// catalogue then keeps that one text instead of a copy of each line. The store
// holds a reference of its own to the text (QString's, implicitly shared), so
// what it took stays valid after the offer ends or the text changes. The text
// must own its characters (not be made by QString::fromRawData).
class OfferedText
{
public:
    explicit OfferedText(const QString &text);
    ~OfferedText();
    OfferedText(const OfferedText &) = delete;
    OfferedText &operator=(const OfferedText &) = delete;

    // The offered text that holds every character of the view, or null.
    static const QString *containing(QStringView view);

private:
    const QString *text;
};

// The texts of many records (a list's items). A record is a count and, for
// each of its texts, its length and where its characters are: in an offered
// text, or in the store's own blocks of characters, where a text from
// elsewhere is copied. Records and characters each live in blocks of their
// own, one allocation for many instead of one a record; blocks never move.
//
// A record is the address of its count, or null while it has no text.
// It stays where it is until a text is added to it where it cannot grow in
// place (it is not the last record), which hands back its new address, or
// until the store is compacted.
class TextStore
{
public:
    // Some 2,300 records of two texts a block (fourteen characters each), or
    // the characters of some 700 catalogue lines.
    static constexpr qsizetype blockSize = 32 * 1024;

    TextStore();
    ~TextStore();
    TextStore(const TextStore &) = delete;
    TextStore &operator=(const TextStore &) = delete;

    static int count(const char16_t *record) { return record ? int(readNumber(record)) : 0; }
    // Text number of the record, or an empty text past its last.
    static QStringView text(const char16_t *record, int number)
    {
        return number >= 0 && number < count(record) ? entry(record, number) : QStringView();
    }

    // Replaces text number of the record, or adds it at the end with empty
    // texts before it where there are none; gives the record's address after.
    [[nodiscard]] char16_t *setText(char16_t *record, int number, QStringView value)
    {
        // How a list is filled: each text in turn added to the record written
        // last, from the text kept last. Seen whole by the compiler where the
        // list calls it, that step takes a few instructions a text.
        if (number == count(record) && !kept.empty() && within(value, kept.back())) {
            const qsizetype added = entrySize + (record ? 0 : countSize);
            if (added <= records.room && (!record || record + recordSize(number) == records.end)) {
                if (!record)
                    record = records.end;
                records.end += added;
                records.room -= added;
                written += added;
                setEntry(record, number, value);
                writeNumber(record, quint32(number + 1));
                return record;
            }
        }
        return setTextElsewhere(record, number, value);
    }

    // Whether what replaced texts and moved records left behind takes up more
    // of the store than what is live, and more than two blocks' worth: then
    // compact() is due, lest records that change again and again leave the
    // store ever larger.
    bool wantsCompacting() const { return unused > 2 * blockSize && unused > written - unused; }
    // Copies each live record, which visit hands to the function it is given
    // as a reference to the record's address, and its own characters into new
    // blocks, frees the old ones, and lets go of the offered texts no record
    // refers to any more.
    template<typename Visit>
    void compact(Visit &&visit)
    {
        const Blocks old = restart();
        visit([this, &old](char16_t *&record) { record = copy(record, old.kept); });
    }

    // Whether every character of the view lies in the text.
    static bool within(QStringView view, const QString &text)
    {
        const std::less_equal<const char16_t *> notAfter;
        const auto *begin = reinterpret_cast<const char16_t *>(text.constData());
        return notAfter(begin, view.utf16())
            && notAfter(view.utf16() + view.size(), begin + text.size());
    }

    void clear();
    // How many blocks the store holds, and how many offered texts it keeps.
    int blockCount() const;
    int keptTextCount() const { return int(kept.size()); }

private:
    struct Arena
    {
        std::vector<std::unique_ptr<char16_t[]>> blocks;
        char16_t *end = nullptr;
        qsizetype room = 0;
        char16_t *allocate(qsizetype size);
        // Makes room for size more characters right after at when at is the
        // arena's end; false when there is no room there.
        bool grow(const char16_t *at, qsizetype size);
    };
    struct Blocks
    {
        Arena records;
        Arena characters;
        std::vector<QString> kept;
    };

    // A record's count takes two characters; each of its texts, a length in
    // two and the address of its characters in four.
    static constexpr qsizetype countSize = 2;
    static constexpr qsizetype entrySize = 6;
    static_assert(sizeof(const char16_t *) <= 4 * sizeof(char16_t));

    static qsizetype recordSize(int texts) { return countSize + entrySize * texts; }
    static quint32 readNumber(const char16_t *at) { return quint32(at[0]) | quint32(at[1]) << 16; }
    static void writeNumber(char16_t *at, quint32 value)
    {
        at[0] = char16_t(value & 0xffff);
        at[1] = char16_t(value >> 16);
    }
    static QStringView entry(const char16_t *record, int number)
    {
        const char16_t *at = record + recordSize(number);
        const char16_t *characters;
        std::memcpy(&characters, at + 2, sizeof characters);
        return QStringView(characters, qsizetype(readNumber(at)));
    }
    static void setEntry(char16_t *record, int number, QStringView text)
    {
        char16_t *at = record + recordSize(number);
        writeNumber(at, quint32(text.size()));
        const char16_t *characters = text.utf16();
        std::memcpy(at + 2, &characters, sizeof characters);
    }
    char16_t *setTextElsewhere(char16_t *record, int number, QStringView value);
    // Where the characters of value are to stay: in an offered text, which the
    // store then keeps, or copied into its own blocks.
    QStringView place(QStringView value);
    bool owns(QStringView text) const;
    void release(QStringView text);
    char16_t *copy(const char16_t *record, const std::vector<QString> &keptBefore);
    Blocks restart();

    Arena records;
    Arena characters;
    std::vector<QString> kept;
    // Characters handed out since the store was last started afresh, and how
    // many of them were left behind.
    qsizetype written = 0;
    qsizetype unused = 0;
};
