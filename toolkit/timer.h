// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace toolkit {

// A periodic timer whose ticks are events on the user-interface thread.
class Timer : public QObject
{
    Q_OBJECT
public:
    // A coarse timer may tick up to 5 % of its interval early or late, which Qt uses
    // to gather the ticks of several timers into one wake-up; a precise one never
    // ticks early.
    Timer(QObject *parent, const QString &name, int intervalMs, bool enabled,
          Qt::TimerType type = Qt::CoarseTimer);

    int Interval() const { return timer_.interval(); }
    Qt::TimerType Type() const { return timer_.timerType(); }
    // A sleeping timer is still on.
    bool Enabled() const { return enabled_; }
    // Switching on a running timer leaves its period as it is; switching it off ends
    // its sleep.
    void SetEnabled(bool enabled);

    // Sleep stops the ticks of a timer that is on, until Wake. Qt keeps a coarse
    // timer whose interval divides a second on the multiples of its interval of the
    // monotonic clock; Wake brings the ticks back on the same multiples, as if they
    // had never stopped: the first at the first multiple strictly after now.
    void Sleep();
    void Wake();
    bool Asleep() const { return asleep_; }

    std::function<void()> OnTimer;

private:
    void Tick();

    QTimer timer_;
    QTimer wake_; // the single shot to the first tick after a sleep
    bool enabled_ = false;
    bool asleep_ = false;
};

} // namespace toolkit
