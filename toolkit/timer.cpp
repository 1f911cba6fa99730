// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/timer.h"

#include "toolkit/error.h"

#include <QWidget>

#include <algorithm>
#include <chrono>

namespace toolkit {

namespace {

using std::chrono::milliseconds;

// Qt's timers run on the monotonic clock, as steady_clock does. The wait is in
// whole milliseconds, as Qt's timers take it, rounded up: the tick may come up to
// a millisecond after the multiple, never before it.
milliseconds UntilNextMultipleOf(milliseconds interval)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto next = (now / interval + 1) * interval;
    return std::chrono::ceil<milliseconds>(next - now);
}

} // namespace

Timer::Timer(QObject *parent, const QString &name, int intervalMs, bool enabled, Qt::TimerType type)
    : QObject(parent)
{
    setObjectName(name);
    timer_.setInterval(intervalMs);
    timer_.setTimerType(type);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    // Started within a millisecond of a multiple of its interval, the periodic timer
    // is kept on those multiples by Qt's rounding of coarse timers.
    connect(&wake_, &QTimer::timeout, this, [this] {
        timer_.start();
        Tick();
    });
    SetEnabled(enabled);
}

void Timer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    asleep_ = false;
    wake_.stop();
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

void Timer::Sleep()
{
    if (!enabled_)
        return;
    timer_.stop();
    wake_.stop();
    asleep_ = true;
}

void Timer::Wake()
{
    if (!asleep_)
        return;
    asleep_ = false;
    wake_.start(UntilNextMultipleOf(milliseconds(std::max(timer_.interval(), 1))));
}

void Timer::Tick()
{
    if (OnTimer)
        Dispatch(qobject_cast<QWidget *>(parent()), OnTimer);
}

} // namespace toolkit
