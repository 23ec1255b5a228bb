// SPDX-License-Identifier: MIT
#include "vcl/TListItems.h"

#include <cstring>

namespace {

// A count or length takes two characters of an item's block of text.
quint32 readNumber(const char16_t *at)
{
    return quint32(at[0]) | quint32(at[1]) << 16;
}

void writeNumber(char16_t *at, quint32 value)
{
    at[0] = char16_t(value & 0xffff);
    at[1] = char16_t(value >> 16);
}

} // namespace

void TListSubItems::Add(QStringView text)
{
    TListItem &item = owner->items[size_t(index)];
    item.setText(std::max(1, item.textCount()), text);
}

int TListSubItems::Count() const
{
    return std::max(0, owner->items[size_t(index)].textCount() - 1);
}

QString TListSubItems::operator[](int number) const
{
    Q_ASSERT_X(number >= 0 && number < Count(), "TListSubItems", "index out of range");
    return owner->items[size_t(index)].text(number + 1).toString();
}

QStringList TListSubItems::strings() const
{
    const TListItem &item = owner->items[size_t(index)];
    QStringList result;
    result.reserve(Count());
    for (int number = 1; number < item.textCount(); ++number)
        result.append(item.text(number).toString());
    return result;
}

QString TListItem::Caption() const
{
    return text(0).toString();
}

void TListItem::setCaption(QStringView value)
{
    setText(0, value);
}

void TListItem::setImageIndex(int value)
{
    imageIndex = value;
    SubItems.owner->itemChanged(SubItems.index);
}

int TListItem::textCount() const
{
    return texts ? int(readNumber(texts)) : 0;
}

QStringView TListItem::text(int number) const
{
    if (number >= textCount())
        return {};
    const char16_t *at = texts + 2;
    for (int before = 0; before < number; ++before)
        at += 2 + readNumber(at);
    return QStringView(at + 2, qsizetype(readNumber(at)));
}

qsizetype TListItem::textsSize() const
{
    if (!texts)
        return 0;
    const char16_t *at = texts + 2;
    for (int number = textCount(); number > 0; --number)
        at += 2 + readNumber(at);
    return at - texts;
}

void TListItem::setText(int number, QStringView value)
{
    TListItems *owner = SubItems.owner;
    const int count = textCount();
    const qsizetype size = textsSize();
    const auto write = [](char16_t *at, QStringView text) {
        writeNumber(at, quint32(text.size()));
        if (!text.isEmpty())
            std::memcpy(at + 2, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        return at + 2 + text.size();
    };

    if (number >= count) {
        // Texts skipped over are empty. An item is filled right after it is
        // added, so its block is the store's last and mostly grows in place.
        const qsizetype added = 2 * qsizetype(number - count) + 2 + value.size();
        const qsizetype header = texts ? 0 : 2;
        if (texts && owner->growTexts(texts, size, added)) {
            char16_t *at = texts + size;
            for (int skipped = count; skipped < number; ++skipped)
                at = write(at, {});
            write(at, value);
            writeNumber(texts, quint32(number + 1));
        } else {
            char16_t *block = owner->allocateTexts(header + size + added);
            if (texts)
                std::memcpy(block, texts, size_t(size) * sizeof(char16_t));
            char16_t *at = block + std::max<qsizetype>(size, 2);
            for (int skipped = count; skipped < number; ++skipped)
                at = write(at, {});
            write(at, value);
            writeNumber(block, quint32(number + 1));
            texts = block;
            if (size > 0)
                owner->releaseTexts(size);
        }
    } else if (const QStringView old = text(number); old.size() == value.size()) {
        write(const_cast<char16_t *>(old.utf16()) - 2, value);
    } else {
        char16_t *block = owner->allocateTexts(size - old.size() + value.size());
        writeNumber(block, quint32(count));
        char16_t *at = block + 2;
        for (int i = 0; i < count; ++i)
            at = write(at, i == number ? value : text(i));
        texts = block;
        owner->releaseTexts(size);
    }
    owner->itemChanged(SubItems.index);
}

TListItems::TListItems(QObject *parent)
    : QAbstractTableModel(parent)
{
}

TListItem *TListItems::Add()
{
    items.emplace_back(this, Count());
    scheduleAnnouncement();
    return &items.back();
}

void TListItems::Clear()
{
    const auto clearItems = [this] {
        items.clear();
        textBlocks.clear();
        textEnd = nullptr;
        textRoom = 0;
        usedText = 0;
        unusedText = 0;
    };
    if (announcedRows == 0) {
        // The views have not seen any of them.
        clearItems();
        return;
    }
    beginResetModel();
    clearItems();
    // A reset tells the views everything; nothing is left to announce.
    announcedRows = 0;
    lastChanged = -1;
    endResetModel();
}

void TListItems::BeginUpdate()
{
    ++updateCount;
}

void TListItems::EndUpdate()
{
    if (updateCount > 0 && --updateCount == 0)
        announceChanges();
}

void TListItems::setColumns(const QStringList &captions)
{
    beginResetModel();
    columns = captions;
    announcedRows = Count();
    lastChanged = -1;
    endResetModel();
}

void TListItems::itemChanged(int row)
{
    // Rows still to be inserted are read whole when they are announced.
    if (row >= announcedRows)
        return;
    // An item is filled in right after it is added: its caption, its
    // sub-items and its image would each be a signal of their own. They are
    // gathered instead and announced once, when control returns to the event
    // loop. Views read an item's data as they draw it, so they draw it right
    // either way; the announcement is for what they keep of it meanwhile.
    const bool pending = lastChanged >= firstChanged;
    firstChanged = pending ? std::min(firstChanged, row) : row;
    lastChanged = std::max(lastChanged, row);
    scheduleAnnouncement();
}

void TListItems::scheduleAnnouncement()
{
    // Each row inserted on its own costs every view a round of bookkeeping;
    // a fill of many thousands is told to them as one insertion instead.
    if (announcementPosted || updateCount > 0)
        return;
    announcementPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcementPosted = false;
            announceChanges();
        },
        Qt::QueuedConnection);
}

void TListItems::announceChanges()
{
    if (updateCount > 0)
        return;
    if (lastChanged >= firstChanged) {
        const QModelIndex topLeft = index(firstChanged, 0);
        const QModelIndex bottomRight = index(lastChanged, columnCount() - 1);
        lastChanged = -1;
        Q_EMIT dataChanged(topLeft, bottomRight);
    }
    if (Count() > announcedRows) {
        beginInsertRows({}, announcedRows, Count() - 1);
        announcedRows = Count();
        endInsertRows();
    }
}

char16_t *TListItems::allocateTexts(qsizetype size)
{
    // Some 700 catalogue entries a block.
    constexpr qsizetype blockSize = 32 * 1024;
    if (size > textRoom) {
        textRoom = std::max(blockSize, size);
        textBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(textRoom)));
        textEnd = textBlocks.back().get();
    }
    char16_t *texts = textEnd;
    textEnd += size;
    textRoom -= size;
    usedText += size;
    return texts;
}

bool TListItems::growTexts(const char16_t *texts, qsizetype oldSize, qsizetype size)
{
    if (texts + oldSize != textEnd || size > textRoom)
        return false;
    textEnd += size;
    textRoom -= size;
    usedText += size;
    return true;
}

void TListItems::releaseTexts(qsizetype size)
{
    unusedText += size;
    // Items whose texts change again and again would otherwise leave the
    // store ever larger.
    if (unusedText > 64 * 1024 && unusedText > usedText / 2)
        compactTexts();
}

void TListItems::compactTexts()
{
    const std::vector<std::unique_ptr<char16_t[]>> oldBlocks = std::move(textBlocks);
    textBlocks.clear();
    textEnd = nullptr;
    textRoom = 0;
    usedText = 0;
    unusedText = 0;
    for (TListItem &item : items) {
        if (!item.texts)
            continue;
        const qsizetype size = item.textsSize();
        char16_t *texts = allocateTexts(size);
        std::memcpy(texts, item.texts, size_t(size) * sizeof(char16_t));
        item.texts = texts;
    }
}

int TListItems::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : announcedRows;
}

int TListItems::columnCount(const QModelIndex &parent) const
{
    // Without columns of its own the list still shows each item's caption.
    return parent.isValid() ? 0 : std::max(1, int(columns.size()));
}

QVariant TListItems::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TListItem &item = items[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column < item.textCount())
            return item.text(column).toString();
        return column == 0 ? QVariant(QString()) : QVariant();
    case Qt::AccessibleDescriptionRole:
        // What the further columns say, for a view that shows only captions.
        return column == 0 ? QVariant(item.SubItems.strings().join(QLatin1String("; ")))
                           : QVariant();
    case ImageIndexRole:
        return column == 0 ? QVariant(item.ImageIndex()) : QVariant();
    default:
        return {};
    }
}

QVariant TListItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < columns.size())
        return columns[section];
    return {};
}
