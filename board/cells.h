// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"

#include <QString>

#include <cstdint>

// "a", the row digit y + 1, the column digit x + 1: cell (0, 0) is a11, (7, 0) a18.
QString CellImageName(int x, int y);

// A cell's place as a screen reader says it, short and clear in Russian speech:
// its row and its column number, "3, 5" for image a35.
QString CellPlaceName(int x, int y);

// The colour of a code, "пусто" for none. Codes above 8 read as unknown.
QString ColourName(ColourCode code);

// What a screen reader says of a cell: its place and its colour, or that it is
// empty, e.g. "3, 5: красный".
QString CellAccessibleName(int x, int y, ColourCode code);

// The cell of an image from the digits of its name, each converted on its own.
Cell CellFromImageName(const QString &name);
