// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The board window over a game state of its own, as main makes them, with no
// records table. The judging timer is stopped: tests call Timer1Timer themselves.

#include "board/Unit2.h"
#include "game_fixture.h"

#include <QStringList>

class BoardWindow
{
public:
    BoardWindow() { form.Timer1->SetEnabled(false); }

    // Stores and paints the board given as rows (see BoardFromRows).
    void Load(const QStringList &rows)
    {
        const BoardCells board = BoardFromRows(rows);
        for (std::uint8_t x = 0; x < kBoardSide; ++x) {
            for (std::uint8_t y = 0; y < kBoardSide; ++y)
                form.SetCell(x, y, board[ColumnMajorIndex(x, y)]);
        }
    }

    ColourCode At(int x, int y) const { return game.Board()[ColumnMajorIndex(x, y)]; }

    // Every cell image shows the picture of its cell's colour.
    bool CellsShowTheBoard() const
    {
        for (int n = 0; n < kCellCount; ++n) {
            const Cell cell = CellOfImageNumber(n);
            const ColourCode code = At(cell.x, cell.y);
            if (!(form.a[n]->ShownPicture() == form.C[code]->ShownPicture()))
                return false;
        }
        return true;
    }

    GameState game;
    TForm2 form {game, RecordLabels {}};
};
