// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

// Where balls are placed: the first balls of a new game, and the batch that a
// move or the countdown brings.

void TForm2::FormShow()
{
    game_.Rng.Randomize();
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x)
            SetCell(x, y, kEmpty);
    }
    game_.SetSpawnCount(SpawnCountForLevel(game_.Level));
    score->SetCaption("0");
    PlaceInitialBalls(game_, *this);
    game_.SetBonus(0);
    game_.SetGameActive(1);
    T->SetEnabled(true);
    keyboard_->Reset();
    narrator_->TellFirstBalls();
}

SpawnOutcome TForm2::PlaceBatch()
{
    const BoardCells before = game_.Board();
    const SpawnOutcome outcome = SpawnBalls(game_, *this);
    narrator_->TellNewBalls(before);
    return outcome;
}
