// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>

// Pictures of one size, found by their index.
class TImageList : public QObject
{
    Q_OBJECT

public:
    TImageList(int width, int height, QObject *parent = nullptr);

    QSize size() const { return imageSize; }

    int Add(const QIcon &image);
    int Count() const { return int(images.size()); }
    // A null icon when index is out of range.
    QIcon image(int index) const { return images.value(index); }

private:
    QSize imageSize;
    QList<QIcon> images;
};
