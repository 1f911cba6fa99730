#include "board/Unit2.h"

#include "board/countdown.h"

void TForm2::TTimer()
{
    const CountdownTick tick = AdvanceCountdown(game_);
    if (tick.stopTimer) {
        T->SetEnabled(false);
        return;
    }
    for (std::uint8_t k = 1; k <= kCountdownDots; ++k)
        ShowCountdownDot(k, tick.shownStep < k);
    if (tick.placeBatch)
        SpawnBalls(game_, *this);
}

void TForm2::ShowCountdownDot(std::uint8_t k, bool visible)
{
    if (k >= 1 && k <= S.size())
        S[k - 1]->setVisible(visible);
}
