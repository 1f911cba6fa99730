// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace toolkit {

// The contrast ratio of two colours by their relative luminance, as accessibility
// guidelines measure it: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor &one, const QColor &other);

// The windows' palette, for texts that keep fixed colours chosen for the classic
// light button face, the darkest of them darkestFixedText. Where that colour reads
// on the desktop's window and button faces (a contrast of 4.5 or more), the
// desktop's palette stays; on a darker face it would not, and the classic light
// palette takes its place: the classic button face, with black window and button
// text to match.
QPalette ReadablePalette(const QPalette &desktop, const QColor &darkestFixedText);

} // namespace toolkit
