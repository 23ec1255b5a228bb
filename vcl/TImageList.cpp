// SPDX-License-Identifier: MIT
#include "vcl/TImageList.h"

TImageList::TImageList(int width, int height, QObject *parent)
    : QObject(parent)
    , imageSize(width, height)
{
}

int TImageList::Add(const QIcon &image)
{
    images.append(image);
    // The new image's index, counted from zero: the third one added returns 2.
    return int(images.size()) - 1;
}
