#pragma once

// An X server of a test's own (Xvfb with the openbox window manager), the real
// program started in it, and the xdotool and xwininfo calls that find its windows
// and send them keys and clicks.

#include <QDeadlineTimer>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QThread>

#include <memory>
#include <optional>

constexpr int kX11TimeoutMs = 10000;
constexpr int kX11PollMs = 50;

template<class Condition>
bool PollUntil(Condition condition, int timeoutMs = kX11TimeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kX11PollMs);
    }
    return true;
}

// Ends a child process when its owner lets go of it.
struct StopChild
{
    void operator()(QProcess *process) const
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(3000);
        }
        delete process;
    }
};
using Child = std::unique_ptr<QProcess, StopChild>;

struct Window
{
    QString id;
    QRect client; // on the screen
    bool dialog = false;
};

class X11Display
{
public:
    // scratch: the children's configuration and runtime folder.
    bool Start(const QString &scratch)
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch);
        environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return StartXServer() && StartWindowManager();
    }

    void Stop()
    {
        windowManager_.reset();
        xServer_.reset();
    }

    // Kills the X server as a crash would.
    void KillServer() { xServer_.reset(); }

    // The program in folder, on this display.
    Child StartProgram(const QString &binary, const QString &folder) const
    {
        Child program(new QProcess);
        program->setProcessEnvironment(environment_);
        program->setWorkingDirectory(folder);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(binary, {});
        return program;
    }

    QList<Window> VisibleWindows(const QString &title) const
    {
        const QByteArray ids =
                Tool(QStringLiteral("xdotool"),
                     {"search", "--onlyvisible", "--name", QStringLiteral("^%1$").arg(title)});
        QList<Window> windows;
        for (const QByteArray &id : ids.split('\n')) {
            if (id.isEmpty())
                continue;
            if (const auto window = DescribeWindow(QString::fromLatin1(id)))
                windows << *window;
        }
        return windows;
    }

    QList<Window> WaitForWindows(const QString &title, QSize clientSize, int count) const
    {
        QList<Window> found;
        PollUntil([&] {
            found.clear();
            for (const Window &window : VisibleWindows(title)) {
                if (window.client.size() == clientSize)
                    found << window;
            }
            return found.size() >= count;
        });
        return found;
    }

    std::optional<Window> WaitForWindow(const QString &title, int timeoutMs = kX11TimeoutMs) const
    {
        std::optional<Window> found;
        PollUntil(
                [&] {
                    const QList<Window> windows = VisibleWindows(title);
                    if (!windows.isEmpty())
                        found = windows.first();
                    return found.has_value();
                },
                timeoutMs);
        return found;
    }

    // Until no window of the title is shown, or none of the client size when given.
    bool WaitUntilGone(const QString &title, std::optional<QSize> clientSize = {}) const
    {
        return PollUntil([&] {
            for (const Window &window : VisibleWindows(title)) {
                if (!clientSize || window.client.size() == *clientSize)
                    return false;
            }
            return true;
        });
    }

    // Activates a window and waits until it holds the keyboard focus: input sent
    // before then is lost.
    bool Focus(const Window &window) const
    {
        Tool(QStringLiteral("xdotool"), {"windowactivate", window.id});
        return PollUntil([&] {
            return Tool(QStringLiteral("xdotool"), {"getwindowfocus"}).trimmed()
                    == window.id.toLatin1();
        });
    }

    bool Keys(const Window &window, const QString &keys) const
    {
        return Focus(window) && ToolSucceeds(QStringLiteral("xdotool"), {"key", keys});
    }

    void Click(QPoint screen) const
    {
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
              QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    QByteArray Tool(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(program, arguments);
        if (!process.waitForFinished(kX11TimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return process.readAllStandardOutput();
    }

    bool ToolSucceeds(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(program, arguments);
        return process.waitForFinished(kX11TimeoutMs)
                && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Xvfb picks a free display itself and writes its number once it accepts
    // clients; without -noreset it would reset whenever its last client leaves.
    bool StartXServer()
    {
        xServer_.reset(new QProcess);
        xServer_->setStandardErrorFile(QProcess::nullDevice());
        xServer_->start(
                QStringLiteral("Xvfb"),
                {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
        QByteArray number;
        const bool announced = PollUntil([&] {
            xServer_->waitForReadyRead(kX11PollMs);
            number += xServer_->readAllStandardOutput();
            return number.endsWith('\n');
        });
        if (!announced)
            return false;
        const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        environment_.insert(QStringLiteral("DISPLAY"), display);
        return PollUntil([&] {
            return ToolSucceeds(QStringLiteral("xdpyinfo"), {"-display", display});
        });
    }

    // Openbox with its stock settings, whatever the user's own configuration.
    bool StartWindowManager()
    {
        windowManager_.reset(new QProcess);
        windowManager_->setProcessEnvironment(environment_);
        windowManager_->setStandardOutputFile(QProcess::nullDevice());
        windowManager_->setStandardErrorFile(QProcess::nullDevice());
        windowManager_->start(QStringLiteral("openbox"), {"--sm-disable"});
        return PollUntil([&] {
            return Tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                    .contains("window id");
        });
    }

    std::optional<Window> DescribeWindow(const QString &id) const
    {
        const QString info = QString::fromLatin1(Tool(QStringLiteral("xwininfo"), {"-id", id}));
        if (!info.contains(QStringLiteral("Absolute upper-left X")))
            return std::nullopt; // gone between the search and now
        const auto field = [&](const char *name) {
            const QRegularExpression pattern(
                    QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
            return pattern.match(info).captured(1).toInt();
        };
        Window window;
        window.id = id;
        window.client = QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                              field("Width"), field("Height"));
        window.dialog = Tool(QStringLiteral("xprop"), {"-id", id, "_NET_WM_WINDOW_TYPE"})
                                .contains("_NET_WM_WINDOW_TYPE_DIALOG");
        return window;
    }

    QProcessEnvironment environment_;
    Child xServer_;
    Child windowManager_;
};
