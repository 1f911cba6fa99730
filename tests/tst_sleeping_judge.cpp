// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"
#include "board/cells.h"
#include "board_fixture.h"
#include "timing_fixture.h"
#include "toolkit/input_query.h"

#include <QApplication>
#include <QtTest>

#include <functional>
#include <optional>

// The judging timer sleeps while nothing it judges changes, and every change
// wakes it for the very tick an always-running timer would have made: Qt keeps
// that timer's ticks on multiples of 25 ms of the monotonic clock. These tests run
// the timers for real. A change comes 18 ms into a period of that grid: judged by
// the first multiple after it, it is judged before the period's middle; a timer
// restarted from the change would only tick 23 to 27 ms after it.

namespace {

constexpr milliseconds kGrid(25);
constexpr milliseconds kChangePhase(18);
constexpr std::chrono::microseconds kMidPeriod(12500);
constexpr milliseconds kLimit(5000);

double Milliseconds(SteadyClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

Moment NextGridTick(Moment from)
{
    return NextAtPhase(from, kGrid, milliseconds(0));
}

// Four colours laid out so that no two neighbours in any direction match.
int Colour(Cell cell)
{
    return 1 + (cell.x + 2 * cell.y) % 4;
}

// Every cell holds its Colour but those named in empty.
QStringList BoardWithoutRuns(const QList<Cell> &empty = {})
{
    QStringList rows;
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        QString row;
        for (std::uint8_t x = 0; x < kBoardSide; ++x) {
            const Cell cell {x, y};
            row += empty.contains(cell) ? QChar(u'.') : QChar(u'0' + Colour(cell));
        }
        rows << row;
    }
    return rows;
}

// The board window with both timers running as in the program, over a game state
// of its own; every tick of the judge is counted and reported.
class LiveBoard : public BoardWindow
{
public:
    LiveBoard()
    {
        const auto judge = form.Timer1->OnTimer;
        form.Timer1->OnTimer = [this, judge] {
            const Moment tick = SteadyClock::now();
            judge();
            ++judgeTicks;
            if (afterJudgeTick)
                afterJudgeTick(tick);
        };
        form.Timer1->SetEnabled(true);
    }

    // Runs the timers until the judge sleeps; false if it does not.
    bool SettleJudge()
    {
        TimedLoop loop;
        afterJudgeTick = [&](Moment) {
            if (form.Timer1->Asleep())
                loop.Quit();
        };
        const bool asleep = form.Timer1->Asleep() || loop.Run(kLimit);
        afterJudgeTick = nullptr;
        return asleep;
    }

    int judgeTicks = 0;
    std::function<void(Moment)> afterJudgeTick;
};

// One change and the judge tick that judges it, timed against the 25 ms grid.
class Judgement
{
public:
    // judged: true once the judge has done what the change asks of it.
    Judgement(LiveBoard &board, std::function<bool()> judged)
        : board_(board)
        , judged_(std::move(judged))
    {
        board_.afterJudgeTick = [this](Moment tick) { AfterJudgeTick(tick); };
    }
    ~Judgement() { board_.afterJudgeTick = nullptr; }

    // Makes the change, from a handler of the event loop that Run runs.
    void Change(const std::function<void()> &change)
    {
        judgeWasAsleep_ = board_.form.Timer1->Asleep();
        changeBegan_ = SteadyClock::now();
        change();
        const Moment changeEnded = SteadyClock::now();
        judgedByTheChange_ = judged_();
        RunAt(NextGridTick(changeEnded) + kMidPeriod, loop_.Context(), [this] {
            midPeriodPassed_ = !judgedAt_;
            if (atMidPeriod)
                atMidPeriod();
        });
    }

    // Runs the timers until the change is judged; false if it is not.
    bool Run() { return loop_.Run(kLimit); }

    // What went wrong, or an empty text when the judge slept until the change and
    // judged it on the first multiple of 25 ms after it.
    QString Fault() const
    {
        if (!changeBegan_ || !judgedAt_)
            return QStringLiteral("the change was not judged");
        if (!judgeWasAsleep_)
            return QStringLiteral("the judge was awake when the change came");
        if (judgedByTheChange_)
            return QStringLiteral("the change made its own judgement");
        const Moment gridTick = NextGridTick(*changeBegan_);
        const auto phase = Milliseconds(changeBegan_->time_since_epoch() % kGrid);
        const auto description = QStringLiteral("a change %1 ms into its period judged %2 ms after "
                                                "the next multiple of 25 ms")
                                         .arg(phase)
                                         .arg(Milliseconds(*judgedAt_ - gridTick));
        if (*judgedAt_ < gridTick)
            return description + QStringLiteral(", before it");
        if (midPeriodPassed_)
            return description + QStringLiteral(", past the middle of its period");
        return QString();
    }

    std::function<void()> atMidPeriod;
    std::function<void()> onJudged;
    QObject *Context() { return loop_.Context(); }

private:
    void AfterJudgeTick(Moment tick)
    {
        if (!changeBegan_ || judgedAt_ || !judged_())
            return;
        judgedAt_ = tick;
        if (onJudged)
            onJudged();
        loop_.Quit();
    }

    LiveBoard &board_;
    std::function<bool()> judged_;
    TimedLoop loop_;
    bool judgeWasAsleep_ = false;
    bool judgedByTheChange_ = false;
    bool midPeriodPassed_ = false;
    std::optional<Moment> changeBegan_;
    std::optional<Moment> judgedAt_;
};

// Makes the change 18 ms into the next period of the grid and runs until it is judged.
QString JudgeChangeAtPhase(Judgement &judgement, const std::function<void()> &change)
{
    RunAt(NextAtPhase(SteadyClock::now(), kGrid, kChangePhase), judgement.Context(),
          [&] { judgement.Change(change); });
    judgement.Run();
    return judgement.Fault();
}

// Starts the countdown 18 ms into a period of the grid, so that its first tick
// comes there too, and runs until the change of that tick is judged.
QString JudgeFirstCountdownTick(LiveBoard &board, Judgement &judgement)
{
    const auto countdown = board.form.T->OnTimer;
    board.form.T->OnTimer = [&judgement, countdown] { judgement.Change(countdown); };
    RunAt(NextAtPhase(SteadyClock::now(), kGrid, kChangePhase), judgement.Context(),
          [&board] { board.form.T->SetEnabled(true); });
    judgement.Run();
    return judgement.Fault();
}

enum class Change { RunLaid, BonusGiven, BatchGrown, GameSetRunningOnAFullBoard, MovePaidByBonus };

} // namespace

Q_DECLARE_METATYPE(Change)

class SleepingJudgeTest : public QObject
{
    Q_OBJECT
private slots:
    void judgeSleepsWhileNothingChanges_data();
    void judgeSleepsWhileNothingChanges();
    void aChangeIsJudgedOnTheNextGridTick_data();
    void aChangeIsJudgedOnTheNextGridTick();
    void aBonusPointSpentAtTheRunOutReachesTheLabelOnTheNextGridTick();
    void aBatchThatFillsTheBoardEndsTheGameBeforeAPressCanLiftABall();
    void ticksGoOnInsideAModalDialog();
};

void SleepingJudgeTest::judgeSleepsWhileNothingChanges_data()
{
    QTest::addColumn<bool>("newGame");
    QTest::addColumn<bool>("fillBoard");
    QTest::addColumn<bool>("countdownOn");

    QTest::newRow("before any game") << false << false << false;
    QTest::newRow("a game left alone") << true << false << true;
    QTest::newRow("a game that ended") << true << true << false;
}

// Over two seconds the judge makes no tick, and its timer stays on.
void SleepingJudgeTest::judgeSleepsWhileNothingChanges()
{
    QFETCH(bool, newGame);
    QFETCH(bool, fillBoard);
    LiveBoard board;
    ScriptedRandom({}).Install(board.game);
    if (newGame)
        board.form.FormShow();
    if (fillBoard)
        board.Load(BoardWithoutRuns());
    QVERIFY(board.SettleJudge());
    const int ticksBefore = board.judgeTicks;
    const std::uint8_t stepBefore = board.game.CountdownStep;

    TimedLoop().Run(milliseconds(2000));
    QCOMPARE(board.judgeTicks, ticksBefore);
    QVERIFY(board.form.Timer1->Enabled());
    QTEST(board.form.T->Enabled(), "countdownOn");
    if (board.form.T->Enabled())
        QVERIFY(board.game.CountdownStep > stepBefore);
}

void SleepingJudgeTest::aChangeIsJudgedOnTheNextGridTick_data()
{
    QTest::addColumn<Change>("change");

    QTest::newRow("a fifth ball completes a run") << Change::RunLaid;
    QTest::newRow("the bonus changes") << Change::BonusGiven;
    QTest::newRow("the batch grows past the empty cells") << Change::BatchGrown;
    QTest::newRow("a game set running on a full board") << Change::GameSetRunningOnAFullBoard;
    QTest::newRow("a move paid by a bonus point") << Change::MovePaidByBonus;
}

void SleepingJudgeTest::aChangeIsJudgedOnTheNextGridTick()
{
    QFETCH(Change, change);
    LiveBoard board;
    GameState &game = board.game;
    TForm2 &form = board.form;
    game.SetSpawnCount(1);
    game.SetGameActive(1);
    std::function<void()> act;
    std::function<bool()> judged;
    switch (change) {
    case Change::RunLaid:
        board.Load({"1", "1", "1", "1"});
        act = [&] { form.SetCell(0, 4, 1); };
        judged = [&] { return BallCount(game.Board()) == 0; };
        break;
    case Change::BonusGiven:
        act = [&] { game.SetBonus(3); };
        judged = [&] { return form.dop_->Caption() == "3"; };
        break;
    case Change::BatchGrown:
        board.Load(BoardWithoutRuns({{0, 0}, {5, 5}}));
        act = [&] { game.SetSpawnCount(3); };
        judged = [&] { return game.GameActive() == 0; };
        break;
    case Change::GameSetRunningOnAFullBoard:
        board.Load(BoardWithoutRuns());
        QVERIFY(board.SettleJudge());
        QCOMPARE(game.GameActive(), std::uint8_t(0));
        act = [&] { game.SetGameActive(1); };
        judged = [&] { return game.GameActive() == 0; };
        break;
    case Change::MovePaidByBonus:
        game.SetBonus(3);
        board.Load({"1"});
        act = [&] {
            form.a11MouseDown(*form.a[0], Qt::LeftButton, {}, 5, 5);
            form.a11MouseUp(*form.a[0], Qt::LeftButton, {}, 5 + 2 * 35, 5);
        };
        judged = [&] { return form.dop_->Caption() == "2"; };
        break;
    }
    QVERIFY(board.SettleJudge());

    Judgement judgement(board, judged);
    const QString fault = JudgeChangeAtPhase(judgement, act);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void SleepingJudgeTest::aBonusPointSpentAtTheRunOutReachesTheLabelOnTheNextGridTick()
{
    LiveBoard board;
    board.game.SetSpawnCount(1);
    board.game.SetGameActive(1);
    board.game.SetBonus(2);
    board.game.CountdownStep = 35;
    QVERIFY(board.SettleJudge());
    QCOMPARE(board.form.dop_->Caption(), QByteArray("2"));

    Judgement judgement(board, [&] { return board.form.dop_->Caption() == "1"; });
    const QString fault = JudgeFirstCountdownTick(board, judgement);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(board.game.Bonus(), std::uint8_t(1));
    QCOMPARE(BallCount(board.game.Board()), 0);
}

// A press in the middle of the period after the batch finds the game over.
void SleepingJudgeTest::aBatchThatFillsTheBoardEndsTheGameBeforeAPressCanLiftABall()
{
    const QList<Cell> empty {{2, 1}, {5, 4}, {7, 7}};
    LiveBoard board;
    board.game.SetSpawnCount(3);
    board.game.SetGameActive(1);
    board.game.CountdownStep = 35;
    board.Load(BoardWithoutRuns(empty));
    std::vector<std::uint32_t> draws;
    for (const Cell cell : empty)
        draws.insert(draws.end(), {cell.x, cell.y, std::uint32_t(Colour(cell) - 1)});
    ScriptedRandom(draws).Install(board.game);
    QVERIFY(board.SettleJudge());
    QCOMPARE(board.game.GameActive(), std::uint8_t(1));

    TForm2 &form = board.form;
    Judgement judgement(board, [&] { return board.game.GameActive() == 0; });
    judgement.atMidPeriod = [&] { form.a11MouseDown(*form.a[0], Qt::LeftButton, {}, 5, 5); };
    const QString fault = JudgeFirstCountdownTick(board, judgement);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(BallCount(board.game.Board()), kCellCount);
    QCOMPARE(form.cur->Tag(), 0);
}

// The name prompt's own event loop goes on handling the judge's ticks.
void SleepingJudgeTest::ticksGoOnInsideAModalDialog()
{
    LiveBoard board;
    board.game.SetSpawnCount(1);
    board.game.SetGameActive(1);
    board.Load({"1", "1", "1", "1"});
    QVERIFY(board.SettleJudge());

    Judgement judgement(board, [&] { return BallCount(board.game.Board()) == 0; });
    bool judgedInTheDialog = false;
    judgement.onJudged = [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        judgedInTheDialog = dialog != nullptr;
        if (dialog)
            dialog->close();
    };
    RunAt(SteadyClock::now(), judgement.Context(), [&] {
        const Moment change = NextAtPhase(SteadyClock::now() + kGrid, kGrid, kChangePhase);
        RunAt(change, judgement.Context(),
              [&] { judgement.Change([&] { board.form.SetCell(0, 4, 1); }); });
        toolkit::InputQuery(&board.form, QStringLiteral("Игрок"),
                            QStringLiteral("Введите ваше имя"), QByteArray(),
                            [](const QByteArray &) {});
    });
    QVERIFY(judgement.Run());
    const QString fault = judgement.Fault();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(judgedInTheDialog);
}

QTEST_MAIN(SleepingJudgeTest)
#include "tst_sleeping_judge.moc"
