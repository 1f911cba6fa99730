// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"

#include <cstdint>

// What one tick of the countdown timer does.
struct CountdownTick
{
    bool stopTimer = false;     // no game is running: switch the timer off, nothing else
    std::uint8_t shownStep = 0; // dots 1 to shownStep are hidden, the others shown
    bool placeBatch = false;    // the countdown ran out and no bonus point was left to spend
    bool bonusSpent = false;    // the countdown ran out and a bonus point paid for it
};

// Advances CountdownStep by one tick: 0, 1, ..., 35, then back to 0 with a bonus
// point spent or a batch of balls due. The dots show the step the tick began with,
// so they lag one tick behind.
CountdownTick AdvanceCountdown(GameState &state);

// The whole seconds, rounded up, until the countdown runs out, as the dots show
// it after a tick that began at the given step: 18 with all dots shown, 1 with none.
int SecondsLeft(std::uint8_t shownStep);
