// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/cells.h"
#include "board/geometry.h"

// Only the left button lifts, carries and drops a ball: the others neither start
// a drag nor disturb the one in progress. Any press first ends the keyboard's
// part: a ball carried by keys goes back, and the key cursor's frame goes. A ball
// lifted by keys while a button was already down stays the keys' to drop.

void TForm2::a11MouseDown(toolkit::PictureCell &Sender, Qt::MouseButton Button,
                          Qt::KeyboardModifiers, int X, int Y)
{
    keyboard_->End();
    if (Button != Qt::LeftButton || !LiftBall(CellFromImageName(Sender.Name())))
        return;
    game_.DragOffsetX = Sender.Left() - X;
    game_.DragOffsetY = Sender.Top() - Y;
}

void TForm2::a11MouseMove(toolkit::PictureCell &, Qt::KeyboardModifiers, int X, int Y)
{
    if (cur->Tag() != 1 || keyboard_->Carrying())
        return;
    cur->move(game_.DragOffsetX + X, game_.DragOffsetY + Y);
}

void TForm2::a11MouseUp(toolkit::PictureCell &Sender, Qt::MouseButton Button, Qt::KeyboardModifiers,
                        int X, int Y)
{
    if (Button != Qt::LeftButton || cur->Tag() != 1 || keyboard_->Carrying())
        return;
    const Cell origin = CellFromImageName(Sender.Name());
    DropBall(origin, DropCell(Sender.Left() + X, Sender.Top() + Y, origin));
}

// The one lift of a ball, by the mouse or by keys: the ball goes into cur over its
// cell, and its cell empties. False when no game runs or the cell is empty.
bool TForm2::LiftBall(Cell cell)
{
    if (game_.GameActive() == 0)
        return false;
    game_.DragColor = game_.Board()[ColumnMajorIndex(cell)];
    if (game_.DragColor == kEmpty)
        return false;
    const toolkit::PictureCell &image = *a[RowMajorImageNumber(cell)];
    cur->show();
    cur->SetTag(1);
    cur->move(image.Left(), image.Top());
    cur->SetPicture(image.ShownPicture());
    SetCell(cell.x, cell.y, kEmpty);
    narrator_->TellLifted(cell);
    return true;
}

// The one drop of a held ball, by the mouse or by keys. An occupied drop cell
// sends the ball back to its origin; an empty one takes it, and the move counts
// when that is another cell than the origin.
void TForm2::DropBall(Cell origin, Cell drop)
{
    cur->SetTag(0);
    cur->hide();
    const ColourCode there = game_.Board()[ColumnMajorIndex(drop)];
    if (there != kEmpty) {
        PaintCell(drop.x, drop.y, there);
        SetCell(origin.x, origin.y, game_.DragColor);
        narrator_->TellRefused(origin, drop);
        return;
    }
    SetCell(drop.x, drop.y, game_.DragColor);
    narrator_->TellDropped(origin, drop);
    if (drop == origin)
        return;
    CountMove();
}

// A ball landed on another cell: a bonus point pays for the move, or new balls come.
void TForm2::CountMove()
{
    if (game_.Bonus() != 0) {
        game_.SetBonus(std::uint8_t(game_.Bonus() - 1));
        game_.CountdownStep = 0;
        narrator_->TellBonusSpent();
        return;
    }
    if (PlaceBatch() == SpawnOutcome::Completed)
        game_.CountdownStep = 0;
}

bool TForm2::BallFloats() const
{
    return cur->Tag() == 1;
}

void TForm2::FloatBallOver(Cell cell)
{
    cur->move(CellOrigin(cell.x, cell.y));
}
