#pragma once

#include "board/cells.h"

#include <cstdint>

// The drop cell of a release at (px, py) in the board window's client area.
// Each coordinate is divided by the 35-pixel pitch with the quotient truncated
// toward zero, and only its low eight bits are kept: so the 34 pixels left of
// (or above) the board still count as column (row) 0, and far off the board the
// quotient wraps back onto it. A cell beyond 7 either way means the release was
// off the board, and the ball goes back to its origin.
Cell DropCell(std::int32_t px, std::int32_t py, Cell origin);
