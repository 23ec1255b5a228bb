// SPDX-License-Identifier: MIT
#include "vcl/TextStore.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

const QString *findContaining(QStringView view, const std::vector<QString> &texts)
{
    for (const QString &text : texts) {
        if (TextStore::within(view, text))
            return &text;
    }
    return nullptr;
}

std::vector<const QString *> &offers()
{
    // The store is used on the thread that fills the list, which offers.
    static thread_local std::vector<const QString *> offered;
    return offered;
}

} // namespace

OfferedText::OfferedText(const QString &text)
    : text(&text)
{
    // Only the address is stored, so the text must outlive the offer; containing() looks at what
    // it holds at that moment.
    offers().push_back(&text);
}

OfferedText::~OfferedText()
{
    std::erase(offers(), text);
}

const QString *OfferedText::containing(QStringView view)
{
    for (const QString *text : offers()) {
        if (TextStore::within(view, *text))
            return text;
    }
    return nullptr;
}

char16_t *TextStore::Arena::allocate(qsizetype size)
{
    if (size > room) {
        // What is left of the previous block is given up. With 100 characters of room, a request
        // for 300 opens a block of 32768 and leaves 32468; a request above blockSize gets a block
        // of exactly its size.
        room = std::max(TextStore::blockSize, size);
        blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(room)));
        end = blocks.back().get();
    }
    char16_t *at = end;
    end += size;
    room -= size;
    return at;
}

bool TextStore::Arena::grow(const char16_t *at, qsizetype size)
{
    // Only the piece handed out last ends where the free room starts.
    if (at != end || size > room)
        return false;
    end += size;
    room -= size;
    return true;
}

TextStore::TextStore() = default;
TextStore::~TextStore() = default;

QStringView TextStore::place(QStringView value)
{
    if (value.isEmpty())
        return {};
    // Characters of a kept text stay as they are while the store holds it:
    // whoever else holds that text changes a copy of its own. A list's texts
    // mostly come one after the other from the text kept last.
    if (findContaining(value, kept))
        return value;
    if (const QString *offered = OfferedText::containing(value)) {
        kept.push_back(*offered);
        return value;
    }
    char16_t *at = characters.allocate(value.size());
    written += value.size();
    std::memcpy(at, value.utf16(), size_t(value.size()) * sizeof(char16_t));
    return QStringView(at, value.size());
}

bool TextStore::owns(QStringView text) const
{
    // A text that is not empty lies either in a kept text or in the store's own blocks, so ruling
    // out the first proves the second.
    return !text.isEmpty() && !findContaining(text, kept);
}

void TextStore::release(QStringView text)
{
    // The characters are only counted here; their room comes back when the store is compacted or
    // cleared.
    if (owns(text))
        unused += text.size();
}

char16_t *TextStore::setTextElsewhere(char16_t *record, int number, QStringView value)
{
    const int texts = count(record);
    if (number < texts) {
        const QStringView old = entry(record, number);
        // Only the store's own copy may be overwritten: a kept text's characters are shared with
        // other strings.
        if (old.size() == value.size() && owns(old)) {
            std::memcpy(const_cast<char16_t *>(old.utf16()), value.utf16(),
                size_t(value.size()) * sizeof(char16_t));
            return record;
        }
        const QStringView placed = place(value);
        release(old);
        setEntry(record, number, placed);
        return record;
    }

    // A list's item is filled right after it is added, so its record is the
    // last and mostly grows in place.
    const QStringView placed = place(value);
    // Adding text 3 to a record of one text takes it from 2 + 6 = 8 characters to 2 + 6 * 4 = 26,
    // with entries 1 and 2 left empty.
    const qsizetype oldSize = record ? recordSize(texts) : 0;
    const qsizetype newSize = recordSize(number + 1);
    written += newSize - oldSize;
    // When the record cannot grow, it moves and its old place counts as unused. In the example
    // above, written rises by 18 and then by 8, the full 26 of the new place, and unused by 8.
    if (!record || !records.grow(record + oldSize, newSize - oldSize)) {
        char16_t *moved = records.allocate(newSize);
        if (record) {
            std::memcpy(moved, record, size_t(oldSize) * sizeof(char16_t));
            written += oldSize;
            unused += oldSize;
        }
        record = moved;
    }
    // New room is uninitialised, so the skipped entries must be filled before the count takes them
    // in.
    for (int skipped = texts; skipped < number; ++skipped)
        setEntry(record, skipped, {});
    setEntry(record, number, placed);
    writeNumber(record, quint32(number + 1));
    return record;
}

void TextStore::clear()
{
    // Dropping the returned blocks frees them, so every record address handed out before is
    // invalid from here on.
    restart();
}

int TextStore::blockCount() const
{
    return int(records.blocks.size() + characters.blocks.size());
}

// Reads from the old blocks, which compact() holds until every record has been visited.
char16_t *TextStore::copy(const char16_t *record, const std::vector<QString> &keptBefore)
{
    if (!record)
        return nullptr;
    const int texts = count(record);
    char16_t *moved = records.allocate(recordSize(texts));
    written += recordSize(texts);
    writeNumber(moved, quint32(texts));
    for (int number = 0; number < texts; ++number) {
        QStringView text = entry(record, number);
        // A text kept before is kept again only once a record is found that refers to it, and only
        // once however many do. Its characters do not move, so the entry keeps its address.
        if (const QString *offered = text.isEmpty() ? nullptr : findContaining(text, keptBefore)) {
            if (!findContaining(text, kept))
                kept.push_back(*offered);
        } else if (!text.isEmpty()) {
            char16_t *at = characters.allocate(text.size());
            written += text.size();
            std::memcpy(at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
            text = QStringView(at, text.size());
        }
        setEntry(moved, number, text);
    }
    return moved;
}

TextStore::Blocks TextStore::restart()
{
    // Exchanging with empty values also resets each arena's end and room, which a plain move would
    // leave referring to the old blocks. The next allocation therefore opens a new block.
    Blocks old {std::exchange(records, {}), std::exchange(characters, {}), std::exchange(kept, {})};
    written = 0;
    unused = 0;
    return old;
}
