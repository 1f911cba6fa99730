// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit1.h"
#include "app/end_guard.h"
#include "board/Unit2.h"
#include "board/pictures.h"
#include "toolkit/application.h"
#include "toolkit/input_query.h"
#include "toolkit/picture.h"

#include <cstdlib>
#include <optional>

int main(int argc, char *argv[])
{
    EndGuard::PrepareProcess();
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), TForm1::NamesColour());
    LoadAssetResources();
    // The Wayland app id: the desktop entry's name, so a task bar finds its entry and icon.
    application.setDesktopFileName(QStringLiteral("io.github.kugelix.Kugelix"));
    application.setWindowIcon(toolkit::PngIcon(QStringLiteral(":/assets/icon48.png")));
    // Made above both windows: the records load sets PlayerName before the board window exists.
    GameState game;
    // Made before the main window, whose creation may show the error box: a signal
    // then ends the program at once, with nothing to save yet. Later it saves the
    // table, with the answer of a name prompt still open entered first.
    TForm1 *tableWindow = nullptr;
    const EndGuard endGuard([&tableWindow] {
        toolkit::AnswerOpenQuery();
        if (tableWindow)
            tableWindow->FormClose();
    });
    TForm1 form1(game);
    if (toolkit::Application::Terminated())
        return EXIT_SUCCESS;
    tableWindow = &form1;
    // The board window is made when the first game starts, so that the start
    // builds the main window alone. Destroyed before the main window.
    std::optional<TForm2> form2;
    form1.SetBoardWindow([&]() -> TForm2 & {
        if (!form2)
            form2.emplace(game, form1.TableLabels());
        return *form2;
    });
    form1.show();
    return application.exec();
}
