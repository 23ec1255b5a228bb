// SPDX-License-Identifier: MIT
#include "vcl/ImageListDelegate.h"

#include "vcl/TImageList.h"
#include "vcl/TListItems.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

namespace {

// The contrast ratio of two colours, by their relative luminance, as the Web
// Content Accessibility Guidelines define both.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The frame is drawn in the text's colour; on a selected row, which the
// selection fills, in the selected text's where the text's own would hardly
// show on the selection, as in Windows' High Contrast Black (white text, a
// cyan selection).
QColor frameColour(const QPalette &palette, bool selected)
{
    const QColor text = palette.color(QPalette::Text);
    if (selected && contrast(text, palette.color(QPalette::Highlight)) < 3)
        return palette.color(QPalette::HighlightedText);
    return text;
}

} // namespace

void ImageListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The style's own focus rectangle is a faint line around one cell; the
    // frame drawn here replaces it.
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Where the text's colour hardly shows on the selection, an icon view's
    // selection keeps clear of the frame's place, so that the frame, in the
    // text's colour, lies on the list's background all round.
    const int clear = focusFrameWidth + 1;
    if (qobject_cast<const QListView *>(view) && (option.state & QStyle::State_Selected)
        && frameColour(option.palette, true) != option.palette.color(QPalette::Text)) {
        plain.rect = option.rect.adjusted(clear, clear, -clear, -clear);
    }
    QStyledItemDelegate::paint(painter, plain, index);

    if (!view || !view->hasFocus() || !view->currentIndex().isValid())
        return;
    const bool wholeRow = view->selectionBehavior() == QAbstractItemView::SelectRows;
    const QModelIndex current = view->currentIndex();
    if (wholeRow ? current.row() != index.row() : current != index)
        return;

    // A row's frame is drawn a cell at a time: its left edge in the first
    // column, its right edge in the last one shown.
    const bool first = !wholeRow || index.column() == 0;
    const bool last = !wholeRow || qobject_cast<const QListView *>(view)
        || index.column() == index.model()->columnCount(index.parent()) - 1;
    const QRect cell = option.rect;
    const int width = focusFrameWidth;
    // In the report the selection fills the row the frame goes round; the
    // icon views select the caption alone.
    const bool onSelection = wholeRow && !qobject_cast<const QListView *>(view)
        && (option.state & QStyle::State_Selected);
    const QColor colour = frameColour(option.palette, onSelection);
    painter->fillRect(QRect(cell.left(), cell.top(), cell.width(), width), colour);
    painter->fillRect(QRect(cell.left(), cell.bottom() - width + 1, cell.width(), width), colour);
    if (first)
        painter->fillRect(QRect(cell.left(), cell.top(), width, cell.height()), colour);
    if (last)
        painter->fillRect(
            QRect(cell.right() - width + 1, cell.top(), width, cell.height()), colour);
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
