// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/countdown.h"

int SecondsLeft(std::uint8_t shownStep)
{
    constexpr int kTicksPerRound = kCountdownDots + 1;
    constexpr int kTicksPerSecond = 2;
    // Adding kTicksPerSecond - 1 makes the integer division round up: step 0 gives 37 / 2 = 18,
    // and step 33 gives 4 / 2 = 2.
    return (kTicksPerRound - shownStep + kTicksPerSecond - 1) / kTicksPerSecond;
}

CountdownTick AdvanceCountdown(GameState &state)
{
    CountdownTick tick;
    if (state.GameActive() == 0) {
        tick.stopTimer = true;
        return tick;
    }
    tick.shownStep = state.CountdownStep;
    if (state.CountdownStep < kCountdownDots) {
        ++state.CountdownStep;
        return tick;
    }
    state.CountdownStep = 0;
    tick.bonusSpent = state.Bonus() > 0;
    tick.placeBatch = !tick.bonusSpent;
    if (tick.bonusSpent)
        state.SetBonus(std::uint8_t(state.Bonus() - 1));
    return tick;
}
