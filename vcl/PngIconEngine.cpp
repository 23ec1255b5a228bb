// SPDX-License-Identifier: MIT
#include "vcl/PngIconEngine.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

PngIconEngine::PngIconEngine(QMap<int, QString> files, QList<int> offered)
    : paths(std::move(files))
    , offered(std::move(offered))
{
}

QPixmap PngIconEngine::file(int side)
{
    // Read as the PNG it is: letting Qt guess the format would load every
    // image-format plugin on the way.
    QImageReader reader(paths.value(side), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap PngIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(state);
    // A square picture: never larger than asked for in either direction.
    const int wanted = std::min(size.width(), size.height());
    if (paths.isEmpty() || wanted <= 0)
        return {};
    // Views draw their selected item's picture in another mode at every
    // repaint: each side and mode is made once.
    const quint64 key = quint64(wanted) << 8 | quint64(mode);
    if (const auto made = cache.constFind(key); made != cache.constEnd())
        return *made;

    const auto fitting = paths.lowerBound(wanted);
    const int side = fitting != paths.end() ? fitting.key() : paths.lastKey();
    QPixmap picture = side == wanted
        ? file(side)
        : file(side).scaled(QSize(wanted, wanted), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode != QIcon::Normal && mode != QIcon::Active) {
        QStyleOption option;
        option.palette = QApplication::palette();
        picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }
    cache.insert(key, picture);
    return picture;
}

void PngIconEngine::paint(
    QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // Drawn from a file of the device's pixel size, not scaled up from the
    // size the rectangle has in device-independent pixels.
    const qreal ratio = painter->device()->devicePixelRatio();
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
}

QSize PngIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(mode);
    Q_UNUSED(state);
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
}

QList<QSize> PngIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(mode);
    Q_UNUSED(state);
    QList<QSize> sizes;
    for (const int side : offered.isEmpty() ? paths.keys() : offered)
        sizes.append(QSize(side, side));
    return sizes;
}

QIconEngine *PngIconEngine::clone() const
{
    return new PngIconEngine(*this);
}

QString PngIconEngine::key() const
{
    return QStringLiteral("PngIconEngine");
}
