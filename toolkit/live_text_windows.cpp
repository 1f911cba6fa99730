// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/live_text_accessible.h"

namespace toolkit {

// UI Automation clients ask for a name each time they read it, and read a static
// text by its name.
bool ScreenReadersKeepNames()
{
    return false;
}

} // namespace toolkit
