// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/palette.h"

#include <windows.h>

namespace toolkit {
namespace {

bool HighContrastSettingOn()
{
    HIGHCONTRASTW setting {};
    setting.cbSize = sizeof(setting);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, setting.cbSize, &setting, 0)
            && (setting.dwFlags & HCF_HIGHCONTRASTON);
}

} // namespace

// Qt builds the palette from the system's colours, which a high-contrast theme sets.
bool DesktopAsksForHighContrast(const QPalette &desktop)
{
    return HighContrastSettingOn() || IsHighContrastPalette(desktop);
}

} // namespace toolkit
