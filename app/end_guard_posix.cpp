// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_guard.h"

#include "toolkit/application.h"

#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// The descriptors the program may need at once: the display connection, GLib's and
// Qt's wake-ups, the session bus, fonts and pictures, and a save's few.
constexpr rlim_t kDescriptorsNeeded = 256;

// SIGQUIT (Ctrl-\ in a terminal) ends the game as SIGTERM does, instead of dumping
// core with the table unsaved.
sigset_t EndSignals()
{
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGQUIT);
    return mask;
}

// Runs in a child of fork, before it runs another program: the blocked end signals
// are the guard's, and a program the game starts (the session bus among them) must
// be ended by them as any other.
void UnblockEndSignalsInChild()
{
    const sigset_t mask = EndSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);
}

// A low soft limit (10 to 20) would end the program at the first game, when GLib
// cannot make a wake-up pipe; the hard limit is as far as it may be raised.
void RaiseDescriptorLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kDescriptorsNeeded)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kDescriptorsNeeded
                                                     : std::min(kDescriptorsNeeded, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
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
// later, so that only the guard receives them; a child process starts with them
// let through again. A write past a file-size limit fails with an error the save
// reports, instead of killing the program with the table unsaved.
void EndGuard::PrepareProcess()
{
    const sigset_t mask = EndSignals();
    ::pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    ::pthread_atfork(nullptr, nullptr, &UnblockEndSignalsInChild);
    std::signal(SIGXFSZ, SIG_IGN);
    RaiseDescriptorLimit();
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
    toolkit::Application::Terminate(AnswerPromptAndSave(save_) ? EXIT_SUCCESS : EXIT_FAILURE);
}

// Runs at every exit; only one while the guard lives, the toolkit's after a lost
// display among them, saves.
void EndGuard::Watch::SaveAtExit(int, void *exitSave)
{
    auto *pending = static_cast<ExitSave *>(exitSave);
    if (pending->save)
        AnswerPromptAndSave(pending->save);
    delete pending;
}
