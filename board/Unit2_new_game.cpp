#include "board/Unit2.h"

void TForm2::FormShow()
{
    GameState &game = Game();
    game.Rng.Randomize();
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x)
            SetCell(x, y, kEmpty);
    }
    game.SpawnCount = SpawnCountForLevel(game.Level);
    score->SetCaption("0");
    PlaceInitialBalls(game, *this);
    game.Bonus = 0;
    game.GameActive = 1;
    T->SetEnabled(true);
}
