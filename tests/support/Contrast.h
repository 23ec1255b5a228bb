// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cmath>

// Relative luminance and contrast ratio as the Web Content Accessibility
// Guidelines define them.
inline double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

inline double contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A band of one colour in a picture, walked from one pixel on in one direction.
struct Band
{
    int thickness = 0;
    QColor colour;
    // The first pixel past it.
    QColor beyond;
};

inline Band measureBand(const QImage &picture, QPoint from, QPoint step)
{
    Band band;
    band.colour = picture.pixelColor(from);
    QPoint at = from;
    while (picture.rect().contains(at) && picture.pixelColor(at) == band.colour) {
        ++band.thickness;
        at += step;
    }
    if (picture.rect().contains(at))
        band.beyond = picture.pixelColor(at);
    return band;
}
