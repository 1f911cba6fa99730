// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/board_grid.h"

// How a key moves the keyboard cursor over the board.
enum class KeyCursorMove { Left, Right, Up, Down, RowStart, RowEnd };

// The keyboard cursor: the cell it stands on, whether its frame is shown, and
// the cell a ball carried by keys was lifted from. It starts hidden on cell
// (0, 0); it stops at the board's edges, and Home and End take it to the first
// and the last cell of its row.
class KeyboardCursor
{
public:
    Cell At() const { return cell_; }
    bool Shown() const { return shown_; }
    bool Carrying() const { return carrying_; }
    Cell CarriedFrom() const { return origin_; }

    void Move(KeyCursorMove move);
    void Show() { shown_ = true; }
    void Hide() { shown_ = false; }
    void Carry()
    {
        carrying_ = true;
        origin_ = cell_;
    }
    void Drop() { carrying_ = false; }
    // Back to its start, for a new game.
    void Reset() { *this = KeyboardCursor(); }

private:
    Cell cell_;
    Cell origin_;
    bool shown_ = false;
    bool carrying_ = false;
};
