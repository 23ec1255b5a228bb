// SPDX-License-Identifier: MIT
#include "vcl/ImageListDelegate.h"

#include "vcl/TImageList.h"
#include "vcl/TListItems.h"

ImageListDelegate::ImageListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QIcon ImageListDelegate::icon(const QModelIndex &index) const
{
    if (!imageList)
        return {};
    const QVariant imageIndex = index.data(TListItems::ImageIndexRole);
    return imageIndex.isValid() ? imageList->image(imageIndex.toInt()) : QIcon();
}

QSize ImageListDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return itemSize.isValid() ? itemSize : QStyledItemDelegate::sizeHint(option, index);
}

void ImageListDelegate::initStyleOption(
    QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QIcon picture = icon(index);
    if (picture.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = picture;
    // As for a picture the item gives itself: never drawn larger than it is.
    const QSize actual = picture.actualSize(option->decorationSize);
    option->decorationSize = option->decorationSize.boundedTo(actual);
}
