// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/keyboard_cursor.h"
#include "board/move_rule.h"

class QKeyEvent;

namespace toolkit {
class FocusFrame;
class PictureGrid;
} // namespace toolkit

// Keyboard play on the board: the arrows move the key cursor (and a ball carried
// by keys with it), Home and End go to the ends of the row, Space or Return lifts
// the ball under the key cursor and drops it, Escape puts it back. Balls move only
// through the window's move rule, as the mouse moves them. The key cursor's frame
// appears with the first key on the board; the cursor's cell is the focused cell
// of the picture grid, so that screen readers speak it.
class KeyboardPlay
{
public:
    // grid: the cells, created row by row; frame: the key cursor's, created hidden.
    KeyboardPlay(MoveRule &moves, toolkit::PictureGrid &grid, toolkit::FocusFrame &frame);

    const KeyboardCursor &KeyCursor() const { return keyCursor_; }
    const toolkit::FocusFrame &KeyCursorFrame() const { return frame_; }
    bool Carrying() const { return keyCursor_.Carrying(); }

    // Plays a key pressed without modifiers; false when it is not one of the board's.
    bool Key(const QKeyEvent &event);
    // A ball carried by keys goes back to its origin.
    void PutCarriedBallBack();
    // The mouse takes over: a carried ball goes back, and the frame goes.
    void End();
    // A new game: the key cursor back to the first cell, hidden, and that cell focused.
    void Reset();

private:
    void StepKeyCursor(KeyCursorMove move);
    void LiftOrDrop();
    void ShowKeyCursor();
    void FocusKeyCursorCell();

    MoveRule &moves_;
    toolkit::PictureGrid &grid_;
    toolkit::FocusFrame &frame_;
    KeyboardCursor keyCursor_;
};
