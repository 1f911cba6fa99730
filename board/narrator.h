// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/game_state.h"

#include <QByteArray>
#include <QString>

struct Run;

namespace toolkit {
class Announcer;
} // namespace toolkit

// What of the game is told to a screen reader, and when, through the board
// window's announcer. With no screen reader listening nothing is made and nothing
// is told. The words are those of announcements.h.
class Narrator
{
public:
    Narrator(toolkit::Announcer &announcer, const GameState &game);

    // The ball lifted is the game's DragColor.
    void TellLifted(Cell cell);
    void TellDropped(Cell origin, Cell drop);
    void TellRefused(Cell origin, Cell drop);
    void TellBonusSpent();
    void TellFirstBalls();
    // The balls that stand now on cells empty before a batch.
    void TellNewBalls(const BoardCells &before);
    // colour: the run's, before it was cleared; score: the score label's text
    // after it, Windows-1251, as below.
    void TellRun(const Run &run, ColourCode colour, const QByteArray &score);
    void TellGameOver(const QByteArray &score);
    // text: what the countdown shows of the seconds; only the last few are told.
    void TellSecondsLeft(int seconds, const QString &text);
    // A key pressed on the board: once the game is over, its end is told again, so
    // that a player who missed it does not play on.
    void TellKeyPressed(const QByteArray &score);

private:
    toolkit::Announcer &announcer_;
    const GameState &game_;
};
