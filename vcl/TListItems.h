// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TextStore.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <deque>

class TListItem;
class TListItems;

// The texts of an item's further columns. They are kept with the item's
// caption, in the item's one block of text.
class TListSubItems
{
public:
    TListSubItems(const TListSubItems &) = delete;
    TListSubItems &operator=(const TListSubItems &) = delete;

    void Add(QStringView text);
    int Count() const;
    QString operator[](int index) const;
    QStringList strings() const;

private:
    friend class TListItem;
    friend class TListItems;
    TListSubItems(TListItems *owner, int index)
        : owner(owner)
        , index(index)
    {
    }

    // What the item needs to reach its texts and report its changes lives
    // here, where the sub-items need it too, rather than twice.
    TListItems *owner;
    int index;
};

// One entry of a list. Items live in their list's storage, so a pointer to one
// stays valid until the list is cleared.
class TListItem
{
public:
    TListItem(TListItems *owner, int index)
        : SubItems(owner, index)
    {
    }
    TListItem(const TListItem &) = delete;
    TListItem &operator=(const TListItem &) = delete;

    QString Caption() const;
    void setCaption(QStringView value);
    int ImageIndex() const { return imageIndex; }
    void setImageIndex(int value);
    int Index() const { return SubItems.index; }

    TListSubItems SubItems;

private:
    friend class TListSubItems;
    friend class TListItems;

    // The caption and the sub-items, texts 0, 1, ... of a record in the
    // list's text store.
    char16_t *texts = nullptr;
    int imageIndex = -1;

    int textCount() const { return TextStore::count(texts); }
    QStringView text(int number) const { return TextStore::text(texts, number); }
    // Replaces text number (the caption is 0), or adds one at the end.
    void setText(int number, QStringView value);
};

// The items of a list as a table: a row an item, its caption in the first
// column and its sub-items in the next, the columns' captions as header data.
// It knows nothing of the views that show it: an item's picture is given as
// the index of its image, which each view maps to an image list of its own.
//
// Added items are announced to the views together, in one insertion, on the
// next turn of the event loop or when the outermost update bracket closes;
// Count() and Item() know them at once, rowCount() once they are announced.
class TListItems : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The role that gives an item's image index.
    static constexpr int ImageIndexRole = Qt::UserRole;

    explicit TListItems(QObject *parent = nullptr);

    TListItem *Add()
    {
        items.emplace_back(this, Count());
        scheduleAnnouncement();
        return &items.back();
    }
    void Clear();
    int Count() const { return int(items.size()); }
    TListItem *Item(int index) { return &items.at(size_t(index)); }

    // Changes made inside an update bracket are announced together when the
    // outermost bracket closes.
    void BeginUpdate();
    void EndUpdate();

    void setColumns(const QStringList &captions);

    // How many blocks the items' texts take: what the store holds, whatever
    // the items were given before.
    int textBlockCount() const { return texts.blockCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    friend class TListItem;
    friend class TListSubItems;
    void itemChanged(int row)
    {
        // Rows still to be inserted are read whole when they are announced.
        if (row < announcedRows)
            knownItemChanged(row);
    }
    void knownItemChanged(int row);
    void scheduleAnnouncement()
    {
        // Each row inserted on its own costs every view a round of
        // bookkeeping; a fill of many thousands is told to them as one
        // insertion instead.
        if (!announcementPosted && updateCount == 0)
            postAnnouncement();
    }
    void postAnnouncement();
    void announceChanges();
    void compactTexts();

    std::deque<TListItem> items;
    TextStore texts;
    QStringList columns;
    int updateCount = 0;
    bool announcementPosted = false;
    // The rows the views know of; the items after them are still to be
    // announced.
    int announcedRows = 0;
    // The known rows changed since the views were last told, or an empty range.
    int firstChanged = 0;
    int lastChanged = -1;
};

// A fill calls these for every entry: seen whole where the list is filled,
// each costs a few instructions.
inline void TListItem::setText(int number, QStringView value)
{
    TListItems *owner = SubItems.owner;
    texts = owner->texts.setText(texts, number, value);
    if (owner->texts.wantsCompacting())
        owner->compactTexts();
    owner->itemChanged(SubItems.index);
}

inline void TListItem::setImageIndex(int value)
{
    imageIndex = value;
    SubItems.owner->itemChanged(SubItems.index);
}

inline void TListItem::setCaption(QStringView value)
{
    setText(0, value);
}

inline void TListSubItems::Add(QStringView text)
{
    TListItem &item = owner->items[size_t(index)];
    item.setText(std::max(1, item.textCount()), text);
}
