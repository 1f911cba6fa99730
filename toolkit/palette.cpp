// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/palette.h"

#include <cmath>

namespace toolkit {
namespace {

constexpr double kReadableContrast = 4.5;
const QColor kClassicButtonFace(212, 208, 200);

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor &colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF())
            + 0.0722 * Linear(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor &one, const QColor &other)
{
    const double a = RelativeLuminance(one) + 0.05;
    const double b = RelativeLuminance(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// QPalette made from a light button colour derives the classic 3D shades from it,
// with black text on white fields.
QPalette ReadablePalette(const QPalette &desktop, const QColor &darkestFixedText)
{
    if (ContrastRatio(desktop.color(QPalette::Button), darkestFixedText) >= kReadableContrast
        && ContrastRatio(desktop.color(QPalette::Window), darkestFixedText) >= kReadableContrast)
        return desktop;
    return QPalette(kClassicButtonFace);
}

} // namespace toolkit
