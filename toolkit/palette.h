// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace toolkit {

// The contrast ratio of two colours by their relative luminance, as accessibility
// guidelines measure it: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor &one, const QColor &other);

// A palette for texts that keep fixed colours chosen for the classic light
// button face, the darkest of them darkestFixedText. Where that colour reads
// on the desktop's window and button faces (a contrast of 4.5 or more), the
// desktop's palette stays; on a darker face it would not, and the classic light
// palette takes its place: the classic button face, with black window and button
// text to match.
QPalette ReadablePalette(const QPalette &desktop, const QColor &darkestFixedText);

// A palette of high contrast: the text on both the window and the button faces
// reaches nearly the full range of 21:1, as black and white or bright text on black do.
bool IsHighContrastPalette(const QPalette &palette);

// Whether the desktop asks for high contrast, by its palette or, where the system
// has one, by its own setting. Where it does, the windows show the system's
// colours, and their texts none of their fixed ones.
bool DesktopAsksForHighContrast(const QPalette &desktop);

// The windows' palette: the desktop's where it asks for high contrast, else
// ReadablePalette's.
QPalette WindowPalette(const QPalette &desktop, const QColor &darkestFixedText);

} // namespace toolkit
