// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"

#include <cstdint>

// Where the placement rules store a cell: the board window stores and paints it.
class CellWriter
{
public:
    virtual void SetCell(std::uint8_t x, std::uint8_t y, ColourCode code) = 0;

protected:
    ~CellWriter() = default;
};

enum class SpawnOutcome { Completed, Stopped };

// 1 ball per placement on level 0, 2 on levels 1 and 2, 3 on levels 3 and 4.
std::uint8_t SpawnCountForLevel(std::uint8_t level);

// A new ball's colour: 1 to Level + 4.
ColourCode RandomColour(GameState &state);

// The first balls of a game: exactly SpawnCount draws of column, row and colour,
// with no test for a free cell, so a later draw may replace an earlier ball.
void PlaceInitialBalls(GameState &state, CellWriter &cells);

// A batch of SpawnCount balls on random empty cells. An attempt draws column and
// row, and a colour only when that cell is empty. It stops after any attempt that
// finds the game over, and when no empty cell is left for the balls still to place.
SpawnOutcome SpawnBalls(GameState &state, CellWriter &cells);
