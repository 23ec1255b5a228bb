// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

#include <memory>
#include <vector>

// The texts of many records (a list's items), each record's texts kept
// together: how many texts, then each one's length and characters. Records
// live in blocks of 32,768 characters, some 700 catalogue entries, one
// allocation for many instead of one a record, with no bookkeeping of its own
// in between.
//
// A record is the address of its first character, or null while it has no
// text. It stays where it is until the record is written anew (a text
// replaced by one of another length, or added where the record cannot grow in
// place), which hands back its new address, or until the store is compacted.
class TextStore
{
public:
    static int count(const char16_t *record);
    // Text number of the record, or an empty text past its last.
    static QStringView text(const char16_t *record, int number);

    // Replaces text number of the record, or adds it at the end with empty
    // texts before it where there are none; gives the record's address after.
    [[nodiscard]] char16_t *setText(char16_t *record, int number, QStringView value);

    // Whether replaced texts take up more of the store than the live ones,
    // and more than two blocks' worth: then compact() is due, lest records
    // that change again and again leave the store ever larger.
    bool wantsCompacting() const;
    // Copies each live record, which visit hands to the function it is given
    // as a reference to the record's address, into new blocks, and frees the
    // old ones.
    template<typename Visit>
    void compact(Visit &&visit)
    {
        const std::vector<std::unique_ptr<char16_t[]>> old = restart();
        visit([this](char16_t *&record) { record = copy(record); });
    }

    void clear() { restart(); }
    // How many blocks the store holds.
    int blockCount() const { return int(blocks.size()); }

private:
    static qsizetype size(const char16_t *record);
    // Room for size characters at the end of the store.
    char16_t *allocate(qsizetype size);
    // Makes room for size more characters after the record when it is the
    // last in the store; false when it cannot grow in place.
    bool grow(const char16_t *record, qsizetype oldSize, qsizetype size);
    void release(qsizetype size) { unused += size; }
    char16_t *copy(const char16_t *record);
    std::vector<std::unique_ptr<char16_t[]>> restart();

    std::vector<std::unique_ptr<char16_t[]>> blocks;
    char16_t *end = nullptr;
    qsizetype room = 0;
    // Characters handed out since the store was last started afresh, and how
    // many of them replaced records left behind.
    qsizetype written = 0;
    qsizetype unused = 0;
};
