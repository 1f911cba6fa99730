// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"
#include "board/placement.h"
#include "board_fixture.h"

#include <QtTest>

// The three placements of balls: the first balls of a game, the batch after a
// move and the batch when the countdown runs out (the last two share SpawnBalls).
Q_DECLARE_METATYPE(SpawnOutcome)

class PlacementTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these private slots in the order declared. A slot ending in _data is no test
    // itself but fills the table for its namesake, which then runs once per row.
    void newGameFollowsTheLevel_data();
    void newGameFollowsTheLevel();
    void initialDrawsMayHitTheSameCell();
    void newGameResetsScoreAndBonusButNotTheCountdown();
    void spawnDrawsColourOnlyForEmptyCells();
    void spawnFillsTheEmptyCellsLeft_data();
    void spawnFillsTheEmptyCellsLeft();
    void spawnMakesOneAttemptWhenTheGameHasEnded_data();
    void spawnMakesOneAttemptWhenTheGameHasEnded();
    void spawnUsesTheCurrentLevelsColours();
    void clockSeedsDifferBetweenGames();
};

void PlacementTest::newGameFollowsTheLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("spawnCount");

    QTest::newRow("very easy") << 0 << 1;
    QTest::newRow("easy") << 1 << 2;
    QTest::newRow("normal") << 2 << 2;
    QTest::newRow("hard") << 3 << 3;
    QTest::newRow("very hard") << 4 << 3;
}

void PlacementTest::newGameFollowsTheLevel()
{
    QFETCH(int, level);
    QFETCH(int, spawnCount);
    BoardWindow board;
    TForm2 &form = board.form;
    board.game.Level = std::uint8_t(level);
    // Distinct cells, and the highest colour the level allows.
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < spawnCount; ++i)
        draws.insert(draws.end(), {std::uint32_t(i), 7, std::uint32_t(level + 3)});
    ScriptedRandom random(draws);
    random.Install(board.game);

    form.FormShow();
    QCOMPARE(int(board.game.SpawnCount()), spawnCount);
    QCOMPARE(BallCount(board.game.Board()), spawnCount);
    for (int i = 0; i < spawnCount; ++i)
        QCOMPARE(int(board.game.Board()[ColumnMajorIndex(i, 7)]), level + 4);
    std::vector<std::uint32_t> ranges;
    for (int i = 0; i < spawnCount; ++i)
        ranges.insert(ranges.end(), {8, 8, std::uint32_t(level + 4)});
    QCOMPARE(random.Ranges(), ranges);
    QCOMPARE(board.game.GameActive(), std::uint8_t(1));
    QVERIFY(form.T->Enabled());
}

void PlacementTest::initialDrawsMayHitTheSameCell()
{
    BoardWindow board;
    TForm2 &form = board.form;
    board.game.Level = 4;
    ScriptedRandom random({3, 3, 0, 5, 1, 1, 3, 3, 6});
    random.Install(board.game);
    form.FormShow();
    QCOMPARE(BallCount(board.game.Board()), 2);
    QCOMPARE(board.game.Board()[ColumnMajorIndex(3, 3)], ColourCode(7));
    QCOMPARE(board.game.Board()[ColumnMajorIndex(5, 1)], ColourCode(2));
    QCOMPARE(random.Left(), std::size_t(0));
}

void PlacementTest::newGameResetsScoreAndBonusButNotTheCountdown()
{
    BoardWindow board;
    TForm2 &form = board.form;
    for (std::uint8_t x = 0; x < kBoardSide; ++x)
        form.SetCell(x, 4, 5);
    form.score->SetCaption("37");
    board.game.SetBonus(9);
    board.game.CountdownStep = 20;
    board.game.DragColor = 3;
    form.FormShow();
    QCOMPARE(form.score->Caption(), QByteArray("0"));
    QCOMPARE(board.game.Bonus(), std::uint8_t(0));
    QCOMPARE(board.game.CountdownStep, std::uint8_t(20));
    QCOMPARE(board.game.DragColor, ColourCode(3));
    QCOMPARE(BallCount(board.game.Board()), 1);
    for (int n = 0; n < kCellCount; ++n) {
        const ColourCode code = board.game.Board()[ColumnMajorIndex(CellOfImageNumber(n))];
        QVERIFY(form.a[n]->ShownPicture() == form.C[code]->ShownPicture());
    }
}

void PlacementTest::spawnDrawsColourOnlyForEmptyCells()
{
    GameState game;
    game.SetSpawnCount(2);
    game.SetGameActive(1);
    game.SetBoardCell(1, 1, 4);
    ScriptedRandom random({1, 1, 1, 1, 2, 2, 0, 6, 3, 1});
    random.Install(game);
    BoardOnly cells(game);
    QCOMPARE(SpawnBalls(game, cells), SpawnOutcome::Completed);
    QCOMPARE(random.Ranges(), (std::vector<std::uint32_t> {8, 8, 8, 8, 8, 8, 4, 8, 8, 4}));
    QCOMPARE(game.Board()[ColumnMajorIndex(2, 2)], ColourCode(1));
    QCOMPARE(game.Board()[ColumnMajorIndex(6, 3)], ColourCode(2));
    QCOMPARE(cells.writes, 2);
}

void PlacementTest::spawnFillsTheEmptyCellsLeft_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<SpawnOutcome>("outcome");
    QTest::addColumn<int>("writes");

    QTest::newRow("exactly the batch's cells empty")
            << QStringList {".1111111", "11111111", "1111.111", "11111111",
                            "11111111", "11111111", "11111111", "1111111."}
            << SpawnOutcome::Completed << 3;
    QTest::newRow("fewer empty cells than the batch: stops when none is left")
            << QStringList {"22222222", "222222.2", "22222222", "22222222",
                            "22222222", "22222222", "22222222", "22222222"}
            << SpawnOutcome::Stopped << 1;
}

// No draws are scripted, so SpawnBalls has to keep drawing until it meets the few empty cells, and
// the results must hold for any sequence. With one hole and a batch of three it writes once and
// stops.
void PlacementTest::spawnFillsTheEmptyCellsLeft()
{
    QFETCH(QStringList, rows);
    QFETCH(SpawnOutcome, outcome);
    GameState game;
    game.SetSpawnCount(3);
    game.SetGameActive(1);
    StoreBoard(game, BoardFromRows(rows));
    BoardOnly cells(game);
    QCOMPARE(SpawnBalls(game, cells), outcome);
    QCOMPARE(BallCount(game.Board()), kCellCount);
    QTEST(cells.writes, "writes");
}

void PlacementTest::spawnMakesOneAttemptWhenTheGameHasEnded_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("placed");

    QTest::newRow("the drawn cell is empty") << 5 << 5 << 1;
    QTest::newRow("the drawn cell is taken") << 0 << 0 << 0;
}

// The script goes on after the first attempt so that a second one would show. After 5 5 2 the
// rest, 1 1 1, would add another ball; after 0 0 the rest starts with 2 1 1, which would fill
// (2,1).
void PlacementTest::spawnMakesOneAttemptWhenTheGameHasEnded()
{
    QFETCH(int, x);
    QFETCH(int, y);
    GameState game;
    game.SetSpawnCount(3);
    game.SetGameActive(0);
    game.SetBoardCell(0, 0, 1);
    ScriptedRandom random({std::uint32_t(x), std::uint32_t(y), 2, 1, 1, 1});
    random.Install(game);
    BoardOnly cells(game);
    QCOMPARE(SpawnBalls(game, cells), SpawnOutcome::Stopped);
    QTEST(BallCount(game.Board()) - 1, "placed");
}

void PlacementTest::spawnUsesTheCurrentLevelsColours()
{
    GameState game;
    game.SetSpawnCount(1);
    game.SetGameActive(1);
    game.Level = 4;
    ScriptedRandom random({0, 0, 7});
    random.Install(game);
    BoardOnly cells(game);
    SpawnBalls(game, cells);
    QCOMPARE(random.Ranges().back(), std::uint32_t(8));
    QCOMPARE(game.Board()[ColumnMajorIndex(0, 0)], ColourCode(8));
}

// The two seedings follow each other at once, so a seed taken from a coarse clock alone could
// repeat. Sixteen numbers below 1000 agree by chance about once in 10^48.
void PlacementTest::clockSeedsDifferBetweenGames()
{
    // Two games seeded alike would repeat each other's balls.
    GameRandom random;
    random.Randomize();
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 16; ++i)
        first.push_back(random.Random(1000));
    random.Randomize();
    std::vector<std::uint32_t> second;
    for (int i = 0; i < 16; ++i)
        second.push_back(random.Random(1000));
    QVERIFY(first != second);
    for (const std::uint32_t value : first)
        QVERIFY(value < 1000);
}

QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
