// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

struct Run;

// What a player may ask of the board at any time, each by a key of its own.
enum class Survey { LastNews, Row, Column, Colour, FreeCells, Status };

// The survey of a key: 1 to 6 on the main keys or the keypad; none for others.
std::optional<Survey> SurveyFor(int key);

// Where the player is, for a survey's answer.
struct SurveyPlace
{
    Cell cell;         // the key cursor's
    ColourCode colour; // of the ball carried, or else of the ball on the cell
    QByteArray score;  // the score label's text
    int secondsLeft;   // as the countdown shows them
};

namespace toolkit {
class Announcer;
} // namespace toolkit

// What of the game is told to a screen reader, and when, through the board
// window's announcer. With no screen reader listening nothing is made and nothing
// is told. The words are those of announcements.h; scores are the score label's
// text, Windows-1251.
//
// A screen reader speaks its messages one after the other, after what it reads
// itself (a key, the cell or the row the cursor enters, a window); a key press,
// and a window that comes to the front, make it stop speaking. What the player
// did not cause (a batch, a run, a bonus point spent, the end) is news, and news
// is told until it has been heard: news a key cuts off is carried by the next
// message, or told again once the keys pause and the screen reader has read what
// they moved to. The last news stays for the player to ask again.
class Narrator
{
public:
    // Long enough to take in a move, its new balls and the runs that the next
    // judgement clears, 25 ms later at most: the announcer's gathering.
    static constexpr int kGatherMilliseconds = 40;

    Narrator(toolkit::Announcer &announcer, const GameState &game);

    // The ball lifted is the game's DragColor.
    void TellLifted(Cell cell);
    void TellDropped(Cell origin, Cell drop);
    void TellRefused(Cell origin, Cell drop);
    void TellBonusSpent();
    void TellFirstBalls();
    // The balls that stand now on cells empty before a batch.
    void TellNewBalls(const BoardCells &before);
    // colour: the run's, before it was cleared; score: after it.
    void TellRun(const Run &run, ColourCode colour, const QByteArray &score);
    void TellGameOver(const QByteArray &score);
    // Told once a round, early enough to make a move before the batch.
    void TellSecondsLeft(int seconds);
    // A key on the board is pressed, before it is played: the screen reader stops
    // speaking, and the news it was saying is cut off.
    void TellKeyDown();
    // After a key on the board, with the key cursor where the key left it: once the
    // game is over its end is told again, so that a player who missed it does not
    // play on; before, news the key cut off is told again after a pause of the keys.
    void TellKeyPressed(const QByteArray &score, Cell cursor);
    // The window comes to the front: the screen reader stops speaking, and reads the
    // window's name and the cursor's row before what it is told next.
    void TellWindowActivated(const QString &windowName, Cell cursor);
    // The news not yet heard whole, again; the pause's single-shot calls it.
    void TellUnheardNews();
    // Whether that single-shot is on its way.
    bool NewsDue() const { return keysPause_.isActive(); }
    // How long the keys are to rest before it comes.
    int NewsPause() const { return keysPause_.interval(); }

    void TellSurvey(Survey survey, const SurveyPlace &place);

    // Milliseconds of a steady clock; tests set their own.
    void SetClockForTesting(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

private:
    enum class Kind { Answer, News };
    // News told and not known to be heard yet.
    struct News
    {
        QString text;
        int tellings;
        std::int64_t spokenUntil; // when its message will have been spoken, or kCutOff
        bool gathered;            // in the message being gathered, if one is
    };
    static constexpr std::int64_t kCutOff = std::numeric_limits<std::int64_t>::max();

    void Tell(const QString &text, Kind kind);
    void KeepNews(const QString &text);
    void CutSpeech();
    void ForgetHeardNews();
    bool NewsCut() const;
    void CarryCutNews();
    void TellAfterReading();
    void TellAgainLater();
    void StartMessage();
    void ExpectSpokenUntil();
    void ExpectReading(std::int64_t milliseconds, Cell cursor);
    std::int64_t KeyReading(Cell cursor) const;
    std::int64_t RowReading(int y) const;
    std::int64_t CellReading(int x, int y) const;

    toolkit::Announcer &announcer_;
    const GameState &game_;
    std::function<std::int64_t()> clock_;
    QTimer keysPause_;
    std::int64_t messageFrom_ = 0;  // when the message gathered will begin to be spoken
    std::int64_t spokenUntil_ = 0;  // when the last message will have been spoken
    std::int64_t readingUntil_ = 0; // when the screen reader's own reading will end
    Cell readCell_ {};              // the cell the screen reader read last
    QList<News> unheard_;
    QString lastNews_;           // the news of the last message that had any
    bool newsInMessage_ = false; // the message being gathered has news
};
