// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/cells.h"
#include "board/runs.h"

#include <QByteArray>
#include <QString>

// What a screen reader is told of the game as it happens, in Russian. Cells read
// as their accessible names ("a35: красный").

QString LiftedText(Cell cell, ColourCode code);
// A ball dropped on an empty cell: put there, or back on the cell it came from.
QString DroppedText(Cell cell, ColourCode code, bool back);
// A drop on an occupied cell: the ball went back to its origin.
QString RefusedText(Cell drop, ColourCode there, Cell origin, ColourCode code);
// The balls that stand on cells that were empty before; empty when none came.
QString NewBallsText(const BoardCells &before, const BoardCells &after);
QString RunText(const Run &run);
QString BonusSpentText(std::uint8_t bonusLeft);
// score: the score label's text, Windows-1251.
QString GameOverText(const QByteArray &score);
