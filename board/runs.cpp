#include "board/runs.h"

#include <algorithm>

namespace {

struct Step {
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

} // namespace

Cell Run::CellAt(int i) const
{
    const Step &step = StepOf(direction);
    return Cell{std::uint8_t(start.x + step.dx * i), std::uint8_t(start.y + step.dy * i)};
}

int RunLength(const BoardCells &board, Cell start, Direction direction)
{
    const Step &step = StepOf(direction);
    const ColourCode colour = board[CellIndex(start.x, start.y)];
    int x = start.x;
    int y = start.y;
    int length = 1;
    while (length < step.limit) {
        x += step.dx;
        y += step.dy;
        if (x < 0 || x >= kBoardSide || y >= kBoardSide || board[CellIndex(x, y)] != colour)
            break;
        ++length;
    }
    return length;
}

RunList FindRuns(BoardCells board)
{
    RunList found;
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x) {
            if (board[CellIndex(x, y)] == kEmpty)
                continue;
            for (const auto direction :
                 {Direction::Down, Direction::Right, Direction::DownRight, Direction::DownLeft}) {
                const int length = RunLength(board, Cell{x, y}, direction);
                if (length < kMinRun)
                    continue;
                const Run run{Cell{x, y}, direction, std::uint8_t(length)};
                for (int i = 0; i < length; ++i)
                    board[CellIndex(run.CellAt(i).x, run.CellAt(i).y)] = kEmpty;
                found.runs[found.count++] = run;
                break;
            }
        }
    }
    return found;
}

bool NoRoomForBatch(const BoardCells &board, std::uint8_t spawnCount)
{
    const auto empty = std::count(board.begin(), board.end(), kEmpty);
    return empty == 0 || empty < spawnCount;
}
