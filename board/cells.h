// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"

#include <QString>

#include <cstdint>

// "a", the row digit y + 1, the column digit x + 1: cell (0, 0) is a11, (7, 0) a18.
QString CellImageName(int x, int y);

// What a screen reader says of a cell: its image name and its colour, or that it
// is empty, e.g. "a11: красный". Codes above 8 read as unknown.
QString CellAccessibleName(int x, int y, ColourCode code);

// The cell of an image from the digits of its name, each converted on its own.
Cell CellFromImageName(const QString &name);
