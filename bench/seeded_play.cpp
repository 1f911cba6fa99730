// SPDX-License-Identifier: GPL-3.0-or-later
// The board window on the X display playing the same game every time: the random
// generator seeded, and a move every second, the ball of the first cell that holds
// one carried with the pointer to the last empty cell; a new game follows the end
// of one. For run.sh to measure what a game played costs with a screen reader
// listening and without. Runs until killed.
//   seeded_play [SEED]

#include "app/Unit1.h"
#include "board/Unit2.h"
#include "board/board_grid.h"
#include "board/geometry.h"
#include "board/pictures.h"
#include "toolkit/application.h"

#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <optional>
#include <random>

namespace {

constexpr int kMoveMilliseconds = 1000;

// The first cell holding a ball and the last empty one, in the board's order.
std::optional<std::pair<Cell, Cell>> NextMove(const BoardCells &board)
{
    std::optional<Cell> ball;
    std::optional<Cell> empty;
    for (int index = 0; index < kCellCount; ++index) {
        const Cell cell = CellOfColumnMajorIndex(index);
        if (board[std::size_t(index)] != 0 && !ball)
            ball = cell;
        if (board[std::size_t(index)] == 0)
            empty = cell;
    }
    if (!ball || !empty)
        return std::nullopt;
    return std::make_pair(*ball, *empty);
}

void PlayOneMove(TForm2 &form, const GameState &game)
{
    if (!game.GameActive()) {
        form.FormShow();
        return;
    }
    const auto move = NextMove(game.Board());
    if (!move)
        return;
    QWindow *window = form.windowHandle();
    const QPoint from = CellCentre(move->first.x, move->first.y);
    const QPoint to = CellCentre(move->second.x, move->second.y);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

} // namespace

int main(int argc, char **argv)
{
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), TForm1::NamesColour());
    LoadAssetResources();
    std::mt19937 engine(argc > 1 ? std::uint32_t(std::strtoul(argv[1], nullptr, 10)) : 1U);
    GameState game;
    game.Rng.SetSourceForTesting([&engine](std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine);
    });
    TForm2 form {game, RecordLabels {}};
    form.show();
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [&] { PlayOneMove(form, game); });
    mover.start(kMoveMilliseconds);
    return QApplication::exec();
}
