#include "board/Unit2.h"

#include "board/cells.h"
#include "board/drop.h"

// Only the left button lifts, carries and drops a ball: the others neither start
// a drag nor disturb the one in progress.

void TForm2::a11MouseDown(toolkit::PictureControl &Sender, Qt::MouseButton Button,
                          Qt::KeyboardModifiers, int X, int Y)
{
    GameState &game = Game();
    if (Button != Qt::LeftButton || game.GameActive == 0)
        return;
    const Cell cell = CellFromImageName(Sender.Name());
    game.DragColor = game.Board[CellIndex(cell.x, cell.y)];
    if (game.DragColor == kEmpty)
        return;
    cur->show();
    cur->SetTag(1);
    cur->move(Sender.Left(), Sender.Top());
    cur->SetPicture(Sender.ShownPicture());
    game.DragOffsetX = Sender.Left() - X;
    game.DragOffsetY = Sender.Top() - Y;
    SetCell(cell.x, cell.y, kEmpty);
}

void TForm2::a11MouseMove(toolkit::PictureControl &, Qt::KeyboardModifiers, int X, int Y)
{
    if (cur->Tag() != 1)
        return;
    const GameState &game = Game();
    cur->move(game.DragOffsetX + X, game.DragOffsetY + Y);
}

void TForm2::a11MouseUp(toolkit::PictureControl &Sender, Qt::MouseButton Button,
                        Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::LeftButton || cur->Tag() != 1)
        return;
    cur->SetTag(0);
    cur->hide();
    GameState &game = Game();
    const Cell origin = CellFromImageName(Sender.Name());
    const Cell drop = DropCell(Sender.Left() + X, Sender.Top() + Y, origin);
    const ColourCode there = game.Board[CellIndex(drop.x, drop.y)];
    if (there != kEmpty) {
        PaintCell(drop.x, drop.y, there);
        SetCell(origin.x, origin.y, game.DragColor);
        return;
    }
    SetCell(drop.x, drop.y, game.DragColor);
    if (CellImage(ImageNumber(drop.x, drop.y))->Name() == Sender.Name())
        return;
    CountMove();
}

// A ball landed on another cell: a bonus point pays for the move, or new balls come.
void TForm2::CountMove()
{
    GameState &game = Game();
    if (game.Bonus != 0) {
        --game.Bonus;
        game.CountdownStep = 0;
        return;
    }
    if (SpawnBalls(game, *this) == SpawnOutcome::Completed)
        game.CountdownStep = 0;
}
