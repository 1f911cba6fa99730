#pragma once

#include "board/random.h"

#include <QByteArray>

#include <array>
#include <cstdint>

using ColourCode = std::uint8_t;

constexpr int kBoardSide = 8;
constexpr int kCellCount = kBoardSide * kBoardSide;
constexpr ColourCode kEmpty = 0;

// Colour codes column by column: cell (x, y) is element x * 8 + y.
using BoardCells = std::array<ColourCode, kCellCount>;

constexpr int CellIndex(int x, int y)
{
    return x * kBoardSide + y;
}

// The state the game rules share: one instance, made at start-up and handed to both
// windows. The score is not here: the caption of the board window's score label holds it.
struct GameState
{
    BoardCells Board {};
    std::uint8_t Level = 0;
    std::uint8_t Bonus = 0;
    std::uint8_t SpawnCount = 0;
    std::uint8_t GameActive = 0;
    std::uint8_t CountdownStep = 0;
    ColourCode DragColor = 0;
    std::int32_t DragOffsetX = 0;
    std::int32_t DragOffsetY = 0;
    QByteArray PlayerName; // Windows-1251
    GameRandom Rng;
};
