// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown's ticks in the board window on the X display, for callgrind:
//   countdown_bench KIND ROUNDS   (see countdown_rounds.h)

#include "countdown_rounds.h"

#include "app/Unit1.h"
#include "board/Unit2.h"
#include "stopped_board.h"
#include "toolkit/application.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), TForm1::NamesColour());
    if (argc != 3 || !countdown_rounds::KnownKind(argv[1]) || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: %s steady|reset|round ROUNDS\n", argv[0]);
        return 2;
    }
    GameState game;
    TForm2 form {game, RecordLabels {}};
    if (!ShowStopped(form))
        return 1;
    // A ball's picture is decoded when a ball of its colour is first drawn; a game
    // left alone for long has drawn them all, so no counted batch decodes one.
    for (const toolkit::PictureControl *palette : form.C) {
        if (!palette->ShownPicture().IsEmpty())
            palette->ShownPicture().Pixmap(form.devicePixelRatioF(), true);
    }
    game.SetGameActive(1);
    game.SetSpawnCount(1);
    countdown_rounds::Run(argv[1], std::atoi(argv[2]), [&](int step) {
        game.CountdownStep = std::uint8_t(step);
        form.TTimer();
    });
    return 0;
}
