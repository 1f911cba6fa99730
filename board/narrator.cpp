// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/narrator.h"

#include "board/announcements.h"
#include "board/cells.h"
#include "toolkit/announcer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How long the keys rest before news they cut off is told again: long enough
// for a few keys pressed in a row to count as one.
constexpr int kKeysPauseMilliseconds = 700;

// The countdown is told at this many seconds left: time for one more move.
constexpr int kSecondsWarned = 5;

// About how long a notification is spoken: espeak-ng's Russian voice at its
// default rate takes some 95 ms a character, after the word Orca puts before it.
constexpr std::int64_t kSpeakingMillisecondsPerCharacter = 95;
constexpr std::int64_t kNoticeWordMilliseconds = 900;
// What a screen reader says itself: each cell it reads, with the pause after it,
// and the name of a key that moves no focus.
constexpr std::int64_t kReadCellMilliseconds = 600;
constexpr std::int64_t kKeyEchoMilliseconds = 800;

// News is told at most this many times, however often it is cut off; then it
// stays for the repeat key alone, so that speech does not fall behind the game.
constexpr int kMostTellings = 3;

std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::optional<Survey> SurveyFor(int key)
{
    switch (key) {
    case Qt::Key_1:
        return Survey::LastNews;
    case Qt::Key_2:
        return Survey::Row;
    case Qt::Key_3:
        return Survey::Column;
    case Qt::Key_4:
        return Survey::Colour;
    case Qt::Key_5:
        return Survey::FreeCells;
    case Qt::Key_6:
        return Survey::Status;
    default:
        return std::nullopt;
    }
}

Narrator::Narrator(toolkit::Announcer &announcer, const GameState &game)
    : announcer_(announcer)
    , game_(game)
    , clock_(SteadyMilliseconds)
{
    keysPause_.setSingleShot(true);
    keysPause_.setInterval(kKeysPauseMilliseconds);
    keysPause_.callOnTimeout([this] { TellUnheardNews(); });
}

void Narrator::TellLifted(Cell cell)
{
    if (announcer_.Listening())
        Tell(LiftedText(cell, game_.DragColor), Kind::Answer);
}

void Narrator::TellDropped(Cell origin, Cell drop)
{
    if (announcer_.Listening())
        Tell(DroppedText(drop, game_.DragColor, drop == origin), Kind::Answer);
}

void Narrator::TellRefused(Cell origin, Cell drop)
{
    if (announcer_.Listening())
        Tell(RefusedText(drop, game_.Board()[ColumnMajorIndex(drop)], origin, game_.DragColor),
             Kind::Answer);
}

void Narrator::TellBonusSpent()
{
    if (announcer_.Listening())
        Tell(BonusSpentText(game_.Bonus()), Kind::News);
}

// The last game's news is no news in this one.
void Narrator::TellFirstBalls()
{
    if (!announcer_.Listening())
        return;
    unheard_.clear();
    keysPause_.stop();
    Tell(FirstBallsText(game_.Board()), Kind::News);
}

void Narrator::TellNewBalls(const BoardCells &before)
{
    if (announcer_.Listening())
        Tell(NewBallsText(before, game_.Board()), Kind::News);
}

void Narrator::TellRun(const Run &run, ColourCode colour, const QByteArray &score)
{
    if (announcer_.Listening())
        Tell(RunText(run, colour, score, game_.Bonus()), Kind::News);
}

void Narrator::TellGameOver(const QByteArray &score)
{
    if (announcer_.Listening())
        Tell(GameOverText(score), Kind::News);
}

void Narrator::TellSecondsLeft(int seconds)
{
    if (seconds == kSecondsWarned && announcer_.Listening())
        Tell(SecondsLeftText(seconds), Kind::Answer);
}

void Narrator::TellSurvey(Survey survey, const SurveyPlace &place)
{
    if (!announcer_.Listening())
        return;
    const BoardCells &board = game_.Board();
    switch (survey) {
    case Survey::LastNews:
        // The news asked for is heard now, or asked for again.
        unheard_.clear();
        return Tell(lastNews_.isEmpty() ? NoNewsText() : lastNews_, Kind::Answer);
    case Survey::Row:
        return Tell(RowText(board, place.cell.y), Kind::Answer);
    case Survey::Column:
        return Tell(ColumnText(board, place.cell.x), Kind::Answer);
    case Survey::Colour:
        return Tell(ColourText(board, place.colour), Kind::Answer);
    case Survey::FreeCells:
        return Tell(FreeCellsText(board), Kind::Answer);
    case Survey::Status:
        return Tell(StatusText(place.score, game_.Bonus(), place.secondsLeft), Kind::Answer);
    }
}

void Narrator::TellKeyDown()
{
    if (announcer_.Listening())
        CutSpeech();
}

void Narrator::TellKeyPressed(const QByteArray &score, Cell cursor)
{
    if (!announcer_.Listening())
        return;
    ExpectReading(KeyReading(cursor), cursor);
    if (game_.GameActive() == 0) {
        unheard_.clear();
        TellGameOver(score);
        return;
    }
    TellAfterReading();
}

void Narrator::TellWindowActivated(const QString &windowName, Cell cursor)
{
    if (!announcer_.Listening())
        return;
    CutSpeech();
    ExpectReading(kNoticeWordMilliseconds + kSpeakingMillisecondsPerCharacter * windowName.size()
                          + RowReading(cursor.y),
                  cursor);
    TellAfterReading();
}

void Narrator::TellUnheardNews()
{
    keysPause_.stop();
    if (!NewsCut() || !announcer_.Gathered().isEmpty())
        return;
    StartMessage();
    CarryCutNews();
    ExpectSpokenUntil();
}

// The announcer says what it gathers as one message, spoken after the last one;
// it carries the news a key or a window cut off.
void Narrator::Tell(const QString &text, Kind kind)
{
    if (text.isEmpty())
        return;
    const bool newMessage = announcer_.Gathered().isEmpty();
    if (newMessage) {
        ForgetHeardNews();
        StartMessage();
        keysPause_.stop();
        newsInMessage_ = false;
    }
    announcer_.Tell(text);
    if (kind == Kind::News)
        KeepNews(text);
    if (newMessage)
        CarryCutNews();
    ExpectSpokenUntil();
}

void Narrator::KeepNews(const QString &text)
{
    unheard_ << News {text, 1, 0, true};
    lastNews_ = newsInMessage_ ? lastNews_ + QStringLiteral(". ") + text : text;
    newsInMessage_ = true;
}

// The screen reader stops speaking: news spoken by now was heard, and news shown
// but not spoken to its end is cut off. News still gathered is shown after it.
void Narrator::CutSpeech()
{
    ForgetHeardNews();
    const bool gathering = !announcer_.Gathered().isEmpty();
    for (News &item : unheard_) {
        if (!(gathering && item.gathered))
            item.spokenUntil = kCutOff;
    }
    spokenUntil_ = readingUntil_ = clock_();
}

void Narrator::ForgetHeardNews()
{
    const std::int64_t now = clock_();
    unheard_.removeIf([now](const News &item) { return item.spokenUntil <= now; });
}

bool Narrator::NewsCut() const
{
    return std::any_of(unheard_.begin(), unheard_.end(),
                       [](const News &item) { return item.spokenUntil == kCutOff; });
}

// The news cut off, told again in the message gathered, each as often as it may.
void Narrator::CarryCutNews()
{
    QList<News> kept;
    for (News &item : unheard_) {
        if (item.spokenUntil != kCutOff) {
            kept << item;
        } else if (item.tellings < kMostTellings) {
            announcer_.Tell(item.text);
            kept << News {item.text, item.tellings + 1, 0, true};
        }
    }
    unheard_ = kept;
}

// What a key or a window makes the screen reader say comes first; the message
// gathered, with the news they cut off, is spoken after it, or that news is told
// again when the keys rest.
void Narrator::TellAfterReading()
{
    if (!announcer_.Gathered().isEmpty()) {
        CarryCutNews();
        messageFrom_ = readingUntil_;
        ExpectSpokenUntil();
    } else if (NewsCut()) {
        TellAgainLater();
    }
}

// Told again once the keys rest, and not before the screen reader has read what
// they moved to: told sooner, it would wait behind that reading for the next key
// to cut it off unheard.
void Narrator::TellAgainLater()
{
    const std::int64_t readingLeft = readingUntil_ - clock_();
    keysPause_.start(int(std::max<std::int64_t>(kKeysPauseMilliseconds, readingLeft)));
}

// A message is spoken after the last one, and after what the screen reader is
// still reading itself.
void Narrator::StartMessage()
{
    messageFrom_ = std::max({clock_(), readingUntil_, spokenUntil_});
    for (News &item : unheard_)
        item.gathered = false;
}

void Narrator::ExpectSpokenUntil()
{
    if (announcer_.Gathered().isEmpty())
        return;
    spokenUntil_ = messageFrom_ + kGatherMilliseconds + kNoticeWordMilliseconds
            + kSpeakingMillisecondsPerCharacter * announcer_.Gathered().size();
    for (News &item : unheard_) {
        if (item.gathered)
            item.spokenUntil = spokenUntil_;
    }
}

void Narrator::ExpectReading(std::int64_t milliseconds, Cell cursor)
{
    readingUntil_ = clock_() + milliseconds;
    readCell_ = cursor;
}

// A cursor that enters another row has the whole row read; one that stays in its
// row, its new cell; a key that moves no cursor, its name.
std::int64_t Narrator::KeyReading(Cell cursor) const
{
    if (cursor == readCell_)
        return kKeyEchoMilliseconds;
    if (cursor.y != readCell_.y)
        return RowReading(cursor.y);
    return CellReading(cursor.x, cursor.y);
}

std::int64_t Narrator::RowReading(int y) const
{
    std::int64_t reading = 0;
    for (int x = 0; x < kBoardSide; ++x)
        reading += CellReading(x, y);
    return reading;
}

std::int64_t Narrator::CellReading(int x, int y) const
{
    const ColourCode code = game_.Board()[ColumnMajorIndex(x, y)];
    return kReadCellMilliseconds
            + kSpeakingMillisecondsPerCharacter * CellAccessibleName(x, y, code).size();
}
