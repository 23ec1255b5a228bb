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
    auto found = cache.find(side);
    if (found == cache.end()) {
        // Read as the PNG it is: letting Qt guess the format would load every
        // image-format plugin on the way.
        QImageReader reader(paths.value(side), "png");
        reader.setAutoDetectImageFormat(false);
        found = cache.insert(side, QPixmap::fromImage(reader.read()));
    }
    return *found;
}

QPixmap PngIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(state);
    if (paths.isEmpty() || size.isEmpty())
        return {};
    const int wanted = std::max(size.width(), size.height());
    const auto fitting = paths.lowerBound(wanted);
    const int side = fitting != paths.end() ? fitting.key() : paths.lastKey();
    QPixmap picture = file(side);
    if (side != wanted) {
        picture
            = picture.scaled(QSize(wanted, wanted), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (mode != QIcon::Normal && mode != QIcon::Active) {
        QStyleOption option;
        option.palette = QApplication::palette();
        picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }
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
