// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/Unit2.h"

#include <QtTest>

// Shows the board window and stops both its timers, so that only the benchmark
// drives it. False when the window is not drawn.
inline bool ShowStopped(TForm2 &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.T->SetEnabled(false);
    form.Timer1->SetEnabled(false);
    return true;
}
