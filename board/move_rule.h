// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/board_grid.h"

// The one move rule as keyboard play uses it: the board window lifts, floats and
// drops a ball for the keys by the same code as for the mouse.
class MoveRule
{
public:
    // The cell's ball into the floating ball over it, the cell emptied; false when
    // no game runs or the cell is empty.
    virtual bool LiftBall(Cell cell) = 0;
    // The floating ball onto the drop cell, or back to its origin when that is taken.
    virtual void DropBall(Cell origin, Cell drop) = 0;
    // Whether a ball floats, lifted by the mouse or by keys.
    virtual bool BallFloats() const = 0;
    virtual void FloatBallOver(Cell cell) = 0;

protected:
    ~MoveRule() = default;
};
