// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/runs.h"

#include <algorithm>

namespace {

struct Step
{
    int dx;
    int dy;
    int limit;
};

// The diagonal walks stop after 7 cells, so the two long diagonals never count 8.
constexpr std::array<Step, 4> kSteps = {{
        {0, 1, kBoardSide},
        {1, 0, kBoardSide},
        {1, 1, kBoardSide - 1},
        {-1, 1, kBoardSide - 1},
}};

const Step &StepOf(Direction direction)
{
    return kSteps[std::size_t(direction)];
}

constexpr std::array<Direction, 4> kDirections = {Direction::Down, Direction::Right,
                                                  Direction::DownRight, Direction::DownLeft};

// A set of cells as bits, cell (x, y) being bit ColumnMajorIndex(x, y): a step down is
// the next bit, a step right eight bits on.
using CellBits = std::uint64_t;

constexpr CellBits kAboveLastRow = 0x7f7f7f7f7f7f7f7f;

// The cells one step in direction from cells, those of them still on the board.
CellBits StepFrom(CellBits cells, Direction direction)
{
    switch (direction) {
    case Direction::Down:
        return (cells & kAboveLastRow) << 1;
    case Direction::Right:
        return cells << kBoardSide;
    case Direction::DownRight:
        return (cells & kAboveLastRow) << (kBoardSide + 1);
    case Direction::DownLeft:
        return (cells & kAboveLastRow) >> (kBoardSide - 1);
    }
    return 0;
}

// Whether kMinRun of the cells follow one another in some direction.
bool HasLine(CellBits cells)
{
    for (const Direction direction : kDirections) {
        CellBits lineEnds = cells;
        for (int i = 1; i < kMinRun; ++i)
            lineEnds = cells & StepFrom(lineEnds, direction);
        if (lineEnds != 0)
            return true;
    }
    return false;
}

// Whether some colour has kMinRun balls in a line, as every run needs. Far cheaper
// than the scan, it lets the boards of most ticks, which hold no run, skip it.
// Codes above the ball colours are left to the scan.
bool MayHoldRun(const BoardCells &board)
{
    std::array<CellBits, kLastColour + 1> cellsOf {};
    for (int i = 0; i < kCellCount; ++i) {
        if (board[i] > kLastColour)
            return true;
        cellsOf[board[i]] |= CellBits(1) << i;
    }
    for (ColourCode colour = 1; colour <= kLastColour; ++colour) {
        if (HasLine(cellsOf[colour]))
            return true;
    }
    return false;
}

} // namespace

Cell Run::CellAt(int i) const
{
    const Step &step = StepOf(direction);
    return Cell {std::uint8_t(start.x + step.dx * i), std::uint8_t(start.y + step.dy * i)};
}

int RunLength(const BoardCells &board, Cell start, Direction direction)
{
    const Step &step = StepOf(direction);
    const ColourCode colour = board[ColumnMajorIndex(start.x, start.y)];
    int x = start.x;
    int y = start.y;
    int length = 1;
    while (length < step.limit) {
        x += step.dx;
        y += step.dy;
        if (x < 0 || x >= kBoardSide || y >= kBoardSide || board[ColumnMajorIndex(x, y)] != colour)
            break;
        ++length;
    }
    return length;
}

RunList FindRuns(BoardCells board)
{
    RunList found;
    if (!MayHoldRun(board))
        return found;
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x) {
            if (board[ColumnMajorIndex(x, y)] == kEmpty)
                continue;
            for (const Direction direction : kDirections) {
                const int length = RunLength(board, Cell {x, y}, direction);
                if (length < kMinRun)
                    continue;
                const Run run {Cell {x, y}, direction, std::uint8_t(length)};
                for (int i = 0; i < length; ++i)
                    board[ColumnMajorIndex(run.CellAt(i).x, run.CellAt(i).y)] = kEmpty;
                found.runs[found.count++] = run;
                break;
            }
        }
    }
    return found;
}

std::int32_t ScoreAfter(std::int32_t score, const Run &run)
{
    return std::int32_t(std::uint32_t(score) + std::uint32_t(run.Points()));
}

bool NoRoomForBatch(const BoardCells &board, std::uint8_t spawnCount)
{
    const auto empty = std::count(board.begin(), board.end(), kEmpty);
    return empty == 0 || empty < spawnCount;
}
