// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit1.h"
#include "app/end_guard.h"
#include "board/Unit2.h"
#include "board/pictures.h"
#include "toolkit/form.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    EndGuard::PrepareProcess();
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"));
    LoadAssetResources();
    // The Wayland app id: the desktop entry's name, so a task bar finds its entry and icon.
    application.setDesktopFileName(QStringLiteral("io.github.kugelix.Kugelix"));
    application.setWindowIcon(QIcon(QStringLiteral(":/assets/icon48.png")));
    // Made above both windows: the records load sets PlayerName before the board window exists.
    GameState game;
    TForm1 form1(game);
    TForm2 form2(game, form1.Records());
    form1.SetBoardWindow(&form2);
    const EndGuard endGuard([&form1] { form1.FormClose(); });
    form1.show();
    return application.exec();
}
