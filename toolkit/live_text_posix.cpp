// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/live_text_accessible.h"

namespace toolkit {

// AT-SPI clients keep a name they have read until they are told that it changed.
bool ScreenReadersKeepNames()
{
    return true;
}

} // namespace toolkit
