// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <deque>

class TListItem;
class TListItems;

// The texts of an item's further columns.
class TListSubItems
{
public:
    explicit TListSubItems(TListItem *item)
        : item(item)
    {
    }
    TListSubItems(const TListSubItems &) = delete;
    TListSubItems &operator=(const TListSubItems &) = delete;

    void Add(const QString &text);
    int Count() const { return int(texts.size()); }
    const QString &operator[](int index) const { return texts.at(index); }
    const QStringList &strings() const { return texts; }

private:
    TListItem *item;
    QStringList texts;
};

// One entry of a list. Items live in their list's storage, so a pointer to one
// stays valid until the list is cleared.
class TListItem
{
public:
    TListItem(TListItems *owner, int index)
        : SubItems(this)
        , owner(owner)
        , index(index)
    {
    }
    TListItem(const TListItem &) = delete;
    TListItem &operator=(const TListItem &) = delete;

    const QString &Caption() const { return caption; }
    void setCaption(const QString &value);
    int ImageIndex() const { return imageIndex; }
    void setImageIndex(int value);
    int Index() const { return index; }

    TListSubItems SubItems;

private:
    friend class TListSubItems;
    void changed();

    TListItems *owner;
    int index;
    int imageIndex = -1;
    QString caption;
};

// The items of a list as a table: a row an item, its caption in the first
// column and its sub-items in the next, the columns' captions as header data.
// It knows nothing of the views that show it: an item's picture is given as
// the index of its image, which each view maps to an image list of its own.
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

    // Changes made inside an update bracket are announced together when the
    // outermost bracket closes.
    void BeginUpdate();
    void EndUpdate();

    void setColumns(const QStringList &captions);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    friend class TListItem;
    void itemChanged(int row);
    void announceChanges();

    std::deque<TListItem> items;
    QStringList columns;
    int updateCount = 0;
    // The rows changed since the views were last told, or an empty range.
    int firstChanged = 0;
    int lastChanged = -1;
};
