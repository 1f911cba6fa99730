// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/geometry.h"

#include <QKeyEvent>

#include <optional>

// Keyboard play on the board: the arrows move the cursor (and a ball carried by
// keys with it), Home and End go to the ends of the row, Space or Return lifts the
// ball under the cursor and drops it, Escape puts it back. Lifting and dropping
// are the mouse's own, so both follow one move rule.

namespace {

std::optional<CursorMove> CursorMoveFor(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return CursorMove::Left;
    case Qt::Key_Right:
        return CursorMove::Right;
    case Qt::Key_Up:
        return CursorMove::Up;
    case Qt::Key_Down:
        return CursorMove::Down;
    case Qt::Key_Home:
        return CursorMove::RowStart;
    case Qt::Key_End:
        return CursorMove::RowEnd;
    default:
        return std::nullopt;
    }
}

bool LiftsOrDrops(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void TForm2::CreateKeyboardCursor()
{
    // Made last, so that it is drawn above the cells and above a carried ball.
    cursorFrame_ =
            new toolkit::FocusFrame(this, QStringLiteral("Cursor"), QSize(kCellSide, kCellSide));
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) || !BoardKey(*event))
        toolkit::Form::keyPressEvent(event);
}

bool TForm2::BoardKey(const QKeyEvent &event)
{
    const std::optional<CursorMove> move = CursorMoveFor(event.key());
    if (move) {
        ShowCursor();
        StepCursor(*move);
        return true;
    }
    if (LiftsOrDrops(event.key())) {
        ShowCursor();
        if (!event.isAutoRepeat())
            LiftOrDrop();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        ShowCursor();
        PutCarriedBallBack();
        return true;
    }
    return false;
}

void TForm2::StepCursor(CursorMove move)
{
    const Cell from = cursor_.At();
    cursor_.Move(move);
    if (cursor_.At() == from)
        return;
    const QPoint origin = CellOrigin(cursor_.At().x, cursor_.At().y);
    cursorFrame_->move(origin);
    if (cursor_.Carrying())
        cur->move(origin);
    FocusCursorCell();
}

void TForm2::LiftOrDrop()
{
    if (cursor_.Carrying()) {
        cursor_.Drop();
        DropBall(cursor_.CarriedFrom(), cursor_.At());
        return;
    }
    // A ball held by the mouse is the mouse's to drop.
    if (cur->Tag() == 1)
        return;
    if (LiftBall(cursor_.At()))
        cursor_.Carry();
}

void TForm2::PutCarriedBallBack()
{
    if (!cursor_.Carrying())
        return;
    cursor_.Drop();
    DropBall(cursor_.CarriedFrom(), cursor_.CarriedFrom());
}

void TForm2::ShowCursor()
{
    if (cursor_.Shown())
        return;
    cursor_.Show();
    cursorFrame_->move(CellOrigin(cursor_.At().x, cursor_.At().y));
    cursorFrame_->show();
}

void TForm2::EndKeyboardPlay()
{
    PutCarriedBallBack();
    cursor_.Hide();
    cursorFrame_->hide();
}

// The cursor's cell is the board's focused cell, so that screen readers speak it.
void TForm2::FocusCursorCell()
{
    cellTable_->FocusCell(*a[ImageNumber(cursor_.At().x, cursor_.At().y)]);
}

// A new game: the cursor back to the first cell, hidden, and the board focused.
void TForm2::ResetKeyboardCursor()
{
    EndKeyboardPlay();
    cursor_.Reset();
    FocusCursorCell();
}

// A modal window (the name prompt) or the window's hiding ends a carry, as it
// ends a drag by the mouse.
bool TForm2::event(QEvent *event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::Hide)
        PutCarriedBallBack();
    return toolkit::Form::event(event);
}
