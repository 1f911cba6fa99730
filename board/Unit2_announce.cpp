// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/announcements.h"

// What happens in the game is told to a screen reader through the announcer.
// With no screen reader running, nothing is made and nothing is told.

namespace {

// Long enough to take in a move, its new balls and the runs that the next
// judgement clears, 25 ms later at most.
constexpr int kGatherMilliseconds = 40;

} // namespace

void TForm2::CreateAnnouncer()
{
    announcer_ = new toolkit::Announcer(this, QStringLiteral("Announcer"), kGatherMilliseconds);
}

void TForm2::TellLifted(Cell cell)
{
    if (announcer_->Listening())
        announcer_->Tell(LiftedText(cell, game_.DragColor));
}

void TForm2::TellDropped(Cell origin, Cell drop)
{
    if (announcer_->Listening())
        announcer_->Tell(DroppedText(drop, game_.DragColor, drop == origin));
}

void TForm2::TellRefused(Cell origin, Cell drop)
{
    if (announcer_->Listening())
        announcer_->Tell(RefusedText(drop, game_.Board()[CellIndex(drop.x, drop.y)], origin,
                                     game_.DragColor));
}

void TForm2::TellBonusSpent()
{
    if (announcer_->Listening())
        announcer_->Tell(BonusSpentText(game_.Bonus()));
}

void TForm2::TellRun(const Run &run)
{
    if (announcer_->Listening())
        announcer_->Tell(RunText(run));
}

void TForm2::TellGameOver()
{
    if (announcer_->Listening())
        announcer_->Tell(GameOverText(score->Caption()));
}

void TForm2::TellSecondsLeft(const QString &text)
{
    if (announcer_->Listening())
        announcer_->Tell(text);
}

SpawnOutcome TForm2::SpawnAndTell()
{
    if (!announcer_->Listening())
        return SpawnBalls(game_, *this);
    const BoardCells before = game_.Board();
    const SpawnOutcome outcome = SpawnBalls(game_, *this);
    announcer_->Tell(NewBallsText(before, game_.Board()));
    return outcome;
}
