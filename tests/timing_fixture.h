// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fixtures for tests that run the program's timers for real, in an event loop of
// their own: QTest::qWait and QTRY_* poll every 10 ms and would delay the ticks.
// Qt's timers and std::chrono::steady_clock both run on the monotonic clock, so
// the moments the tests compute are the moments Qt schedules.

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

using SteadyClock = std::chrono::steady_clock;
using Moment = SteadyClock::time_point;
using std::chrono::milliseconds;

// The first moment strictly after from that lies phase past a whole multiple of
// period of the monotonic clock.
inline Moment NextAtPhase(Moment from, SteadyClock::duration period, SteadyClock::duration phase)
{
    const SteadyClock::duration since = from.time_since_epoch() - phase;
    return Moment((since / period + 1) * period + phase);
}

// Runs action at moment, never earlier, from a precise single-shot timer.
inline void RunAt(Moment moment, QObject *context, std::function<void()> action)
{
    const auto delay = std::chrono::ceil<milliseconds>(moment - SteadyClock::now());
    QTimer::singleShot(std::max(delay, milliseconds(0)), Qt::PreciseTimer, context,
                       std::move(action));
}

// An event loop of the test's own, which its handlers end with Quit.
class TimedLoop
{
public:
    // Runs until Quit, or at the latest for limit; false when the limit ended it.
    bool Run(milliseconds limit)
    {
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop_, &QEventLoop::quit);
        deadline.start(limit);
        quit_ = false;
        loop_.exec();
        return quit_;
    }
    void Quit()
    {
        quit_ = true;
        loop_.quit();
    }
    QObject *Context() { return &loop_; }

private:
    QEventLoop loop_;
    bool quit_ = false;
};
