// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An X server of a test's own (Xvfb with the openbox window manager), the real
// program started in it, the xdotool, xwininfo and xprop calls that find its
// windows and send them keys, clicks and drags, and screenshots of the screen.

#include <QDeadlineTimer>
#include <QImage>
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
constexpr QSize kX11ScreenSize(1024, 768);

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

// Ends a child process when its owner lets go of it: asks it to end, and kills it
// when it does not.
struct StopChild
{
    void operator()(QProcess *process) const
    {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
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
    // scratch: the children's configuration and runtime folder. keyboardLayout,
    // when given, is set before the window manager starts.
    bool Start(const QString &scratch, const QString &keyboardLayout = QString())
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // typed text
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch);
        environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return StartXServer()
                && (keyboardLayout.isEmpty()
                    || ToolSucceeds(QStringLiteral("setxkbmap"), {keyboardLayout}))
                && StartWindowManager();
    }

    void Stop()
    {
        windowManager_.reset();
        xServer_.reset();
    }

    // Kills the X server as a crash would.
    void KillServer()
    {
        xServer_->kill();
        xServer_->waitForFinished(3000);
        xServer_.reset();
    }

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

    // The window as it is now; nothing once it is gone.
    std::optional<Window> DescribeWindow(const QString &id) const
    {
        const QString info = QString::fromLatin1(Tool(QStringLiteral("xwininfo"), {"-id", id}));
        if (!info.contains(QStringLiteral("Absolute upper-left X")))
            return std::nullopt;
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

    // The window this one is transient for (WM_TRANSIENT_FOR), numbered as
    // VisibleWindows numbers windows; empty for none.
    QString TransientFor(const Window &window) const
    {
        const QByteArray property =
                Tool(QStringLiteral("xprop"), {"-id", window.id, "WM_TRANSIENT_FOR"});
        const QRegularExpression pattern(QStringLiteral("window id # 0x([0-9a-f]+)"));
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(property));
        return match.hasMatch() ? QString::number(match.captured(1).toULongLong(nullptr, 16))
                                : QString();
    }

    // The frame as the window manager reports its extents: left, right, top, bottom.
    std::optional<QRect> Frame(const Window &window) const
    {
        const QByteArray extents =
                Tool(QStringLiteral("xprop"), {"-id", window.id, "_NET_FRAME_EXTENTS"});
        const QRegularExpression pattern(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(extents));
        if (!match.hasMatch())
            return std::nullopt;
        const auto side = [&](int k) { return match.captured(k).toInt(); };
        return window.client.adjusted(-side(1), -side(3), side(2), side(4));
    }

    // The windows of the title at the moment the first of them is shown.
    QList<Window> FirstWindows(const QString &title, int timeoutMs = kX11TimeoutMs) const
    {
        QList<Window> windows;
        PollUntil(
                [&] {
                    windows = VisibleWindows(title);
                    return !windows.isEmpty();
                },
                timeoutMs);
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
        return First(FirstWindows(title, timeoutMs));
    }

    std::optional<Window> WaitForWindow(const QString &title, QSize clientSize) const
    {
        return First(WaitForWindows(title, clientSize, 1));
    }

    // The first dialog of the title shown, such as an error box over its window.
    std::optional<Window> WaitForDialog(const QString &title) const
    {
        std::optional<Window> dialog;
        PollUntil([&] {
            for (const Window &window : VisibleWindows(title)) {
                if (window.dialog)
                    dialog = window;
            }
            return dialog.has_value();
        });
        return dialog;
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

    // The whole screen; a null image when it cannot be taken.
    QImage Screenshot() const
    {
        const QByteArray png =
                Tool(QStringLiteral("import"), {"-window", "root", QStringLiteral("png:-")});
        return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    }

    QImage ClientImage(const Window &window) const { return Screenshot().copy(window.client); }

    // Screenshots of the window until one meets the condition or the time runs out;
    // shot keeps the last.
    template<class Condition>
    bool WaitForClientImage(const Window &window, QImage &shot, Condition condition,
                            int timeoutMs = kX11TimeoutMs) const
    {
        return PollUntil(
                [&] {
                    shot = ClientImage(window);
                    return condition(shot);
                },
                timeoutMs);
    }

    // Activates a window and waits until it holds the keyboard focus. The window
    // manager and the program hand the focus over asynchronously; input sent before
    // then is lost, as is a click while no window holds the focus.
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

    bool Type(const Window &window, const QString &text) const
    {
        return Focus(window)
                && ToolSucceeds(QStringLiteral("xdotool"), {"type", "--delay", "40", text});
    }

    void Click(QPoint screen) const
    {
        Tool(QStringLiteral("xdotool"),
             MoveTo(screen) << "click"
                            << "1");
    }

    // Presses the left button at from and moves the pointer through via; the button
    // stays down.
    void PressAndCarry(QPoint from, const QList<QPoint> &via) const
    {
        QStringList arguments = MoveTo(from) << "mousedown"
                                             << "1";
        for (QPoint point : via)
            arguments << MoveTo(point);
        Tool(QStringLiteral("xdotool"), arguments);
    }

    void ReleaseAt(QPoint screen) const
    {
        Tool(QStringLiteral("xdotool"),
             MoveTo(screen) << "mouseup"
                            << "1");
    }

    // Lets go of the left button wherever the pointer is.
    void ReleaseButton() const { Tool(QStringLiteral("xdotool"), {"mouseup", "1"}); }

private:
    static std::optional<Window> First(const QList<Window> &windows)
    {
        if (windows.isEmpty())
            return std::nullopt;
        return windows.first();
    }

    static QStringList MoveTo(QPoint screen)
    {
        return {QStringLiteral("mousemove"), QString::number(screen.x()),
                QString::number(screen.y())};
    }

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
    // clients. Without -noreset it would reset, keyboard layout included, whenever
    // its last client leaves.
    bool StartXServer()
    {
        xServer_.reset(new QProcess);
        xServer_->setStandardErrorFile(QProcess::nullDevice());
        const QString screen =
                QStringLiteral("%1x%2x24").arg(kX11ScreenSize.width()).arg(kX11ScreenSize.height());
        xServer_->start(QStringLiteral("Xvfb"),
                        {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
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

    QProcessEnvironment environment_;
    Child xServer_;
    Child windowManager_;
};
