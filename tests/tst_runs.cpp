// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"
#include "board/runs.h"
#include "board_fixture.h"

#include <QtTest>

// The judgement of the board: which runs one tick clears, in which order, what
// they score, and the end-of-game test that comes before them.
class RunsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test first calls the slot named after a test with _data added, then runs the test once
    // for each row added there. The paired names must stay in step, and so must the column names
    // and what the test fetches.
    void clearsTheRunsOfOneTick_data();
    void clearsTheRunsOfOneTick();
    void diagonalWalksStopAfterSevenCells();
    void endOfGameNeedsFewerEmptyCellsThanABatch_data();
    void endOfGameNeedsFewerEmptyCellsThanABatch();

    void tickScoresEachRunAndShowsTheBonus_data();
    void tickScoresEachRunAndShowsTheBonus();
    void scoreWrapsAtTheThirtyTwoBitEdge_data();
    void scoreWrapsAtTheThirtyTwoBitEdge();
    void tickEndsTheGameBeforeClearingARunOnTheSameBoard();
};

// Boards are written from the top row down, and a short or empty string leaves the rest of its row
// empty. A run scores its length less four: five balls give 1 point, eight in a column or a row
// give 4.
void RunsTest::clearsTheRunsOfOneTick_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("points");

    QTest::newRow("four in a row stay")
            << QStringList {"1111....", "2.......", "2.......", "2.......",
                            "2.......", "",         "3",        "3"}
            << QStringList {"1111....", "2.......", "2.......", "2.......",
                            "2.......", "",         "3",        "3"}
            << 0;
    QTest::newRow("four on a diagonal stay")
            << QStringList {"4", ".4", "..4", "...4", "", "", "", ""}
            << QStringList {"4", ".4", "..4", "...4", "", "", "", ""} << 0;
    QTest::newRow("column of five") << QStringList {"", "", "", "..1", "..1", "..1", "..1", "..1"}
                                    << QStringList {"", "", "", "", "", "", "", ""} << 1;
    QTest::newRow("column of eight scores four")
            << QStringList {"5", "5", "5", "5", "5", "5", "5", "5"}
            << QStringList {"", "", "", "", "", "", "", ""} << 4;
    QTest::newRow("row of eight scores four")
            << QStringList {"", "", "", "", "66666666", "", "", ""}
            << QStringList {"", "", "", "", "", "", "", ""} << 4;
    // All eight cells of the diagonal match, but a diagonal walk counts seven at most. The run
    // scores 7 - 4 = 3 and the ball in the bottom row stays.
    QTest::newRow("long diagonal down right leaves its last ball")
            << QStringList {"2", ".2", "..2", "...2", "....2", ".....2", "......2", ".......2"}
            << QStringList {"", "", "", "", "", "", "", ".......2"} << 3;
    QTest::newRow("long diagonal down left leaves its last ball")
            << QStringList {".......3", "......3", ".....3", "....3", "...3", "..3", ".3", "3"}
            << QStringList {"", "", "", "", "", "", "", "3"} << 3;
    // The column at x = 3 takes the shared ball. The row is left with two pairs, so only the
    // column's 1 point is scored.
    QTest::newRow("crossing runs: the column goes first, the row's rest stays")
            << QStringList {"", "", "...1", "...1", ".11111", "...1", "...1", ""}
            << QStringList {"", "", "", "", ".11.11", "", "", ""} << 1;
    QTest::newRow("corner of five and five: the column first, four of the row stay")
            << QStringList {"", "", "..77777", "..7", "..7", "..7", "..7", ""}
            << QStringList {"", "", "...7777", "", "", "", "", ""} << 1;
    // The row loses its corner ball to the column and is left with five of its six. Each run then
    // gives 1 point, so the sum is 2, not the 3 that a five and a whole six would make.
    QTest::newRow("corner of five and six: both go on one tick")
            << QStringList {"", "", "..777777", "..7", "..7", "..7", "..7", ""}
            << QStringList {"", "", "", "", "", "", "", ""} << 2;
    QTest::newRow("runs of different colours in one tick")
            << QStringList {"11111...", "........", "......8.", ".....8..",
                            "....8...", "...8....", "..8.....", ""}
            << QStringList {"", "", "", "", "", "", "", ""} << 2;
    // Seven balls of one colour stand in this row, but the gap splits them into three and four,
    // each too short.
    QTest::newRow("an empty cell breaks a run")
            << QStringList {"111.1111", "", "", "", "", "", "", ""}
            << QStringList {"111.1111", "", "", "", "", "", "", ""} << 0;
}

void RunsTest::clearsTheRunsOfOneTick()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, points);

    BoardCells board = BoardFromRows(before);
    int scored = 0;
    for (const Run &run : FindRuns(board)) {
        for (int i = 0; i < run.length; ++i)
            board[ColumnMajorIndex(run.CellAt(i).x, run.CellAt(i).y)] = kEmpty;
        scored += run.Points();
    }
    QCOMPARE(RowsOf(board), RowsOf(BoardFromRows(after)));
    QCOMPARE(scored, points);
}

void RunsTest::diagonalWalksStopAfterSevenCells()
{
    // Both long diagonals are filled from corner to corner, eight twos one way and eight threes
    // the other, so only the limit on the walk can make the answer seven.
    const BoardCells board = BoardFromRows({"2......3", ".2....3.", "..2..3..", "...23...",
                                            "...32...", "..3..2..", ".3....2.", "3......2"});
    QCOMPARE(RunLength(board, Cell {0, 0}, Direction::DownRight), 7);
    QCOMPARE(RunLength(board, Cell {7, 0}, Direction::DownLeft), 7);
    // Seven twos remain from (1, 1) to the bottom right corner and all count: the limit is on the
    // cells walked, and the corner itself is not shut out.
    QCOMPARE(RunLength(board, Cell {1, 1}, Direction::DownRight), 7);
    // The cell below is empty, but the start cell counts, hence 1 and not 0.
    QCOMPARE(RunLength(board, Cell {0, 0}, Direction::Down), 1);
}

void RunsTest::endOfGameNeedsFewerEmptyCellsThanABatch_data()
{
    QTest::addColumn<int>("emptyCells");
    QTest::addColumn<int>("spawnCount");
    QTest::addColumn<bool>("over");

    // Zero empty cells are not fewer than a batch of zero, yet a full board is over all the same.
    // The last row is its counterpart: a batch of zero with room left is not over.
    QTest::newRow("full board, before any game") << 0 << 0 << true;
    QTest::newRow("exactly one empty for one ball") << 1 << 1 << false;
    QTest::newRow("none empty for one ball") << 0 << 1 << true;
    QTest::newRow("two empty for three balls") << 2 << 3 << true;
    QTest::newRow("exactly three empty for three balls") << 3 << 3 << false;
    QTest::newRow("empty board before any game") << 64 << 0 << false;
}

void RunsTest::endOfGameNeedsFewerEmptyCellsThanABatch()
{
    QFETCH(int, emptyCells);
    QFETCH(int, spawnCount);
    QFETCH(bool, over);

    BoardCells board {};
    // The first emptyCells cells keep their zero and the rest get colours 1 to 4. With 2 empty
    // cells, 62 are filled; with 64 the loop does not run.
    for (int i = emptyCells; i < kCellCount; ++i)
        board[i] = ColourCode(1 + i % 4);
    QCOMPARE(NoRoomForBatch(board, std::uint8_t(spawnCount)), over);
}

void RunsTest::tickScoresEachRunAndShowsTheBonus_data()
{
    QTest::addColumn<QByteArray>("scoreBefore");
    QTest::addColumn<int>("bonusBefore");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("score");
    QTest::addColumn<int>("bonus");

    // The column takes the corner, so both runs count as fives: the score goes from 12 to 14 and
    // the bonus from 0 to 2.
    QTest::newRow("a five and a six on one tick")
            << QByteArray("12") << 0
            << QStringList {"", "", "..777777", "..7", "..7", "..7", "..7", ""} << QByteArray("14")
            << 2;
    // The bonus grows by the points of a run and is held in eight bits: six balls give 2 points,
    // and 254 + 2 comes round to 0. The score is not cut in this way.
    QTest::newRow("the bonus wraps at 256")
            << QByteArray("0") << 254 << QStringList {"111111", "", "", "", "", "", "", ""}
            << QByteArray("2") << 0;
}

void RunsTest::tickScoresEachRunAndShowsTheBonus()
{
    QFETCH(QByteArray, scoreBefore);
    QFETCH(int, bonusBefore);
    QFETCH(QStringList, rows);
    QFETCH(int, bonus);
    BoardWindow judged;
    judged.form.score->SetCaption(scoreBefore);
    judged.game.SetBonus(std::uint8_t(bonusBefore));
    judged.Load(rows);
    judged.form.Timer1Timer();
    // QTEST compares with the data column named here, which is why "score" is not fetched above.
    QTEST(judged.form.score->Caption(), "score");
    QCOMPARE(int(judged.game.Bonus()), bonus);
    QCOMPARE(judged.form.dop_->Caption(), QByteArray::number(bonus));
    for (const auto *image : judged.form.a)
        QVERIFY(image->ShownPicture().IsEmpty());
}

void RunsTest::scoreWrapsAtTheThirtyTwoBitEdge_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("afterASixOnTheNextTick");
    // One more point reaches the largest signed 32-bit number. The 2 points of the next tick pass
    // it, and 2147483649 less 4294967296 is -2147483647.
    QTest::newRow("five just below the edge")
            << QByteArray("2147483646") << "11111" << QByteArray("2147483647")
            << QByteArray("-2147483647");
    QTest::newRow("five at the edge") << QByteArray("2147483647") << "11111"
                                      << QByteArray("-2147483648") << QByteArray("-2147483646");
    QTest::newRow("eight across the edge")
            << QByteArray("2147483646") << "11111111" << QByteArray("-2147483646")
            << QByteArray("-2147483644");
    QTest::newRow("five from minus one")
            << QByteArray("-1") << "11111" << QByteArray("0") << QByteArray("2");
}

// A sum past the edge would leave a caption that no later tick, and no closing,
// could convert.
void RunsTest::scoreWrapsAtTheThirtyTwoBitEdge()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, run);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, afterASixOnTheNextTick);
    BoardWindow judged;
    // The caption is the only place where the old score is set: the tick reads the number from
    // this text and writes the sum back.
    judged.form.score->SetCaption(before);
    judged.Load({run, "", "", "", "", "", "", ""});
    judged.form.Timer1Timer();
    QCOMPARE(judged.form.score->Caption(), after);

    // A six in the bottom row adds 2 points, which shows that the wrapped caption can still be
    // read as a number.
    judged.Load({"", "", "", "", "", "", "", "222222"});
    judged.form.Timer1Timer();
    QCOMPARE(judged.form.score->Caption(), afterASixOnTheNextTick);
}

void RunsTest::tickEndsTheGameBeforeClearingARunOnTheSameBoard()
{
    // Two cells are empty, too few for a batch of three, while the top row holds a run of five.
    // Had the run been cleared first, seven cells would be empty and the game would go on.
    BoardWindow judged;
    judged.game.SetSpawnCount(3);
    judged.game.SetGameActive(1);
    // Below the run, four colours laid out so that no two neighbours in any direction match.
    QStringList rows {"11111.2."};
    // A step right moves the colour on by 1, a step down by 2, and the diagonals by 3 or 1. None
    // is a multiple of four, so these rows add no run. The row y = 1 reads 34123412.
    for (int y = 1; y < kBoardSide; ++y) {
        QString row;
        for (int x = 0; x < kBoardSide; ++x)
            row += QChar(u'1' + (x + 2 * y) % 4);
        rows << row;
    }
    judged.Load(rows);
    judged.form.Timer1Timer();
    // The game is over, but the same tick still clears the run and scores its point.
    QCOMPARE(judged.game.GameActive(), std::uint8_t(0));
    QCOMPARE(judged.form.score->Caption(), QByteArray("1"));
    QCOMPARE(RowsOf(judged.game.Board()).first(), QString("......2."));
    // There is room for a batch now, yet another tick must not bring the game back.
    judged.form.Timer1Timer();
    QCOMPARE(judged.game.GameActive(), std::uint8_t(0));
}

QTEST_MAIN(RunsTest)
#include "tst_runs.moc"
