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
    bool Enabled() const { return timer_.isActive(); }
    // Switching on a running timer leaves its period as it is.
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    QTimer timer_;
};

} // namespace toolkit
