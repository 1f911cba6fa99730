// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_guard.h"

#include <exception>

bool EndGuard::TrySave(const std::function<void()> &save)
{
    try {
        save();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
