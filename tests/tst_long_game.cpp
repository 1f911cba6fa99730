// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"
#include "board/cells.h"
#include "board/geometry.h"
#include "board/runs.h"
#include "records_fixture.h"
#include "seed.h"
#include "toolkit/label.h"
#include "toolkit/text.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

// A long game of random input through the board window's real handlers, with the
// game's state checked after every event. The checks take the rules themselves
// (FindRuns, DropCell, EntryRank, EnterRecord) as the oracle: they test that the
// handlers apply the rules at the right moments, while the rules' own suites test
// the rules. KUGELIX_LONG_GAME_EVENTS sets the number of events,
// KUGELIX_LONG_GAME_SEED replays a run.

namespace {

constexpr int kDefaultEvents = 100000;
constexpr int kReportedBreaks = 10;
constexpr long kMemorySlackKilobytes = 4096;

int EventCount()
{
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("KUGELIX_LONG_GAME_EVENTS", &ok);
    return ok ? events : kDefaultEvents;
}

// AddressSanitizer's runtime provides this when the test is built with it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

// What must stay flat: the resident set, or, with AddressSanitizer, whose
// quarantine keeps freed memory resident on purpose, the heap still allocated.
const char *MemoryMeasure()
{
    return __sanitizer_get_current_allocated_bytes ? "heap in use" : "VmRSS";
}

long MemoryKilobytes()
{
    if (__sanitizer_get_current_allocated_bytes)
        return long(__sanitizer_get_current_allocated_bytes() / 1024);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Far-off releases are the point of the test, not a mistake to warn about, and
// the offscreen platform notes for every dialog what it does not support.
QtMessageHandler previousHandler = nullptr;
void DropExpectedWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String("Mouse event at "))
        && message != QLatin1String("This plugin does not support propagateSizeHints()"))
        previousHandler(type, context, message);
}

// The table a closing with result leaves: the first rank it strictly beats gets
// it, and the ranks from there move down by one.
void EnterResult(RecordsTable &table, std::int64_t result, const QByteArray &scoreText,
                 const QByteArray &name)
{
    const int rank = EntryRank(result, toolkit::StrToInt(table.scores[0]), table);
    if (rank != 0)
        EnterRecord(table, rank, scoreText, name);
}

// Counts the deactivations of a window. A real window system reports them some
// time after the hide, show or modal window that caused them, so one may arrive
// while the test makes a press or a move, and rightly cancel its capture.
class DeactivationCounter : public QObject
{
public:
    explicit DeactivationCounter(QWidget *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::WindowDeactivate;
        return false;
    }
};

std::optional<Cell> CellUnder(QPoint point)
{
    const int x = point.x() - 1;
    const int y = point.y() - 1;
    if (x < 0 || y < 0 || x % kCellPitch >= kCellSide || y % kCellPitch >= kCellSide
        || x / kCellPitch >= kBoardSide || y / kCellPitch >= kBoardSide)
        return std::nullopt;
    return Cell {std::uint8_t(x / kCellPitch), std::uint8_t(y / kCellPitch)};
}

// The longest line of colour through the cell with board index, that cell counted
// as the colour.
int LongestLineThrough(const BoardCells &board, int index, ColourCode colour)
{
    const auto sameAt = [&](int x, int y) {
        return x >= 0 && x < kBoardSide && y >= 0 && y < kBoardSide
                && board[ColumnMajorIndex(x, y)] == colour;
    };
    int longest = 0;
    for (const QPoint step : {QPoint(0, 1), QPoint(1, 0), QPoint(1, 1), QPoint(-1, 1)}) {
        int length = 1;
        for (const int sign : {1, -1}) {
            const Cell cell = CellOfColumnMajorIndex(index);
            int x = cell.x + sign * step.x();
            int y = cell.y + sign * step.y();
            for (; sameAt(x, y); x += sign * step.x(), y += sign * step.y())
                ++length;
        }
        longest = std::max(longest, length);
    }
    return longest;
}

struct Snapshot
{
    BoardCells board;
    bool holding;
    ColourCode held;
    std::uint8_t bonus;
    std::uint8_t gameActive;
};

struct Tally
{
    int events = 0;
    int breaks = 0;
    int lifts = 0;
    int landings = 0;
    int returns = 0;
    int originsReplaced = 0;
    int cancels = 0;
    int ballsPlaced = 0;
    int runsCleared = 0;
    int games = 0;
    int closings = 0;
    long memoryAtTenth = 0;
    long memoryAtEnd = 0;
};

enum class Event {
    LeftPress,
    Move,
    LeftRelease,
    OtherButton,
    CancelCapture,
    ModalDialog,
    RunsTick,
    CountdownTick,
    NewGame,
    Closing,
};

class LongGame
{
public:
    explicit LongGame(unsigned seed);
    bool Start();
    void Play(int events);
    const Tally &Counts() const { return tally_; }

private:
    Event PickEvent();
    void Perform(Event event);
    void LeftPress();
    void Move();
    void LeftRelease();
    void OtherButton();
    void ToggleButton(Qt::MouseButton button);
    void ReleaseButtons();
    void CancelCapture();
    void ModalDialog();
    void RunsTick();
    void CountdownTick();
    void StartOver();
    void Closing();

    void AnswerPromptWhenShown(const std::optional<QByteArray> &typed);
    void CloseErrorBoxes();
    void CheckLetGo(const Snapshot &before, QPoint point);
    void CheckCancelled(const Snapshot &before, const char *what);
    void CheckBatch(const BoardCells &expected, int maxBalls, const char *what);
    void CheckNewGameStart();
    void CheckAlways();
    void Expect(bool ok, const char *what);
    bool CancelledByDeactivation(int deactivations, const Snapshot &before);

    Snapshot Take() const;
    bool Holding() const { return form_.cur->Tag() == 1; }
    QWindow *Window() const { return form_.windowHandle(); }
    QPoint OriginPosition() const
    {
        return form_.a[RowMajorImageNumber(origin_.x, origin_.y)]->Geometry().topLeft();
    }
    QPoint PointOnCell();
    QPoint PointInCell(int index);
    QPoint PointOnBall();
    QPoint BestDropPoint();
    QPoint AnyPoint();
    int Uniform(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(events_);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(events_); }

    RecordsLabels records_;
    GameState game_;
    TForm2 form_;
    DeactivationCounter deactivations_;
    QTimer errorBoxGuard_;
    std::mt19937 events_;
    std::mt19937 draws_;
    RecordsTable expectedRecords_ = DefaultTable();
    std::int64_t expectedScore_ = 0;
    int level_ = 0;
    Cell origin_;
    QPoint pressPoint_;
    bool leftDown_ = false;
    bool rightDown_ = false;
    bool middleDown_ = false;
    bool awaitingPrompt_ = false;
    bool promptAnswered_ = false;
    const char *eventName_ = "start";
    Tally tally_;
};

LongGame::LongGame(unsigned seed)
    : form_(game_, records_.labels)
    , deactivations_(&form_)
    , events_(seed)
    , draws_(seed ^ 0x9E3779B9u)
{
    game_.Rng.SetSourceForTesting([this](std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(draws_);
    });
    // The test ticks both timers itself, so that every tick is accounted for.
    form_.T->OnTimer = nullptr;
    form_.Timer1->OnTimer = nullptr;
    // A handler's error would open a modal box that nothing else answers.
    QObject::connect(&errorBoxGuard_, &QTimer::timeout, [this] { CloseErrorBoxes(); });
    errorBoxGuard_.start(100);
}

bool LongGame::Start()
{
    game_.Level = 0;
    form_.show();
    CheckNewGameStart();
    return QTest::qWaitForWindowExposed(&form_);
}

void LongGame::Play(int events)
{
    for (int i = 0; i < events; ++i) {
        tally_.events = i + 1;
        Perform(PickEvent());
        CheckAlways();
        if (tally_.events == std::max(1, events / 10))
            tally_.memoryAtTenth = MemoryKilobytes();
    }
    ReleaseButtons();
    tally_.memoryAtEnd = MemoryKilobytes();
}

// Lets go of the buttons still down, so that nothing that follows finds them held.
void LongGame::ReleaseButtons()
{
    if (leftDown_)
        LeftRelease();
    if (rightDown_)
        ToggleButton(Qt::RightButton);
    if (middleDown_)
        ToggleButton(Qt::MiddleButton);
    CheckAlways();
}

// Mostly pointer input and timer ticks; now and then a new game, a closing or a
// modal dialog; and soon a new game once a game is over.
Event LongGame::PickEvent()
{
    if (game_.GameActive() == 0 && Chance(0.03))
        return Chance(0.1) ? Event::Closing : Event::NewGame;
    static constexpr std::pair<Event, int> kWeightsPer10000[] = {
            {Event::LeftPress, 2000},    {Event::Move, 2500},     {Event::OtherButton, 1000},
            {Event::CancelCapture, 200}, {Event::RunsTick, 1800}, {Event::CountdownTick, 2490},
            {Event::NewGame, 2},         {Event::Closing, 3},     {Event::ModalDialog, 5},
    };
    int roll = Uniform(0, 9999);
    Event event = Event::RunsTick;
    for (const auto &[candidate, weight] : kWeightsPer10000) {
        if (roll < weight) {
            event = candidate;
            break;
        }
        roll -= weight;
    }
    if (event == Event::LeftPress && leftDown_)
        return Event::LeftRelease;
    if (event == Event::CountdownTick && !form_.T->Enabled())
        return Event::RunsTick;
    return event;
}

void LongGame::Perform(Event event)
{
    switch (event) {
    case Event::LeftPress:
        return LeftPress();
    case Event::Move:
        return Move();
    case Event::LeftRelease:
        return LeftRelease();
    case Event::OtherButton:
        return OtherButton();
    case Event::CancelCapture:
        return CancelCapture();
    case Event::ModalDialog:
        return ModalDialog();
    case Event::RunsTick:
        return RunsTick();
    case Event::CountdownTick:
        return CountdownTick();
    case Event::NewGame:
        return StartOver();
    case Event::Closing:
        return Closing();
    }
}

QPoint LongGame::PointOnCell()
{
    return PointInCell(Uniform(0, kCellCount - 1));
}

// A point in the image of the cell with board index.
QPoint LongGame::PointInCell(int index)
{
    const Cell cell = CellOfColumnMajorIndex(index);
    return QPoint(1 + kCellPitch * cell.x + Uniform(0, kCellSide - 1),
                  1 + kCellPitch * cell.y + Uniform(0, kCellSide - 1));
}

QPoint LongGame::PointOnBall()
{
    std::vector<int> balls;
    for (int i = 0; i < kCellCount; ++i) {
        if (game_.Board()[i] != kEmpty)
            balls.push_back(i);
    }
    return balls.empty() ? PointOnCell() : PointInCell(balls[Uniform(0, int(balls.size()) - 1)]);
}

// An empty cell where the held colour makes the longest line, as a player would
// choose it, so that runs are completed often.
QPoint LongGame::BestDropPoint()
{
    const BoardCells &board = game_.Board();
    int best = -1;
    int bestLength = 0;
    for (int i = 0; i < kCellCount; ++i) {
        if (board[i] != kEmpty)
            continue;
        const int length = LongestLineThrough(board, i, game_.DragColor);
        if (length > bestLength || (length == bestLength && Chance(0.3))) {
            best = i;
            bestLength = length;
        }
    }
    return best < 0 ? AnyPoint() : PointInCell(best);
}

// Mostly on the cells; else anywhere in the window, just outside it, or far off
// on either side, where the drop cell wraps.
QPoint LongGame::AnyPoint()
{
    QPoint point;
    switch (Uniform(0, 9)) {
    case 0:
    case 1:
        point = QPoint(Uniform(0, 288), Uniform(0, 316));
        break;
    case 2:
        point = QPoint(Uniform(-100, 400), Uniform(-100, 400));
        break;
    case 3:
        point = QPoint(Uniform(-100000, 100000), Uniform(-100000, 100000));
        break;
    default:
        return PointOnCell();
    }
    // QTest reads (0, 0) as the window's centre; (0, 1) lies on the same grid lines.
    return point.isNull() ? QPoint(0, 1) : point;
}

Snapshot LongGame::Take() const
{
    const GameState &game = game_;
    return {game.Board(), Holding(), game.DragColor, game.Bonus(), game.GameActive()};
}

// A press on a ball of a running game lifts it, unless another button's grab
// takes the press; anything else changes nothing.
void LongGame::LeftPress()
{
    eventName_ = "left press";
    const QPoint point = Chance(0.5) ? PointOnBall() : Chance(0.6) ? PointOnCell() : AnyPoint();
    const Snapshot before = Take();
    const bool grabbedElsewhere = rightDown_ || middleDown_;
    const int deactivations = deactivations_.count;
    QTest::mousePress(Window(), Qt::LeftButton, {}, point);
    leftDown_ = true;
    if (CancelledByDeactivation(deactivations, before))
        return;
    const std::optional<Cell> cell = CellUnder(point);
    const bool onBall =
            cell && before.gameActive != 0 && before.board[ColumnMajorIndex(*cell)] != kEmpty;
    if (!Holding()) {
        Expect(game_.Board() == before.board, "a press that lifted nothing changed the board");
        Expect(!onBall || grabbedElsewhere, "a press on a ball did not lift it");
        return;
    }
    Expect(onBall, "a ball was lifted from where the press was not");
    if (!onBall)
        return;
    BoardCells expected = before.board;
    expected[ColumnMajorIndex(*cell)] = kEmpty;
    Expect(game_.Board() == expected, "lifting a ball changed more than its cell");
    Expect(game_.DragColor == before.board[ColumnMajorIndex(*cell)],
           "the held colour is not the lifted ball's");
    origin_ = *cell;
    pressPoint_ = point;
    Expect(form_.cur->pos() == OriginPosition(), "the held ball does not start on its cell");
    ++tally_.lifts;
}

void LongGame::Move()
{
    eventName_ = "move";
    const QPoint point = AnyPoint();
    const Snapshot before = Take();
    const int deactivations = deactivations_.count;
    QTest::mouseMove(Window(), point);
    if (CancelledByDeactivation(deactivations, before))
        return;
    Expect(game_.Board() == before.board && Holding() == before.holding, "a move changed the board");
    if (before.holding)
        Expect(form_.cur->pos() == OriginPosition() + point - pressPoint_,
               "the held ball lost its offset from the pointer");
}

void LongGame::LeftRelease()
{
    eventName_ = "left release";
    const QPoint point = Holding() && Chance(0.4) ? BestDropPoint() : AnyPoint();
    const Snapshot before = Take();
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, point);
    leftDown_ = false;
    if (before.holding)
        CheckLetGo(before, point);
    else
        Expect(game_.Board() == before.board, "a release without a held ball changed the board");
}

void LongGame::OtherButton()
{
    ToggleButton(Chance(0.5) ? Qt::RightButton : Qt::MiddleButton);
}

void LongGame::ToggleButton(Qt::MouseButton button)
{
    eventName_ = "right or middle button";
    bool &down = button == Qt::RightButton ? rightDown_ : middleDown_;
    const QPoint point = Chance(0.5) ? PointOnCell() : AnyPoint();
    const Snapshot before = Take();
    const int deactivations = deactivations_.count;
    if (down)
        QTest::mouseRelease(Window(), button, {}, point);
    else
        QTest::mousePress(Window(), button, {}, point);
    down = !down;
    if (CancelledByDeactivation(deactivations, before))
        return;
    Expect(game_.Board() == before.board && Holding() == before.holding,
           "another button changed the game");
}

// What a capture cancelled by the window system raises: a release at (-1, -1)
// of the pressed image, which puts the ball back on its cell.
void LongGame::CancelCapture()
{
    eventName_ = "cancelled capture";
    const Snapshot before = Take();
    auto *image = form_.a[before.holding ? RowMajorImageNumber(origin_.x, origin_.y)
                                         : Uniform(0, kCellCount - 1)];
    QEvent cancel(Chance(0.5) ? QEvent::WindowBlocked : QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&image->Grid(), &cancel);
    CheckCancelled(before, "a cancel without a held ball changed the board");
}

void LongGame::ModalDialog()
{
    eventName_ = "modal dialog";
    const Snapshot before = Take();
    QDialog dialog;
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
    CheckCancelled(before, "a modal dialog changed the board");
}

void LongGame::RunsTick()
{
    eventName_ = "runs tick";
    const Snapshot before = Take();
    const RunList runs = FindRuns(before.board);
    form_.Timer1Timer();
    BoardCells expected = before.board;
    int points = 0;
    for (const Run &run : runs) {
        for (int i = 0; i < run.length; ++i)
            expected[ColumnMajorIndex(run.CellAt(i))] = kEmpty;
        points += run.Points();
        ++tally_.runsCleared;
    }
    expectedScore_ += points;
    Expect(game_.Board() == expected, "the runs tick cleared other cells than the runs");
    Expect(game_.Bonus() == std::uint8_t(before.bonus + points),
           "the bonus did not grow by the points");
    Expect(form_.dop_->Caption() == toolkit::IntToStr(game_.Bonus()),
           "the bonus label is not the bonus");
    const bool over = NoRoomForBatch(before.board, game_.SpawnCount());
    Expect(game_.GameActive() == (over ? 0 : before.gameActive), "the game ended at the wrong time");
}

void LongGame::CountdownTick()
{
    eventName_ = "countdown tick";
    const Snapshot before = Take();
    form_.TTimer();
    if (before.gameActive == 0)
        Expect(game_.Board() == before.board && !form_.T->Enabled(),
               "the countdown ran after the game");
    else
        CheckBatch(before.board, game_.SpawnCount(), "the countdown placed more than a batch");
}

void LongGame::StartOver()
{
    eventName_ = "new game";
    const Snapshot before = Take();
    form_.hide();
    CheckCancelled(before, "hiding the window changed the board");
    level_ = Uniform(0, 4);
    game_.Level = std::uint8_t(level_);
    form_.show();
    CheckNewGameStart();
}

// Closes the window, answers the name prompt with a new name or Cancel, and
// starts the next game.
void LongGame::Closing()
{
    eventName_ = "closing";
    const Snapshot before = Take();
    const std::int64_t result = expectedScore_;
    const QByteArray scoreText = form_.score->Caption();
    std::optional<QByteArray> typed;
    if (Chance(0.8))
        typed = toolkit::ToCp1251(
                QString::fromUtf8(Chance(0.5) ? "Игрок %1" : "Player %1").arg(Uniform(0, 999)));
    const QByteArray name = typed.value_or(game_.PlayerName);
    AnswerPromptWhenShown(typed);
    form_.close();
    awaitingPrompt_ = false;
    Expect(promptAnswered_, "closing did not ask for the name");
    if (before.holding) {
        CheckLetGo(before, OriginPosition() - QPoint(1, 1));
        ++tally_.cancels;
    }
    EnterResult(expectedRecords_, result, scoreText, name);
    Expect(records_.Table() == expectedRecords_,
           "the records table is not the one the result makes");
    Expect(game_.PlayerName == name, "the player's name is not the answer");
    Expect(form_.isHidden() && !form_.T->Enabled(), "the closed window is still running");
    ++tally_.closings;
    StartOver();
}

void LongGame::AnswerPromptWhenShown(const std::optional<QByteArray> &typed)
{
    awaitingPrompt_ = true;
    promptAnswered_ = false;
    QTimer::singleShot(0, &form_, [this, typed] {
        auto *prompt = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!prompt || prompt->objectName() != QLatin1String("InputQuery")) {
            if (awaitingPrompt_)
                AnswerPromptWhenShown(typed);
            return;
        }
        promptAnswered_ = true;
        if (!typed) {
            prompt->reject();
            return;
        }
        prompt->findChild<QLineEdit *>()->setText(toolkit::FromCp1251(*typed));
        prompt->accept();
    });
}

void LongGame::CloseErrorBoxes()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        Expect(false, qPrintable("an error box opened: " + box->text()));
        box->done(0);
    }
}

// A cancelled capture releases the held ball at (-1, -1) relative to its origin
// image; without a held ball nothing changes.
// Whether a deactivation came during the last pointer event; it cancels the
// capture, which puts a held or just lifted ball back on its cell.
bool LongGame::CancelledByDeactivation(int deactivations, const Snapshot &before)
{
    if (deactivations_.count == deactivations)
        return false;
    Expect(!Holding(), "a deactivation did not cancel the capture");
    CheckCancelled(before, "a pointer event cancelled by a deactivation changed the board");
    return true;
}

void LongGame::CheckCancelled(const Snapshot &before, const char *what)
{
    if (!before.holding) {
        Expect(game_.Board() == before.board, what);
        return;
    }
    CheckLetGo(before, OriginPosition() - QPoint(1, 1));
    ++tally_.cancels;
}

// The held ball let go at window point: it lands on the drop cell when that is
// empty, and goes back to its origin otherwise, over whatever a batch put there
// during the hold. A landing on another cell is a move: a bonus point pays for
// it, or a batch comes.
void LongGame::CheckLetGo(const Snapshot &before, QPoint point)
{
    Expect(!Holding() && form_.cur->isHidden(), "the ball is still held after it was let go");
    const Cell drop = DropCell(point.x(), point.y(), origin_);
    BoardCells expected = before.board;
    if (before.board[ColumnMajorIndex(drop)] != kEmpty) {
        tally_.originsReplaced += before.board[ColumnMajorIndex(origin_)] != kEmpty;
        expected[ColumnMajorIndex(origin_)] = before.held;
        ++tally_.returns;
        Expect(game_.Board() == expected && game_.Bonus() == before.bonus,
               "the returned ball was lost or doubled");
        return;
    }
    expected[ColumnMajorIndex(drop)] = before.held;
    if (drop == origin_) {
        ++tally_.returns;
        Expect(game_.Board() == expected && game_.Bonus() == before.bonus,
               "the ball put back was lost or doubled");
        return;
    }
    ++tally_.landings;
    if (before.bonus != 0) {
        Expect(game_.Board() == expected, "a move paid by the bonus changed other cells");
        Expect(game_.Bonus() == before.bonus - 1 && game_.CountdownStep == 0,
               "the bonus did not pay for the move");
        return;
    }
    // A batch on a board the game has ended on stops after its first attempt.
    CheckBatch(expected, before.gameActive != 0 ? game_.SpawnCount() : 1,
               "a move brought more than a batch");
}

// Only empty cells may have changed, each to a colour of the level, at most
// maxBalls of them.
void LongGame::CheckBatch(const BoardCells &expected, int maxBalls, const char *what)
{
    int placed = 0;
    bool otherChange = false;
    for (int i = 0; i < kCellCount; ++i) {
        const ColourCode now = game_.Board()[i];
        if (now == expected[i])
            continue;
        if (expected[i] == kEmpty && now >= 1 && now <= level_ + 4)
            ++placed;
        else
            otherChange = true;
    }
    Expect(!otherChange && placed <= maxBalls, what);
    tally_.ballsPlaced += placed;
}

void LongGame::CheckNewGameStart()
{
    const GameState &game = game_;
    const int balls = int(std::count_if(game.Board().begin(), game.Board().end(),
                                        [](ColourCode c) { return c != kEmpty; }));
    Expect(!Holding() && balls >= 1 && balls <= game.SpawnCount(),
           "a new game did not start with its first balls");
    Expect(game.SpawnCount() == SpawnCountForLevel(std::uint8_t(level_)),
           "the batch size is not the level's");
    Expect(game.GameActive() == 1 && game.Bonus() == 0 && form_.T->Enabled(),
           "the new game is not running");
    Expect(form_.score->Caption() == "0", "the new game's score is not 0");
    expectedScore_ = 0;
    ++tally_.games;
}

// After every event: each cell shows its code's picture, codes are colours of the
// level, the score is the points of the runs cleared, the held ball is shown.
void LongGame::CheckAlways()
{
    bool codesValid = true;
    bool picturesMatch = true;
    for (int n = 0; n < kCellCount; ++n) {
        const ColourCode code = game_.Board()[ColumnMajorIndex(CellOfImageNumber(n))];
        if (code > level_ + 4) {
            codesValid = false;
            continue;
        }
        picturesMatch =
                picturesMatch && form_.a[n]->ShownPicture() == form_.C[code]->ShownPicture();
    }
    Expect(codesValid, "a cell holds a code that is no colour of the level");
    Expect(picturesMatch, "a cell image does not show its cell's code");
    const QByteArray expectedScore = toolkit::IntToStr(expectedScore_);
    if (form_.score->Caption() != expectedScore) {
        Expect(false, "the score is not the sum of the runs' points");
        expectedScore_ = toolkit::StrToInt(form_.score->Caption());
    }
    if (Holding()) {
        Expect(!form_.cur->isHidden() && game_.DragColor >= 1 && game_.DragColor <= 8
                       && form_.cur->ShownPicture() == form_.C[game_.DragColor]->ShownPicture(),
               "the held ball is not shown in its colour");
    }
}

void LongGame::Expect(bool ok, const char *what)
{
    if (ok)
        return;
    if (++tally_.breaks <= kReportedBreaks)
        qWarning("event %d (%s): %s", tally_.events, eventName_, what);
}

} // namespace

class LongGameTest : public QObject
{
    Q_OBJECT
private slots:
    void randomEventsKeepTheGameWhole();
};

void LongGameTest::randomEventsKeepTheGameWhole()
{
    const int events = EventCount();
    const unsigned seed = TestSeed("long-game", "KUGELIX_LONG_GAME_SEED");
    previousHandler = qInstallMessageHandler(DropExpectedWarnings);
    LongGame game(seed);
    QVERIFY(game.Start());
    game.Play(events);
    qInstallMessageHandler(previousHandler);

    const Tally &tally = game.Counts();
    std::printf(
            "long-game: %d lifts, %d landings, %d returns (%d over a batch's ball), %d cancelled, "
            "%d balls placed, %d runs cleared, %d games, %d closings\n",
            tally.lifts, tally.landings, tally.returns, tally.originsReplaced, tally.cancels,
            tally.ballsPlaced, tally.runsCleared, tally.games, tally.closings);
    std::printf("long-game: %s %ld kB at 10%%, %ld kB at the end\n", MemoryMeasure(),
                tally.memoryAtTenth, tally.memoryAtEnd);
    std::printf("long-game: %d events, %d invariant breaks\n", tally.events, tally.breaks);
    QVERIFY2(tally.lifts > 0 && tally.landings > 0, "no ball was ever moved");
    QVERIFY2(tally.memoryAtEnd - tally.memoryAtTenth <= kMemorySlackKilobytes,
             "memory grew during the game");
    QCOMPARE(tally.breaks, 0);
}

QTEST_MAIN(LongGameTest)
#include "tst_long_game.moc"
