// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_guard.h"

#include "toolkit/form.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>

#include <sys/signalfd.h>
#include <unistd.h>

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

} // namespace

// What the guard watches with: the signal descriptor and the exit handler.
struct EndGuard::Watch
{
    explicit Watch(std::function<void()> save);
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
    ~Watch();

    struct ExitSave;

    void EndOnSignal();
    static void SaveAtExit(int status, void *exitSave);

    std::function<void()> save_;
    int signals_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    ExitSave *exitSave_ = nullptr;
};

// Outlives the guard: the exit handler owns it and frees it, and finds it empty
// when the guard has gone first.
struct EndGuard::Watch::ExitSave
{
    std::function<void()> save;
};

// The end signals are blocked in the calling thread and in the threads it starts
// later, so that only the guard receives them. A write past a file-size limit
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
EndGuard::Watch::Watch(std::function<void()> save)
    : save_(std::move(save))
    , exitSave_(new ExitSave {save_})
{
    if (::on_exit(&Watch::SaveAtExit, exitSave_) != 0) {
        delete exitSave_;
        exitSave_ = nullptr;
    }
    const sigset_t mask = EndSignals();
    signals_ = ::signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals_ < 0) {
        ::pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);
        return;
    }
    notifier_ = new QSocketNotifier(signals_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { EndOnSignal(); });
}

EndGuard::Watch::~Watch()
{
    if (exitSave_)
        exitSave_->save = nullptr;
    delete notifier_;
    if (signals_ >= 0)
        ::close(signals_);
}

void EndGuard::Watch::EndOnSignal()
{
    signalfd_siginfo info;
    if (::read(signals_, &info, sizeof info) != sizeof info)
        return;
    notifier_->setEnabled(false);
    toolkit::Application::Terminate(TrySave(save_) ? EXIT_SUCCESS : EXIT_FAILURE);
}

// Runs at every exit; only one while the guard lives, the toolkit's after a lost
// display among them, saves.
void EndGuard::Watch::SaveAtExit(int, void *exitSave)
{
    auto *pending = static_cast<ExitSave *>(exitSave);
    if (pending->save)
        TrySave(pending->save);
    delete pending;
}
