// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/geometry.h"

Cell DropCell(std::int32_t px, std::int32_t py, Cell origin)
{
    // For example, -34 / 35 gives 0, while -35 / 35 gives -1, which is stored as 255 and fails the
    // range test.
    const auto cx = std::uint8_t(px / kCellPitch);
    const auto cy = std::uint8_t(py / kCellPitch);
    if (cx >= kBoardSide || cy >= kBoardSide)
        return origin;
    return Cell {cx, cy};
}
