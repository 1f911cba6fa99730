// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/cells.h"

#include <array>
#include <cstdint>

// The four directions a run is looked for in, in the order they are tried.
enum class Direction : std::uint8_t { Down, Right, DownRight, DownLeft };

constexpr int kMinRun = 5;

// A run of one colour from its start cell in one direction.
struct Run
{
    Cell start;
    Direction direction = Direction::Down;
    std::uint8_t length = 0;

    Cell CellAt(int i) const;
    int Points() const { return length - (kMinRun - 1); }
};

// Every run cleared clears at least five of the 64 cells.
struct RunList
{
    std::array<Run, kCellCount / kMinRun> runs;
    std::uint8_t count = 0;

    const Run *begin() const { return runs.data(); }
    const Run *end() const { return runs.data() + count; }
};

// The length of the run from start in direction: the start cell and the unbroken
// cells after it of the same colour, up to the edge and, on a diagonal, 7 cells.
int RunLength(const BoardCells &board, Cell start, Direction direction);

// The runs of five or more that one judgement of the board clears, in the order it
// clears them. Start cells are visited row by row; each tries the directions in
// order and clears the first run of five or more it finds. Cleared cells stay
// empty for the rest of the scan, which never starts over.
RunList FindRuns(BoardCells board);

// The score after the run: a signed 32-bit sum, wrapping past 2,147,483,647 as the
// score's integer does, so that its text always converts back.
std::int32_t ScoreAfter(std::int32_t score, const Run &run);

// The end-of-game test: fewer empty cells than the next batch needs.
bool NoRoomForBatch(const BoardCells &board, std::uint8_t spawnCount);
