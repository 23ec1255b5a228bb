// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

class TImageList;

// Draws each item of a list view with the picture its image index stands for
// in the image list of the presentation it is drawn in: the items give an
// index, each presentation its own pictures.
class ImageListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ImageListDelegate(QObject *parent = nullptr);

    TImageList *images() const { return imageList; }
    void setImages(TImageList *images) { imageList = images; }

    // Every item takes this size, when it is valid. In a grid the view
    // measures one item, the last, and would otherwise give every item that
    // one's size.
    void setItemSize(QSize size) { itemSize = size; }

    // The picture the item at index is drawn with; null when it has none.
    QIcon icon(const QModelIndex &index) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TImageList *imageList = nullptr;
    QSize itemSize;
};
