#include "toolkit/timer.h"

#include "toolkit/error.h"

namespace toolkit {

Timer::Timer(QObject *parent, const QString &name, int intervalMs, bool enabled, Qt::TimerType type)
    : QObject(parent)
{
    setObjectName(name);
    timer_.setInterval(intervalMs);
    timer_.setTimerType(type);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Dispatch(OnTimer);
    });
    SetEnabled(enabled);
}

void Timer::SetEnabled(bool enabled)
{
    if (!enabled)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

} // namespace toolkit
