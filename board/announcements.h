// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/cells.h"
#include "board/runs.h"

#include <QByteArray>
#include <QString>

// What a screen reader is told of the game as it happens, in Russian. Cells read
// as their accessible names ("3, 5: красный"). Scores are the score label's text,
// Windows-1251.

QString LiftedText(Cell cell, ColourCode code);
// A ball dropped on an empty cell: put there, or back on the cell it came from.
QString DroppedText(Cell cell, ColourCode code, bool back);
// A drop on an occupied cell: the ball went back to its origin.
QString RefusedText(Cell drop, ColourCode there, Cell origin, ColourCode code);
// The balls that stand on cells that were empty before; empty when none came.
QString NewBallsText(const BoardCells &before, const BoardCells &after);
// A new game and its first balls.
QString FirstBallsText(const BoardCells &board);
// The run's length, colour and end cells, its points, and the score and the bonus after it.
QString RunText(const Run &run, ColourCode colour, const QByteArray &score, std::uint8_t bonus);
QString BonusSpentText(std::uint8_t bonusLeft);
// The countdown's warning, "5 секунд".
QString SecondsLeftText(int seconds);
// The end, the score, and how the result is entered: by closing the window.
QString GameOverText(const QByteArray &score);

// The answers to the survey keys. A row's balls by column number, a column's by
// row number: "Ряд 3: 1 красный, 5 зеленый".
QString RowText(const BoardCells &board, int y);
QString ColumnText(const BoardCells &board, int x);
// Where the balls of the colour are, row by row, each row's number and then its
// columns, the rows apart by "и" ("красный 2 4 5 и 4 3"); on an empty cell
// (code 0), every ball, colour by colour ("Шары: красный 2 4 5. синий 1 1").
QString ColourText(const BoardCells &board, ColourCode colour);
QString FreeCellsText(const BoardCells &board);
QString StatusText(const QByteArray &score, std::uint8_t bonus, int secondsLeft);
QString NoNewsText();
// The board's keys, for its accessible description.
QString BoardKeysText();
