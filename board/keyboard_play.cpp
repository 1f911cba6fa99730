// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/keyboard_play.h"

#include "board/geometry.h"
#include "toolkit/focus_frame.h"
#include "toolkit/picture_grid.h"

#include <QKeyEvent>

#include <optional>

namespace {

std::optional<KeyCursorMove> KeyCursorMoveFor(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return KeyCursorMove::Left;
    case Qt::Key_Right:
        return KeyCursorMove::Right;
    case Qt::Key_Up:
        return KeyCursorMove::Up;
    case Qt::Key_Down:
        return KeyCursorMove::Down;
    case Qt::Key_Home:
        return KeyCursorMove::RowStart;
    case Qt::Key_End:
        return KeyCursorMove::RowEnd;
    default:
        return std::nullopt;
    }
}

bool LiftsOrDrops(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

KeyboardPlay::KeyboardPlay(MoveRule &moves, toolkit::PictureGrid &grid, toolkit::FocusFrame &frame)
    : moves_(moves)
    , grid_(grid)
    , frame_(frame)
{ }

bool KeyboardPlay::Key(const QKeyEvent &event)
{
    const std::optional<KeyCursorMove> move = KeyCursorMoveFor(event.key());
    if (move) {
        ShowKeyCursor();
        StepKeyCursor(*move);
        return true;
    }
    if (LiftsOrDrops(event.key())) {
        ShowKeyCursor();
        if (!event.isAutoRepeat())
            LiftOrDrop();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        ShowKeyCursor();
        PutCarriedBallBack();
        return true;
    }
    return false;
}

void KeyboardPlay::StepKeyCursor(KeyCursorMove move)
{
    const Cell from = keyCursor_.At();
    keyCursor_.Move(move);
    if (keyCursor_.At() == from)
        return;
    frame_.move(CellOrigin(keyCursor_.At().x, keyCursor_.At().y));
    if (keyCursor_.Carrying())
        moves_.FloatBallOver(keyCursor_.At());
    FocusKeyCursorCell();
}

void KeyboardPlay::LiftOrDrop()
{
    if (keyCursor_.Carrying()) {
        keyCursor_.Drop();
        moves_.DropBall(keyCursor_.CarriedFrom(), keyCursor_.At());
        return;
    }
    // A ball held by the mouse is the mouse's to drop.
    if (moves_.BallFloats())
        return;
    if (moves_.LiftBall(keyCursor_.At()))
        keyCursor_.Carry();
}

void KeyboardPlay::PutCarriedBallBack()
{
    if (!keyCursor_.Carrying())
        return;
    keyCursor_.Drop();
    moves_.DropBall(keyCursor_.CarriedFrom(), keyCursor_.CarriedFrom());
}

void KeyboardPlay::ShowKeyCursor()
{
    if (keyCursor_.Shown())
        return;
    keyCursor_.Show();
    frame_.move(CellOrigin(keyCursor_.At().x, keyCursor_.At().y));
    frame_.show();
}

void KeyboardPlay::End()
{
    PutCarriedBallBack();
    keyCursor_.Hide();
    frame_.hide();
}

void KeyboardPlay::Reset()
{
    End();
    keyCursor_.Reset();
    FocusKeyCursorCell();
}

void KeyboardPlay::FocusKeyCursorCell()
{
    grid_.FocusCell(*grid_.Cell(RowMajorImageNumber(keyCursor_.At())));
}
