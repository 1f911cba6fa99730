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
    Timer(QObject *parent, const QString &name, int intervalMs, bool enabled);

    bool Enabled() const { return timer_.isActive(); }
    // Switching on a running timer leaves its period as it is.
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    QTimer timer_;
};

} // namespace toolkit
