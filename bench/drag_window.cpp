// SPDX-License-Identifier: GPL-3.0-or-later
// The board window on the X display with a ball on cell (3, 3) and its timers
// stopped, for run.sh to drag that ball with the real pointer and to watch what
// each pointer move costs. Runs until killed.

#include "board/Unit2.h"
#include "toolkit/form.h"

int main(int argc, char **argv)
{
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"));
    GameState game;
    TForm2 form {game, RecordLabels {}};
    form.show();
    form.T->SetEnabled(false);
    form.Timer1->SetEnabled(false);
    game.SetGameActive(1);
    form.SetCell(3, 3, 1);
    return application.exec();
}
