// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/placement.h"

#include <algorithm>

std::uint8_t SpawnCountForLevel(std::uint8_t level)
{
    if (level == 0)
        return 1;
    return level <= 2 ? 2 : 3;
}

ColourCode RandomColour(GameState &state)
{
    // Random returns 0 to Level + 3, and adding 1 skips kEmpty: level 0 draws colours 1 to 4, and
    // level 4 reaches 8, which is kLastColour.
    return ColourCode(state.Rng.Random(state.Level + 4u) + 1);
}

void PlaceInitialBalls(GameState &state, CellWriter &cells)
{
    for (int i = 0; i < state.SpawnCount(); ++i) {
        // Column and row are drawn into locals because C++ leaves the evaluation order of call
        // arguments unspecified, and a replayed source of draws needs a fixed order.
        const auto x = std::uint8_t(state.Rng.Random(kBoardSide));
        const auto y = std::uint8_t(state.Rng.Random(kBoardSide));
        cells.SetCell(x, y, RandomColour(state));
    }
}

SpawnOutcome SpawnBalls(GameState &state, CellWriter &cells)
{
    auto emptyCells = std::count(state.Board().begin(), state.Board().end(), kEmpty);
    int placed = 0;
    while (placed < state.SpawnCount()) {
        if (emptyCells == 0)
            return SpawnOutcome::Stopped;
        const auto x = std::uint8_t(state.Rng.Random(kBoardSide));
        const auto y = std::uint8_t(state.Rng.Random(kBoardSide));
        if (state.Board()[ColumnMajorIndex(x, y)] == kEmpty) {
            cells.SetCell(x, y, RandomColour(state));
            ++placed;
            --emptyCells;
        }
        if (state.GameActive() == 0)
            return SpawnOutcome::Stopped;
    }
    return SpawnOutcome::Completed;
}
