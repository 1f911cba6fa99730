// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/cells.h"
#include "board/geometry.h"

// Only the left button lifts, carries and drops a ball: the others neither start
// a drag nor disturb the one in progress.

void TForm2::a11MouseDown(toolkit::PictureControl &Sender, Qt::MouseButton Button,
                          Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::LeftButton || game_.GameActive() == 0)
        return;
    const Cell cell = CellFromImageName(Sender.Name());
    game_.DragColor = game_.Board()[CellIndex(cell.x, cell.y)];
    if (game_.DragColor == kEmpty)
        return;
    cur->show();
    cur->SetTag(1);
    cur->move(Sender.Left(), Sender.Top());
    cur->SetPicture(Sender.ShownPicture());
    game_.DragOffsetX = Sender.Left() - X;
    game_.DragOffsetY = Sender.Top() - Y;
    SetCell(cell.x, cell.y, kEmpty);
}

void TForm2::a11MouseMove(toolkit::PictureControl &, Qt::KeyboardModifiers, int X, int Y)
{
    if (cur->Tag() != 1)
        return;
    cur->move(game_.DragOffsetX + X, game_.DragOffsetY + Y);
}

void TForm2::a11MouseUp(toolkit::PictureControl &Sender, Qt::MouseButton Button,
                        Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::LeftButton || cur->Tag() != 1)
        return;
    cur->SetTag(0);
    cur->hide();
    const Cell origin = CellFromImageName(Sender.Name());
    const Cell drop = DropCell(Sender.Left() + X, Sender.Top() + Y, origin);
    const ColourCode there = game_.Board()[CellIndex(drop.x, drop.y)];
    if (there != kEmpty) {
        PaintCell(drop.x, drop.y, there);
        SetCell(origin.x, origin.y, game_.DragColor);
        return;
    }
    SetCell(drop.x, drop.y, game_.DragColor);
    if (CellImage(ImageNumber(drop.x, drop.y))->Name() == Sender.Name())
        return;
    CountMove();
}

// A ball landed on another cell: a bonus point pays for the move, or new balls come.
void TForm2::CountMove()
{
    if (game_.Bonus() != 0) {
        game_.SetBonus(std::uint8_t(game_.Bonus() - 1));
        game_.CountdownStep = 0;
        return;
    }
    if (SpawnBalls(game_, *this) == SpawnOutcome::Completed)
        game_.CountdownStep = 0;
}
