// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/font.h"

namespace toolkit {

QFont WindowFont()
{
    // The family must be available before Qt looks the font up by name.
    InstallWindowFont();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

} // namespace toolkit
