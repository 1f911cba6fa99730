// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"
#include "board/cells.h"
#include "board/countdown.h"
#include "board_fixture.h"
#include "timing_fixture.h"
#include "toolkit/accessibility.h"
#include "toolkit/live_text_accessible.h"

#include <QAccessible>
#include <QtTest>

#include <vector>

// The 500 ms countdown: 36 ticks a cycle, the dots one tick behind the step, a
// bonus point or a batch when it runs out, and its own stop after the game.
class CountdownTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void advancesOneStepPerTick_data();
    void advancesOneStepPerTick();
    void dotsShowTheStepTheTickBeganWith_data();
    void dotsShowTheStepTheTickBeganWith();
    void screenReadersHearTheSecondsTheDotsShow_data();
    void screenReadersHearTheSecondsTheDotsShow();
    void runningOutPlacesAFullBatch();
    void stopsItselfOnItsFirstTickOnceTheGameIsOver();
    void aNewGameGoesOnFromThePreviousStep_data();
    void aNewGameGoesOnFromThePreviousStep();
    void theNextBatchComesThirtySixTicksAfterAReset();
    void ticksEveryHalfSecondAndNeverEarly();
};

void CountdownTest::initTestCase()
{
    QAccessible::installFactory(toolkit::ToolkitAccessible);
}

void CountdownTest::advancesOneStepPerTick_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<int>("stepAfter");
    QTest::addColumn<int>("bonusAfter");
    QTest::addColumn<bool>("batch");

    // A cycle has steps 0 to 35. Step 35 wraps to 0 and ends in one of two ways: with a bonus in
    // hand it takes one point, 2 to 1, and places no balls; without one it asks for a batch.
    QTest::newRow("step 0") << 0 << 0 << 1 << 0 << false;
    QTest::newRow("step 34") << 34 << 0 << 35 << 0 << false;
    QTest::newRow("step 35 runs out: a batch") << 35 << 0 << 0 << 0 << true;
    QTest::newRow("step 35 runs out: a bonus point instead") << 35 << 2 << 0 << 1 << false;
    QTest::newRow("a bonus is not spent before the end") << 20 << 2 << 21 << 2 << false;
}

void CountdownTest::advancesOneStepPerTick()
{
    QFETCH(int, step);
    QFETCH(int, bonus);
    GameState game;
    game.SetGameActive(1);
    game.CountdownStep = std::uint8_t(step);
    game.SetBonus(std::uint8_t(bonus));

    // AdvanceCountdown changes the game's numbers and reports in the tick what the form is to do.
    // shownStep is the step before the advance; stopTimer must stay false because the game is
    // active.
    const CountdownTick tick = AdvanceCountdown(game);
    QCOMPARE(tick.stopTimer, false);
    QCOMPARE(int(tick.shownStep), step);
    QTEST(int(game.CountdownStep), "stepAfter");
    QTEST(int(game.Bonus()), "bonusAfter");
    QTEST(tick.placeBatch, "batch");
}

// A running game of three balls a batch, its countdown switched on.
class CountingBoard : public BoardWindow
{
public:
    // The tests on this board call TTimer themselves and run no event loop, so each tick is one
    // they asked for and no time has to pass. With T switched on, its stopping can be observed.
    CountingBoard()
    {
        game.SetGameActive(1);
        game.SetSpawnCount(3);
        form.T->SetEnabled(true);
    }
    int VisibleDots() const
    {
        int visible = 0;
        for (const auto *dot : form.S)
            visible += dot->Visible();
        return visible;
    }
    // True only if exactly the dots first to 35 are visible; 36 asks for none at all.
    bool DotsFrom(int first) const
    {
        for (int k = 1; k <= 35; ++k) {
            if (form.S[k - 1]->Visible() != (k >= first))
                return false;
        }
        return true;
    }
};

void CountdownTest::dotsShowTheStepTheTickBeganWith_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("firstVisibleDot");

    // The tick draws the step it began with, not the one it leaves, so at step n the dots S1 to Sn
    // are gone and the next one is the first visible.
    QTest::newRow("step 0: all 35") << 0 << 1;
    QTest::newRow("step 1: S2 to S35") << 1 << 2;
    QTest::newRow("step 34: S35 only") << 34 << 35;
    QTest::newRow("step 35: none") << 35 << 36;
}

void CountdownTest::dotsShowTheStepTheTickBeganWith()
{
    QFETCH(int, step);
    QFETCH(int, firstVisibleDot);
    CountingBoard board;
    board.game.CountdownStep = std::uint8_t(step);
    board.form.TTimer();
    QVERIFY(board.DotsFrom(firstVisibleDot));
}

void CountdownTest::screenReadersHearTheSecondsTheDotsShow_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("name");
    const QString left = QString::fromUtf8("Осталось секунд: %1");
    // The name gives 36 - step half seconds, rounded up to whole seconds: step 1 leaves 35 halves,
    // 17.5 s, read as 18, and step 35 leaves one half, read as 1.
    QTest::newRow("step 0: all 35 dots, 18 s") << 0 << left.arg(18);
    QTest::newRow("step 1: 34 dots, 17.5 s") << 1 << left.arg(18);
    QTest::newRow("step 2: 33 dots, 17 s") << 2 << left.arg(17);
    QTest::newRow("step 34: 1 dot, 1 s") << 34 << left.arg(1);
    QTest::newRow("step 35: no dot, 0.5 s") << 35 << left.arg(1);
}

// The dots are only drawn; the control over them carries the seconds left, as
// the dots show them after the tick, rounded up, in its text, which a screen
// reader asks for each time it reads it. Where screen readers keep names, it has
// no name, which they would keep from before the tick.
void CountdownTest::screenReadersHearTheSecondsTheDotsShow()
{
    QFETCH(int, step);
    QFETCH(QString, name);
    CountingBoard board;
    auto *countdown = board.form.findChild<QWidget *>(QStringLiteral("Countdown"));
    QVERIFY(countdown);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(countdown);
    QVERIFY(reader && reader->textInterface());
    const auto read = [reader] { return reader->textInterface()->text(0, -1); };
    QCOMPARE(read(), QString::fromUtf8("Осталось секунд: 18"));
    QVERIFY(countdown->testAttribute(Qt::WA_TransparentForMouseEvents));
    board.game.CountdownStep = std::uint8_t(step);
    board.form.TTimer();
    QCOMPARE(read(), name);
    QCOMPARE(reader->textInterface()->characterCount(), int(name.size()));
    QCOMPARE(reader->role(), QAccessible::StaticText);
    QCOMPARE(reader->text(QAccessible::Name), toolkit::ScreenReadersKeepNames() ? QString() : name);
}

void CountdownTest::runningOutPlacesAFullBatch()
{
    CountingBoard board;
    board.game.Level = 3;
    board.game.CountdownStep = 34;
    ScriptedRandom random({2, 2, 6, 2, 2, 5, 0, 7, 0, 0, 0});
    random.Install(board.game);
    board.form.SetCell(2, 2, 1);

    board.form.TTimer();
    QCOMPARE(BallCount(board.game.Board()), 1);
    QCOMPARE(board.VisibleDots(), 1);

    board.form.TTimer();
    QCOMPARE(board.game.CountdownStep, std::uint8_t(0));
    QCOMPARE(board.VisibleDots(), 0);
    QCOMPARE(BallCount(board.game.Board()), 4);
    QCOMPARE(board.game.Board()[ColumnMajorIndex(2, 2)], ColourCode(1));
    QCOMPARE(board.game.Board()[ColumnMajorIndex(6, 2)], ColourCode(3));
    QCOMPARE(board.game.Board()[ColumnMajorIndex(5, 0)], ColourCode(8));
    QCOMPARE(board.game.Board()[ColumnMajorIndex(0, 0)], ColourCode(1));
    // The draw on the occupied cell (2, 2) takes no colour.
    QCOMPARE(random.Ranges(), (std::vector<std::uint32_t> {8, 8, 8, 8, 7, 8, 8, 7, 8, 8, 7}));
    QVERIFY(board.form.a[RowMajorImageNumber(6, 2)]->ShownPicture()
            == board.form.C[3]->ShownPicture());

    board.form.TTimer();
    QCOMPARE(board.VisibleDots(), 35);
    QCOMPARE(board.game.CountdownStep, std::uint8_t(1));
}

void CountdownTest::stopsItselfOnItsFirstTickOnceTheGameIsOver()
{
    CountingBoard board;
    board.game.CountdownStep = 20;
    // This tick shows step 20 and leaves 21. The one after the game's end must only switch the
    // timer off: had it gone on as usual, the step would be 22 and S21 hidden.
    board.form.TTimer();
    board.game.SetGameActive(0);
    board.form.TTimer();
    QVERIFY(!board.form.T->Enabled());
    QCOMPARE(board.game.CountdownStep, std::uint8_t(21));
    QVERIFY(board.DotsFrom(21));
}

void CountdownTest::aNewGameGoesOnFromThePreviousStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("firstBatchTick");

    QTest::newRow("from start-up") << 0 << 36;
    QTest::newRow("left at step 20") << 20 << 16;
    QTest::newRow("left at step 35") << 35 << 1;
}

void CountdownTest::aNewGameGoesOnFromThePreviousStep()
{
    QFETCH(int, step);
    QFETCH(int, firstBatchTick);
    CountingBoard board;
    board.game.CountdownStep = std::uint8_t(step);
    // FormShow starts the new game but leaves the step alone, so the first batch comes after 36 -
    // step ticks: 16 from step 20, and a single one from step 35.
    board.form.FormShow();
    QVERIFY(board.form.T->Enabled());
    QCOMPARE(board.game.CountdownStep, std::uint8_t(step));
    const int balls = BallCount(board.game.Board());
    int tick = 0;
    // The bound of 40 lies above the longest wait, 36 ticks, so a countdown that places nothing
    // ends the loop and fails the comparison instead of hanging.
    while (BallCount(board.game.Board()) == balls && tick < 40) {
        ++tick;
        board.form.TTimer();
    }
    QCOMPARE(tick, firstBatchTick);
}

void CountdownTest::theNextBatchComesThirtySixTicksAfterAReset()
{
    CountingBoard board;
    board.game.SetBonus(1);
    board.game.CountdownStep = 30;
    // These ticks take steps 30 to 35; the sixth runs out and spends the bonus, so the board is
    // still empty for the counts below.
    for (int tick = 1; tick <= 6; ++tick)
        board.form.TTimer();
    QCOMPARE(board.game.Bonus(), std::uint8_t(0));
    board.game.CountdownStep = 0;
    board.form.TTimer();
    QCOMPARE(board.VisibleDots(), 35);
    for (int tick = 2; tick <= 35; ++tick)
        board.form.TTimer();
    QCOMPARE(BallCount(board.game.Board()), 0);
    board.form.TTimer();
    QCOMPARE(BallCount(board.game.Board()), 3);
}

// The timer runs for real. A new game started 100 ms past a whole second of the
// monotonic clock: a coarse timer would move its first tick 25 ms early, onto the
// half second; the countdown's never comes before 500 ms after the new game, nor
// its k-th before k times 500 ms. Qt's timers count whole milliseconds of the
// event loop's clock, which on Windows is not the clock read here: there a tick
// may seem early by a fraction of a millisecond, which is no coarse timer's doing.
void CountdownTest::ticksEveryHalfSecondAndNeverEarly()
{
    constexpr int kTicks = 3;
    constexpr double kClockSlackMs = 1;
    BoardWindow board;
    ScriptedRandom({}).Install(board.game);
    TimedLoop loop;
    std::vector<Moment> ticks;
    Moment newGame;
    // The form's own handler is kept and called from the replacement, so the countdown still
    // advances. The moment is taken before that call, which keeps the handler's running time out
    // of it.
    const auto countdown = board.form.T->OnTimer;
    board.form.T->OnTimer = [&] {
        ticks.push_back(SteadyClock::now());
        countdown();
        if (ticks.size() == kTicks)
            loop.Quit();
    };
    // With the clock at 12.34 s this gives 13.1 s, at 12.05 s it gives 12.1 s.
    const Moment start =
            NextAtPhase(SteadyClock::now(), std::chrono::seconds(1), milliseconds(100));
    RunAt(start, loop.Context(), [&] {
        // Taken before FormShow starts the timer, so the time FormShow needs can only lengthen the
        // measured wait.
        newGame = SteadyClock::now();
        board.form.FormShow();
    });
    // The start is at most 1 s away and three ticks take 1.5 s, well within the limit. Leaving
    // here on a timeout also keeps the loop below from reading ticks that were not recorded.
    QVERIFY(loop.Run(milliseconds(10000)));
    for (int k = 1; k <= kTicks; ++k) {
        const double after =
                std::chrono::duration<double, std::milli>(ticks[k - 1] - newGame).count();
        QVERIFY2(after >= 500.0 * k - kClockSlackMs,
                 qPrintable(
                         QStringLiteral("tick %1 came %2 ms after the new game").arg(k).arg(after)));
    }
    // Three steps counted from 0 show that the form's handler ran at each tick.
    QCOMPARE(board.game.CountdownStep, std::uint8_t(kTicks));
}

QTEST_MAIN(CountdownTest)
#include "tst_countdown.moc"
