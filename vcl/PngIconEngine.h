// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QIconEngine>
#include <QMap>
#include <QPixmap>

// A square picture drawn from PNG files of several sizes, each read only when
// a size it serves is first drawn: a picture is always drawn from the file of
// the right pixel size, or scaled down from the next larger one, and never
// scaled up while a larger file exists.
class PngIconEngine : public QIconEngine
{
public:
    // files: the path of each file by its side in pixels. offered: the sizes
    // the icon says it has, for those who pick one (a window's icon); all of
    // them when empty.
    explicit PngIconEngine(QMap<int, QString> files, QList<int> offered = {});

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QPixmap file(int side);

    QMap<int, QString> paths;
    QHash<int, QPixmap> cache;
    QList<int> offered;
};
