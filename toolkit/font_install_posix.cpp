// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/font.h"

namespace toolkit {

// The system provides the font (Debian's fonts-liberation2).
void InstallWindowFont() { }

} // namespace toolkit
