#include "board/Unit2.h"

#include "board/runs.h"
#include "toolkit/text.h"

#include <charconv>

// The board is judged on every tick of the 25 ms timer, in a game or not: first
// the end of the game, then the runs, then the bonus label.
void TForm2::Timer1Timer()
{
    if (NoRoomForBatch(game_.Board, game_.SpawnCount))
        game_.GameActive = 0;
    for (const Run &run : FindRuns(game_.Board)) {
        for (int i = 0; i < run.length; ++i)
            SetCell(run.CellAt(i).x, run.CellAt(i).y, kEmpty);
        score->SetCaption(toolkit::IntToStr(ScoreAfter(toolkit::StrToInt(score->Caption()), run)));
        game_.Bonus = std::uint8_t(game_.Bonus + run.Points());
    }
    // Written on every tick; formatted on the stack, as it seldom changes.
    char bonus[4];
    const char *end = std::to_chars(bonus, bonus + sizeof bonus, game_.Bonus).ptr;
    dop_->SetCaption(QByteArrayView(bonus, end - bonus));
}
