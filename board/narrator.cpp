// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/narrator.h"

#include "board/announcements.h"
#include "toolkit/announcer.h"

namespace {

// The last seconds of the countdown are told as they pass.
constexpr int kSecondsToldAloud = 5;

} // namespace

Narrator::Narrator(toolkit::Announcer &announcer, const GameState &game)
    : announcer_(announcer)
    , game_(game)
{ }

void Narrator::TellLifted(Cell cell)
{
    if (announcer_.Listening())
        announcer_.Tell(LiftedText(cell, game_.DragColor));
}

void Narrator::TellDropped(Cell origin, Cell drop)
{
    if (announcer_.Listening())
        announcer_.Tell(DroppedText(drop, game_.DragColor, drop == origin));
}

void Narrator::TellRefused(Cell origin, Cell drop)
{
    if (announcer_.Listening())
        announcer_.Tell(
                RefusedText(drop, game_.Board()[ColumnMajorIndex(drop)], origin, game_.DragColor));
}

void Narrator::TellBonusSpent()
{
    if (announcer_.Listening())
        announcer_.Tell(BonusSpentText(game_.Bonus()));
}

void Narrator::TellNewBalls(const BoardCells &before)
{
    if (announcer_.Listening())
        announcer_.Tell(NewBallsText(before, game_.Board()));
}

void Narrator::TellFirstBalls()
{
    if (announcer_.Listening())
        announcer_.Tell(FirstBallsText(game_.Board()));
}

void Narrator::TellRun(const Run &run, ColourCode colour, const QByteArray &score)
{
    if (announcer_.Listening())
        announcer_.Tell(RunText(run, colour, score, game_.Bonus()));
}

void Narrator::TellGameOver(const QByteArray &score)
{
    if (announcer_.Listening())
        announcer_.Tell(GameOverText(score));
}

void Narrator::TellSecondsLeft(int seconds, const QString &text)
{
    if (seconds <= kSecondsToldAloud && announcer_.Listening())
        announcer_.Tell(text);
}

void Narrator::TellKeyPressed(const QByteArray &score)
{
    if (game_.GameActive() == 0)
        TellGameOver(score);
}
