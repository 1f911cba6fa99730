// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_guard.h"

#include "toolkit/form.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <exception>

#include <sys/signalfd.h>
#include <unistd.h>

// SIGTERM, SIGHUP and SIGINT are blocked in every thread and read from a signal
// descriptor in the event loop; the exit handler of on_exit saves at a forced exit.

namespace {

sigset_t EndSignals()
{
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    sigaddset(&mask, SIGINT);
    return mask;
}

bool Saved(const std::function<void()> &save)
{
    try {
        save();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Outlives the guard: the exit handler owns it and frees it, and finds it empty
// when the guard has gone first.
struct ExitSave
{
    std::function<void()> save;
};

// Runs at every exit; only one while the guard lives, the toolkit's after a lost
// display among them, saves.
void SaveAtExit(int, void *exitSave)
{
    auto *pending = static_cast<ExitSave *>(exitSave);
    if (pending->save)
        Saved(pending->save);
    delete pending;
}

} // namespace

struct EndGuard::Watch
{
    explicit Watch(std::function<void()> saveTable);
    ~Watch();
    void EndOnSignal();

    std::function<void()> save;
    int signals = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    ExitSave *exitSave = nullptr;
};

// The end signals are blocked in the calling thread and in the threads it starts
// later, so that only the guard receives them. A write past a file-size limit then
// fails with an error the save reports, instead of killing the program with the
// table unsaved.
void EndGuard::PrepareProcess()
{
    const sigset_t mask = EndSignals();
    ::pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

EndGuard::EndGuard(std::function<void()> save)
    : watch_(std::make_unique<Watch>(std::move(save)))
{ }

EndGuard::~EndGuard() = default;

// Without a signal descriptor the signals are let through again, so that they
// at least end the program.
EndGuard::Watch::Watch(std::function<void()> saveTable)
    : save(std::move(saveTable))
    , exitSave(new ExitSave {save})
{
    if (::on_exit(&SaveAtExit, exitSave) != 0) {
        delete exitSave;
        exitSave = nullptr;
    }
    const sigset_t mask = EndSignals();
    signals = ::signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) {
        ::pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);
        return;
    }
    notifier = std::make_unique<QSocketNotifier>(signals, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [this] { EndOnSignal(); });
}

EndGuard::Watch::~Watch()
{
    if (exitSave)
        exitSave->save = nullptr;
    notifier.reset();
    if (signals >= 0)
        ::close(signals);
}

void EndGuard::Watch::EndOnSignal()
{
    signalfd_siginfo info;
    if (::read(signals, &info, sizeof info) != sizeof info)
        return;
    notifier->setEnabled(false);
    toolkit::Application::Terminate(Saved(save) ? EXIT_SUCCESS : EXIT_FAILURE);
}
