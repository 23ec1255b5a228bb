// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

class TImageList;

// Draws each item of a list view with the picture its image index stands for
// in the image list of the presentation it is drawn in: the items give an
// index, each presentation its own pictures. The keyboard focus shows as a
// frame in the text's colour around the current item, or around its whole
// row where the view selects rows.
class ImageListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ImageListDelegate(QObject *parent = nullptr);

    TImageList *images() const { return imageList; }
    void setImages(TImageList *images) { imageList = images; }

    // Every item takes this size, when it is valid. A view whose items are
    // all of one size measures one item, the last, and would otherwise give
    // every item that one's size.
    void setItemSize(QSize size) { itemSize = size; }

    // The picture the item at index is drawn with; null when it has none.
    QIcon icon(const QModelIndex &index) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

    // Two pixels: a one-pixel line is easily missed.
    static constexpr int focusFrameWidth = 2;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TImageList *imageList = nullptr;
    QSize itemSize;
};
