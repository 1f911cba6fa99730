// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>

// Draws the picture at the origin leaving every pixel of its bottom-left colour
// undrawn: the reference the program's own transparent drawing is checked against.
inline void DrawKeyed(QImage &target, QPoint origin, const QImage &picture)
{
    const QRgb key = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != key)
                target.setPixel(origin + QPoint(x, y), picture.pixel(x, y));
        }
    }
}
