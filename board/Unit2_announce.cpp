// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/announcements.h"

#include <QAccessible>

// What happens in the game is told to a screen reader as a change of the focused
// cell's accessible description, which Orca speaks for the object it follows.
// Everything told within a short while (a move, its new balls, and the runs the
// next judgement clears) is said at once, so that no part cuts off another.
// With no screen reader running, nothing is made and nothing is told.

namespace {

constexpr int kGatherMilliseconds = 40;

} // namespace

void TForm2::CreateAnnouncer()
{
    announcementTimer_.setSingleShot(true);
    announcementTimer_.setInterval(kGatherMilliseconds);
    connect(&announcementTimer_, &QTimer::timeout, this, [this] { SpeakAnnouncements(); });
}

void TForm2::Tell(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!announcement_.isEmpty())
        announcement_ += QStringLiteral(". ");
    announcement_ += text;
    if (!announcementTimer_.isActive())
        announcementTimer_.start();
}

void TForm2::SpeakAnnouncements()
{
    announcementTimer_.stop();
    if (announcement_.isEmpty())
        return;
    QWidget *cell = a[ImageNumber(cursor_.At().x, cursor_.At().y)];
    // Told again, the same words must still come as a change.
    if (cell->accessibleDescription() == announcement_)
        cell->setAccessibleDescription(QString());
    cell->setAccessibleDescription(announcement_);
    announcement_.clear();
}

// Once the cursor has left a cell, what was told there is no part of it.
void TForm2::ForgetAnnouncement(Cell cell)
{
    QWidget *image = a[ImageNumber(cell.x, cell.y)];
    if (!image->accessibleDescription().isEmpty())
        image->setAccessibleDescription(QString());
}

void TForm2::TellLifted(Cell cell)
{
    if (QAccessible::isActive())
        Tell(LiftedText(cell, game_.DragColor));
}

void TForm2::TellDropped(Cell origin, Cell drop)
{
    if (QAccessible::isActive())
        Tell(DroppedText(drop, game_.DragColor, drop == origin));
}

void TForm2::TellRefused(Cell origin, Cell drop)
{
    if (QAccessible::isActive())
        Tell(RefusedText(drop, game_.Board()[CellIndex(drop.x, drop.y)], origin, game_.DragColor));
}

void TForm2::TellBonusSpent()
{
    if (QAccessible::isActive())
        Tell(BonusSpentText(game_.Bonus()));
}

void TForm2::TellRun(const Run &run)
{
    if (QAccessible::isActive())
        Tell(RunText(run));
}

void TForm2::TellGameOver()
{
    if (QAccessible::isActive())
        Tell(GameOverText(score->Caption()));
}

void TForm2::TellSecondsLeft(const QString &text)
{
    if (QAccessible::isActive())
        Tell(text);
}

SpawnOutcome TForm2::SpawnAndTell()
{
    if (!QAccessible::isActive())
        return SpawnBalls(game_, *this);
    const BoardCells before = game_.Board();
    const SpawnOutcome outcome = SpawnBalls(game_, *this);
    Tell(NewBallsText(before, game_.Board()));
    return outcome;
}
