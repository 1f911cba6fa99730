// SPDX-License-Identifier: GPL-3.0-or-later
// The board window on the X display with a ball on cell (3, 3) and its timers
// stopped, for run.sh to drag that ball with the real pointer and to watch what
// each pointer move costs. Runs until killed.
//   drag_window                 as the program runs
//   drag_window shared-memory   with Qt's shared-memory repaints, which the
//                               program's application object turns off

#include "app/Unit1.h"
#include "board/Unit2.h"
#include "stopped_board.h"
#include "toolkit/application.h"

#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    const bool sharedMemory = argc > 1 && std::strcmp(argv[1], "shared-memory") == 0;
    const std::unique_ptr<QApplication> application = sharedMemory
            ? std::make_unique<QApplication>(argc, argv)
            : std::make_unique<toolkit::Application>(argc, argv, QStringLiteral("Kugelix"),
                                                     TForm1::NamesColour());
    GameState game;
    TForm2 form {game, RecordLabels {}};
    if (!ShowStopped(form))
        return 1;
    game.SetGameActive(1);
    form.SetCell(3, 3, 1);
    return QApplication::exec();
}
