// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QIconEngine>
#include <QMap>
#include <QPixmap>

// A square picture drawn from PNG files of several sizes, each read only when
// a size it serves is first drawn: a picture is always drawn from the file of
// the right pixel size, or scaled down from the next larger one, and never
// scaled up while a larger file exists. The sizes the files have are in
// device pixels; the sizes the icon offers are in device-independent ones.
class PngIconEngine : public QIconEngine
{
public:
    // files: the path of each file by its side in device pixels. offered: the
    // sides the icon says it has, for those that draw every size it has (the
    // platforms, with a window's icon); those of the files when empty.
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
    // By side and mode.
    QHash<quint64, QPixmap> cache;
    QList<int> offered;
};
