// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a game left alone: a window of the board window's size whose one
// widget paints a column of 35 dots and hides one every 500 ms with a precise
// timer, all 35 coming back after the 36th tick, as the countdown shows them.
//
//   floor_countdown               runs until killed
//   floor_countdown KIND ROUNDS   runs ROUNDS rounds of ticks at once, for callgrind
//                                 (see countdown_rounds.h), and exits

#include "countdown_rounds.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDots = 35;
constexpr int kPitch = 8;
constexpr int kSide = 9;

class Dots : public QWidget
{
public:
    explicit Dots(QWidget *parent)
        : QWidget(parent)
    {
        setGeometry(280, 0, kSide, kPitch * (kDots - 1) + kSide);
        setAutoFillBackground(true);
    }

    // The tick that began at step: dots 1 to step hidden, the others shown.
    void Show(int step)
    {
        if (step == 0) {
            hidden_ = 0;
            update();
            return;
        }
        hidden_ = step;
        // A dot's bottom row lies under the next dot's identical top row.
        update(0, kPitch * (step - 1), kSide, step < kDots ? kPitch : kSide);
    }

protected:
    // Draws only the dots that reach into the repainted rows.
    void paintEvent(QPaintEvent *event) override
    {
        const QRect rows = event->rect();
        const int first = std::max(hidden_ + 1, rows.top() / kPitch);
        const int last = std::min(kDots, rows.bottom() / kPitch + 1);
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(128, 128, 128));
        for (int k = first; k <= last; ++k)
            painter.drawEllipse(0, kPitch * (k - 1), kSide - 1, kSide - 1);
    }

private:
    int hidden_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor: countdown"));
    window.resize(289, 317);
    Dots dots(&window);
    window.show();
    // Ticks counted before the window is exposed would paint nothing.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    if (argc == 3 && countdown_rounds::KnownKind(argv[1])) {
        countdown_rounds::Run(argv[1], std::atoi(argv[2]), [&dots](int step) { dots.Show(step); });
        return 0;
    }
    int step = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        dots.Show(step);
        step = (step + 1) % countdown_rounds::kTicksPerRound;
    });
    timer.start(500);
    return application.exec();
}
