// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The board's numbers: its side, its cells and the two orders they are numbered
// in, and the dots of the countdown beside it. Nothing else computes an index.

constexpr int kBoardSide = 8;
constexpr int kCellCount = kBoardSide * kBoardSide;
// The countdown's dots, S1 to S35, and its steps from all shown to none.
constexpr std::uint8_t kCountdownDots = 35;

// Column x and row y, each 0 to 7; cell (0, 0) is the top-left one.
struct Cell
{
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    bool operator==(const Cell &other) const { return x == other.x && y == other.y; }
};

// The game state stores the board column by column: cell (x, y) is element x * 8 + y.
constexpr int ColumnMajorIndex(int x, int y)
{
    return x * kBoardSide + y;
}

constexpr int ColumnMajorIndex(Cell cell)
{
    return ColumnMajorIndex(cell.x, cell.y);
}

// The cell of element n, 0 to 63, of the game state's board.
constexpr Cell CellOfColumnMajorIndex(int n)
{
    return Cell {std::uint8_t(n / kBoardSide), std::uint8_t(n % kBoardSide)};
}

// The cell images are numbered row by row: cell (x, y) is image y * 8 + x.
constexpr int RowMajorImageNumber(int x, int y)
{
    return y * kBoardSide + x;
}

constexpr int RowMajorImageNumber(Cell cell)
{
    return RowMajorImageNumber(cell.x, cell.y);
}

// The cell of image number n, 0 to 63.
constexpr Cell CellOfImageNumber(int n)
{
    return Cell {std::uint8_t(n % kBoardSide), std::uint8_t(n / kBoardSide)};
}
