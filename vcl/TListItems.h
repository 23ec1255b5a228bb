// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <deque>

class TListItem;
class TListItems;

// The texts of an item's further columns.
class TListSubItems
{
public:
    TListSubItems(const TListSubItems &) = delete;
    TListSubItems &operator=(const TListSubItems &) = delete;

    void Add(QString text);
    int Count() const { return int(texts.size()); }
    const QString &operator[](int index) const;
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
    // A catalogue's entry has one sub-item, its link: kept in the item itself,
    // without an allocation of its own.
    QVarLengthArray<QString, 1> texts;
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

    QString Caption() const { return caption; }
    void setCaption(const QString &value);
    int ImageIndex() const { return imageIndex; }
    void setImageIndex(int value);
    int Index() const { return SubItems.index; }

    TListSubItems SubItems;

private:
    friend class TListSubItems;
    friend class TListItems;

    QString caption;
    int imageIndex = -1;
};

// The items of a list as a table: a row an item, its caption in the first
// column and its sub-items in the next, the columns' captions as header data.
// It knows nothing of the views that show it: an item's picture is given as
// the index of its image, which each view maps to an image list of its own.
//
// Each change is announced to the views as it is made, as Qt's own models
// do, except inside an update bracket: there the first change begins a reset
// of the model and the outermost EndUpdate ends it, so that a fill of many
// thousands costs the views one round of bookkeeping, not one an item.
// rowCount() is Count() at all times.
class TListItems : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The role that gives an item's image index.
    static constexpr int ImageIndexRole = Qt::UserRole;

    explicit TListItems(QObject *parent = nullptr);

    TListItem *Add();
    void Clear();
    int Count() const { return int(items.size()); }
    TListItem *Item(int index) { return &items.at(size_t(index)); }

    // Changes made inside an update bracket are announced together, as one
    // reset, when the outermost bracket closes.
    void BeginUpdate();
    void EndUpdate();

    void setColumns(const QStringList &captions);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // An item dragged out carries its first sub-item as a link: the address
    // as text, and as a URL with the caption for its title when it is one.
    // Nothing in the list moves: it is copied or linked to.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    friend class TListItem;
    friend class TListSubItems;
    // Inside a reset the views learn of every change when it ends. Outside
    // one, a change is announced at once, or, inside an update bracket,
    // begins the bracket's reset.
    void itemChanged(int row)
    {
        if (!resetting)
            announceChange(row);
    }
    void announceChange(int row);
    void beginReset();
    // Makes a change the views cannot follow row by row: at once, as a reset
    // of its own, or inside the bracket's.
    template<typename Change>
    void reset(Change &&change);
    // A deque keeps each item where it was made however many follow.
    std::deque<TListItem> items;
    QStringList columns;
    int updateCount = 0;
    // Between the first change inside an update bracket and the bracket's end.
    bool resetting = false;
};

inline void TListItem::setCaption(const QString &value)
{
    caption = value;
    SubItems.owner->itemChanged(SubItems.index);
}

inline void TListItem::setImageIndex(int value)
{
    imageIndex = value;
    SubItems.owner->itemChanged(SubItems.index);
}

inline void TListSubItems::Add(QString text)
{
    texts.append(std::move(text));
    owner->itemChanged(index);
}
