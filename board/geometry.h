// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/cells.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

// The board window's grid, in pixels of its client area: cell (x, y) shows in a
// 34 by 34 image at (1 + 35 x, 1 + 35 y), with a one-pixel grid line between cells.
constexpr int kCellPitch = 35;
constexpr int kCellSide = 34;
constexpr int kCellOffset = 1;
// The board background, 281 pixels a side: eight cells and the grid line closing them.
constexpr int kBackgroundSide = kBoardSide * kCellPitch + kCellOffset;

constexpr QPoint CellOrigin(int x, int y)
{
    return QPoint(kCellOffset + kCellPitch * x, kCellOffset + kCellPitch * y);
}

constexpr QRect CellRect(int x, int y)
{
    return QRect(CellOrigin(x, y), QSize(kCellSide, kCellSide));
}

constexpr QPoint CellCentre(int x, int y)
{
    return CellOrigin(x, y) + QPoint(kCellSide / 2, kCellSide / 2);
}

// The drop cell of a release at (px, py) in the board window's client area.
// Each coordinate is divided by the pitch with the quotient truncated toward zero,
// and only its low eight bits are kept: so the 34 pixels left of (or above) the
// board still count as column (row) 0, and far off the board the quotient wraps
// back onto it. A cell beyond 7 either way means the release was off the board,
// and the ball goes back to its origin.
Cell DropCell(std::int32_t px, std::int32_t py, Cell origin);
