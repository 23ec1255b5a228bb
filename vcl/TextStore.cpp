// SPDX-License-Identifier: MIT
#include "vcl/TextStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype blockSize = 32 * 1024;

// A count or length takes two characters.
quint32 readNumber(const char16_t *at)
{
    return quint32(at[0]) | quint32(at[1]) << 16;
}

void writeNumber(char16_t *at, quint32 value)
{
    at[0] = char16_t(value & 0xffff);
    at[1] = char16_t(value >> 16);
}

char16_t *writeText(char16_t *at, QStringView text)
{
    writeNumber(at, quint32(text.size()));
    if (!text.isEmpty())
        std::memcpy(at + 2, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return at + 2 + text.size();
}

} // namespace

int TextStore::count(const char16_t *record)
{
    return record ? int(readNumber(record)) : 0;
}

QStringView TextStore::text(const char16_t *record, int number)
{
    if (number >= count(record))
        return {};
    const char16_t *at = record + 2;
    for (int before = 0; before < number; ++before)
        at += 2 + readNumber(at);
    return QStringView(at + 2, qsizetype(readNumber(at)));
}

qsizetype TextStore::size(const char16_t *record)
{
    if (!record)
        return 0;
    const char16_t *at = record + 2;
    for (int number = count(record); number > 0; --number)
        at += 2 + readNumber(at);
    return at - record;
}

char16_t *TextStore::setText(char16_t *record, int number, QStringView value)
{
    const int texts = count(record);
    const qsizetype oldSize = size(record);

    if (number >= texts) {
        // Texts skipped over are empty. A list's item is filled right after
        // it is added, so its record is the store's last and mostly grows in
        // place.
        const qsizetype added = 2 * qsizetype(number - texts) + 2 + value.size();
        char16_t *at;
        if (record && grow(record, oldSize, added)) {
            at = record + oldSize;
        } else {
            char16_t *moved = allocate((record ? 0 : 2) + oldSize + added);
            if (record) {
                std::memcpy(moved, record, size_t(oldSize) * sizeof(char16_t));
                release(oldSize);
            }
            record = moved;
            at = record + std::max<qsizetype>(oldSize, 2);
        }
        for (int skipped = texts; skipped < number; ++skipped)
            at = writeText(at, {});
        writeText(at, value);
        writeNumber(record, quint32(number + 1));
        return record;
    }
    if (const QStringView old = text(record, number); old.size() == value.size()) {
        writeText(const_cast<char16_t *>(old.utf16()) - 2, value);
        return record;
    } else {
        char16_t *moved = allocate(oldSize - old.size() + value.size());
        writeNumber(moved, quint32(texts));
        char16_t *at = moved + 2;
        for (int i = 0; i < texts; ++i)
            at = writeText(at, i == number ? value : text(record, i));
        release(oldSize);
        return moved;
    }
}

bool TextStore::wantsCompacting() const
{
    return unused > 2 * blockSize && unused > written - unused;
}

char16_t *TextStore::allocate(qsizetype size)
{
    if (size > room) {
        room = std::max(blockSize, size);
        blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(room)));
        end = blocks.back().get();
    }
    char16_t *at = end;
    end += size;
    room -= size;
    written += size;
    return at;
}

bool TextStore::grow(const char16_t *record, qsizetype oldSize, qsizetype size)
{
    if (record + oldSize != end || size > room)
        return false;
    end += size;
    room -= size;
    written += size;
    return true;
}

char16_t *TextStore::copy(const char16_t *record)
{
    if (!record)
        return nullptr;
    const qsizetype recordSize = size(record);
    char16_t *at = allocate(recordSize);
    std::memcpy(at, record, size_t(recordSize) * sizeof(char16_t));
    return at;
}

std::vector<std::unique_ptr<char16_t[]>> TextStore::restart()
{
    std::vector<std::unique_ptr<char16_t[]>> old = std::move(blocks);
    blocks.clear();
    end = nullptr;
    room = 0;
    written = 0;
    unused = 0;
    return old;
}
