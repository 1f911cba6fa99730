// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/runs.h"
#include "toolkit/text.h"

#include <charconv>

// The board is judged on every tick of the 25 ms timer, in a game or not: first
// the end of the game, then the runs, then the bonus label. After a tick that
// changed none of them, every further tick would change nothing until one of the
// judged inputs changes: cells are only emptied here, so a run still standing was
// whole when the scan passed it, and the end of the game can only come with a
// change of the board or of SpawnCount. The timer then sleeps, still on, and the
// setters of the inputs wake it for the tick an always-running timer would make.
void TForm2::Timer1Timer()
{
    const std::uint8_t gameActive = game_.GameActive();
    if (NoRoomForBatch(game_.Board(), game_.SpawnCount()))
        game_.SetGameActive(0);
    bool changed = game_.GameActive() != gameActive;
    for (const Run &run : FindRuns(game_.Board())) {
        const ColourCode colour = game_.Board()[ColumnMajorIndex(run.start)];
        for (int i = 0; i < run.length; ++i)
            SetCell(run.CellAt(i).x, run.CellAt(i).y, kEmpty);
        score->SetCaption(toolkit::IntToStr(ScoreAfter(toolkit::StrToInt(score->Caption()), run)));
        game_.SetBonus(std::uint8_t(game_.Bonus() + run.Points()));
        narrator_->TellRun(run, colour, score->Caption());
        changed = true;
    }
    if (game_.GameActive() != gameActive)
        narrator_->TellGameOver(score->Caption());
    if (!ShowBonus() && !changed)
        SleepJudge();
}

// Formatted on the stack, as the label seldom changes; true when it did.
bool TForm2::ShowBonus()
{
    char bonus[4];
    const char *end = std::to_chars(bonus, bonus + sizeof bonus, game_.Bonus()).ptr;
    return dop_->SetCaption(QByteArrayView(bonus, end - bonus));
}

void TForm2::SleepJudge()
{
    Timer1->Sleep();
    if (Timer1->Asleep())
        asleepOn_ = game_.Judged();
}

// Called before each change of the judged inputs.
void TForm2::WakeJudge()
{
    CheckSleepingJudge();
    Timer1->Wake();
}

void TForm2::CheckSleepingJudge() const
{
    Q_ASSERT_X(!Timer1->Asleep() || game_.Judged() == asleepOn_, "TForm2",
               "the judged inputs changed without waking the judge");
}
