// SPDX-License-Identifier: GPL-3.0-or-later
// Carries a held ball over the board with N pointer moves (the argument, 100 by
// default) and prints the board area each move repaints. Run under callgrind with
// two values of N, the difference of the counts gives the instructions of a move.

#include "board/Unit2.h"
#include "board/geometry.h"
#include "stopped_board.h"

#include <QApplication>
#include <QPaintEvent>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

// Sums the area of every paint of the watched widget.
class PaintedArea : public QObject
{
public:
    long long pixels = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
        }
        return QObject::eventFilter(watched, event);
    }
};

// Two places a cell and more apart, so that the ball's old and new squares never overlap.
QPoint MoveTarget(int move)
{
    return CellCentre(3, 3) + (move % 2 == 0 ? QPoint(0, 45) : QPoint(45, 0));
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int moves = argc > 1 ? std::atoi(argv[1]) : 100;
    if (moves <= 0) {
        std::fprintf(stderr, "usage: %s [MOVES > 0]\n", argv[0]);
        return 2;
    }

    GameState game;
    TForm2 form {game, RecordLabels {}};
    if (!ShowStopped(form))
        return 1;
    form.SetCell(3, 3, 1);
    QWindow *window = form.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, CellCentre(3, 3));

    PaintedArea painted;
    QWidget *board = form.findChild<QWidget *>(QStringLiteral("PictureGrid"));
    board->installEventFilter(&painted);
    for (int move = 0; move < moves; ++move)
        QTest::mouseMove(window, MoveTarget(move));
    board->removeEventFilter(&painted);
    QTest::mouseRelease(window, Qt::LeftButton, {}, MoveTarget(moves - 1));

    std::printf("drag repaint: %.0f pixels per move (floating ball 34x34 old+new)\n",
                double(painted.pixels) / moves);
    return 0;
}
