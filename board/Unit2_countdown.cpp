// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/countdown.h"

void TForm2::TTimer()
{
    CheckSleepingJudge();
    const CountdownTick tick = AdvanceCountdown(game_);
    if (tick.stopTimer) {
        T->SetEnabled(false);
        return;
    }
    for (std::uint8_t k = 1; k <= kCountdownDots; ++k)
        ShowCountdownDot(k, tick.shownStep < k);
    ShowSecondsLeft(SecondsLeft(tick.shownStep));
    if (tick.placeBatch)
        PlaceBatch();
    if (tick.bonusSpent)
        narrator_->TellBonusSpent();
}

// Screen readers read the seconds from the control that draws the dots, which takes
// no mouse events. They read them when they ask, so a tick tells them nothing.
void TForm2::ShowSecondsLeft(int seconds)
{
    if (seconds == secondsShown_)
        return;
    secondsShown_ = seconds;
    narrator_->TellSecondsLeft(seconds);
}

QString TForm2::CountdownReadOut() const
{
    return QString::fromUtf8("Осталось секунд: %1").arg(secondsShown_);
}

void TForm2::ShowCountdownDot(std::uint8_t k, bool visible)
{
    if (k >= 1 && k <= S.size())
        S[k - 1]->SetVisible(visible);
}
