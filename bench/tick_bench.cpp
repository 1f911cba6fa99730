// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the board judgement and the rules around it, and the heap allocations
// of one judging tick. Prints one "name: value unit" line a figure.

#include "allocation_count.h"
#include "board/Unit2.h"
#include "board/geometry.h"
#include "board/placement.h"
#include "board/runs.h"
#include "game_fixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <chrono>
#include <cstdio>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kLevel = 2;
constexpr double kMinSeconds = 0.1;
constexpr int kResetIterations = 2000;
// The median of the repetitions is reported, which a busy machine disturbs less.
constexpr int kRepetitions = 5;

// No two neighbours in any direction share a colour, so nothing lines up.
BoardCells FullBoardWithoutRuns()
{
    BoardCells board {};
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x)
            board[ColumnMajorIndex(x, y)] = ColourCode((x + 2 * y) % 6 + 1);
    }
    return board;
}

const BoardCells kEmptyBoard {};

// 30 balls of the six colours of level 2, no five in a line.
const BoardCells kMidGame = BoardFromRows({
        "1.2..3.4",
        ".5..6.1.",
        "2.3.4..5",
        "..6.1.2.",
        "3..4.5.6",
        ".1.2.43.",
        "4.5.6.1.",
        "2.2.3..4",
});

const BoardCells kFullBoard = FullBoardWithoutRuns();

// Four runs that share cells: a column and a row meeting at the corner, a diagonal
// that takes the crossing cell of the row below, whose remaining five still go.
const BoardCells kOverlappingRuns = BoardFromRows({
        "11111111",
        "1.......",
        "1.2.....",
        "1..2....",
        "1...2...",
        "22222222",
        "......2.",
        ".......2",
});

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The board window shown offscreen with both its timers stopped, so that only the
// benchmarks run its tick.
class BoardWindow
{
public:
    BoardWindow()
        : form_(game_, RecordLabels {})
    {
        form_.show();
        form_.T->SetEnabled(false);
        form_.Timer1->SetEnabled(false);
        game_.Level = kLevel;
        game_.SetSpawnCount(SpawnCountForLevel(kLevel));
        QCoreApplication::processEvents();
    }

    TForm2 &Form() { return form_; }
    GameState &State() { return game_; }

    // Shows board in a running game with no score yet, and lets the window repaint,
    // as it does between two ticks of the program.
    void Load(const BoardCells &board)
    {
        for (std::uint8_t y = 0; y < kBoardSide; ++y) {
            for (std::uint8_t x = 0; x < kBoardSide; ++x)
                form_.SetCell(x, y, board[ColumnMajorIndex(x, y)]);
        }
        form_.score->SetCaption("0");
        form_.dop_->SetCaption("0");
        game_.SetBonus(0);
        game_.SetGameActive(1);
        QCoreApplication::processEvents();
    }

private:
    GameState game_;
    TForm2 form_;
};

// Stores new balls in the game state only.
class BoardStore final : public CellWriter
{
public:
    explicit BoardStore(GameState &game)
        : game_(game)
    { }
    void SetCell(std::uint8_t x, std::uint8_t y, ColourCode code) override
    {
        game_.SetBoardCell(x, y, code);
    }

private:
    GameState &game_;
};

// Stores and shows new balls through the board window, as the program does.
class WindowCells final : public CellWriter
{
public:
    explicit WindowCells(TForm2 &form)
        : form_(form)
    { }
    void SetCell(std::uint8_t x, std::uint8_t y, ColourCode code) override
    {
        form_.SetCell(x, y, code);
    }

private:
    TForm2 &form_;
};

void TickOnBoardWithoutRuns(benchmark::State &state, BoardWindow &window, const BoardCells &board)
{
    state.SetLabel("per tick");
    window.Load(board);
    for (auto _ : state)
        window.Form().Timer1Timer();
}

// The runs are cleared by the tick, so the board is laid again before each one,
// outside the measured time.
void TickClearingRuns(benchmark::State &state, BoardWindow &window)
{
    state.SetLabel("per tick");
    for (auto _ : state) {
        window.Load(kOverlappingRuns);
        const auto start = Clock::now();
        window.Form().Timer1Timer();
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}

// A countdown tick in the middle of the countdown: the dots and the seconds left.
// The step is set back before each tick, so that no run-out comes.
void CountdownTick(benchmark::State &state, BoardWindow &window)
{
    state.SetLabel("per tick");
    window.Load(kMidGame);
    for (auto _ : state) {
        window.State().CountdownStep = 10;
        window.Form().TTimer();
    }
}

void Judgement(benchmark::State &state, BoardCells board)
{
    state.SetLabel("per tick");
    const std::uint8_t spawnCount = SpawnCountForLevel(kLevel);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(NoRoomForBatch(board, spawnCount));
        benchmark::DoNotOptimize(FindRuns(board));
    }
}

// Releases on and around the board, some of them far off it.
void DropCells(benchmark::State &state)
{
    state.SetLabel("per call");
    std::array<std::int32_t, 64> releases {};
    for (std::size_t i = 0; i < releases.size(); ++i)
        releases[i] = std::int32_t(i * 997 % 400) - 60;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
                DropCell(releases[i], releases[(i + 7) % releases.size()], Cell {3, 3}));
        i = (i + 1) % releases.size();
    }
}

// Includes laying the 64 cells of the board again before each batch.
void SpawnOnBoard(benchmark::State &state)
{
    state.SetLabel("per batch");
    GameState game;
    game.SetGameActive(1);
    BoardStore store(game);
    for (auto _ : state) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x) {
            for (std::uint8_t y = 0; y < kBoardSide; ++y)
                store.SetCell(x, y, kMidGame[ColumnMajorIndex(x, y)]);
        }
        benchmark::DoNotOptimize(SpawnBalls(game, store));
    }
}

void SpawnInWindow(benchmark::State &state, BoardWindow &window)
{
    state.SetLabel("per batch");
    WindowCells cells(window.Form());
    for (auto _ : state) {
        window.Load(kMidGame);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(SpawnBalls(window.State(), cells));
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}

template<class Function>
void Register(const char *name, Function &&function)
{
    benchmark::RegisterBenchmark(name, std::forward<Function>(function))
            ->Unit(benchmark::kNanosecond)
            ->MinTime(kMinSeconds)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
}

template<class Function>
void RegisterWithReset(const char *name, Function &&function)
{
    benchmark::RegisterBenchmark(name, std::forward<Function>(function))
            ->Unit(benchmark::kNanosecond)
            ->UseManualTime()
            ->Iterations(kResetIterations)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
}

void RegisterBenchmarks(BoardWindow &window)
{
    const auto tick = [&window](const BoardCells &board) {
        return [&window, &board](benchmark::State &state) {
            TickOnBoardWithoutRuns(state, window, board);
        };
    };
    Register("tick empty board", tick(kEmptyBoard));
    Register("tick mid-game board", tick(kMidGame));
    Register("tick full board", tick(kFullBoard));
    RegisterWithReset("tick overlapping runs",
                      [&window](benchmark::State &state) { TickClearingRuns(state, window); });
    Register("countdown tick", [&window](benchmark::State &state) { CountdownTick(state, window); });
    Register("FindRuns+NoRoomForBatch mid-game board",
             [](benchmark::State &state) { Judgement(state, kMidGame); });
    Register("FindRuns+NoRoomForBatch full board",
             [](benchmark::State &state) { Judgement(state, kFullBoard); });
    Register("FindRuns+NoRoomForBatch overlapping runs",
             [](benchmark::State &state) { Judgement(state, kOverlappingRuns); });
    Register("DropCell", DropCells);
    Register("SpawnBalls mid-game board, state only", SpawnOnBoard);
    RegisterWithReset("SpawnBalls mid-game board, window",
                      [&window](benchmark::State &state) { SpawnInWindow(state, window); });
}

// Prints each result as "name: time unit": the median time of an iteration.
class PlainReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate
                || run.aggregate_name != "median")
                continue;
            std::printf("%s: %.1f ns %s\n", run.run_name.function_name.c_str(),
                        run.GetAdjustedRealTime(), run.report_label.c_str());
        }
    }
};

template<class Work>
std::uint64_t AllocationsOf(Work &&work)
{
    const std::uint64_t before = HeapAllocations();
    work();
    return HeapAllocations() - before;
}

void PrintAllocations(BoardWindow &window)
{
    constexpr int kTicks = 1000;
    window.Load(kMidGame);
    const auto wholeTicks = AllocationsOf([&] {
        for (int i = 0; i < kTicks; ++i)
            window.Form().Timer1Timer();
    });
    const std::uint8_t spawnCount = SpawnCountForLevel(kLevel);
    const auto judgements = AllocationsOf([&] {
        for (int i = 0; i < kTicks; ++i) {
            benchmark::DoNotOptimize(NoRoomForBatch(kMidGame, spawnCount));
            benchmark::DoNotOptimize(FindRuns(kMidGame));
        }
    });
    std::uint64_t clearingTicks = 0;
    for (int i = 0; i < kTicks; ++i) {
        window.Load(kOverlappingRuns);
        clearingTicks += AllocationsOf([&] { window.Form().Timer1Timer(); });
    }
    std::printf("tick allocations: %g per tick\n", double(wholeTicks) / kTicks);
    std::printf("FindRuns+NoRoomForBatch allocations: %g per tick\n", double(judgements) / kTicks);
    std::printf("tick allocations overlapping runs: %g per tick\n", double(clearingTicks) / kTicks);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BoardWindow window;
    RegisterBenchmarks(window);
    PlainReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintAllocations(window);
    benchmark::Shutdown();
    return 0;
}
