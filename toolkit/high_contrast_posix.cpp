// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/palette.h"

namespace toolkit {

// Linux desktops have no one setting for it: a high-contrast theme shows in the
// palette it gives.
bool DesktopAsksForHighContrast(const QPalette &desktop)
{
    return IsHighContrastPalette(desktop);
}

} // namespace toolkit
