// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

void TForm2::FormShow()
{
    game_.Rng.Randomize();
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x)
            SetCell(x, y, kEmpty);
    }
    // SpawnCount must be set before PlaceInitialBalls, which draws that many balls. The board is
    // emptied earlier because that placement clears nothing itself.
    game_.SetSpawnCount(SpawnCountForLevel(game_.Level));
    score->SetCaption("0");
    PlaceInitialBalls(game_, *this);
    game_.SetBonus(0);
    game_.SetGameActive(1);
    T->SetEnabled(true);
    ResetKeyboardCursor();
}
