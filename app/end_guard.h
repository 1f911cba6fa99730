// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Ends of the program other than the closing of its main window. SIGTERM, SIGHUP
// and SIGINT (a kill, a logout, Ctrl-C in a terminal) end it as that closing does:
// the table saved, then the end, taken from the event loop and never inside a
// signal handler; when the save fails it still ends, with status 1. A lost display
// connection, after which the toolkit ends the program at once, still saves the
// table as well as it can.
class EndGuard : public QObject
{
    Q_OBJECT
public:
    // Blocks the three signals in the calling thread and in the threads it starts
    // later, so that only the guard receives them: call it first in main, before
    // the application object starts any thread.
    static void BlockEndSignals();

    // save writes the table and throws when it fails.
    explicit EndGuard(std::function<void()> save);
    EndGuard(const EndGuard &) = delete;
    EndGuard &operator=(const EndGuard &) = delete;
    ~EndGuard() override;

private:
    struct ExitSave;

    void EndOnSignal();
    static void SaveAtExit(int status, void *exitSave);

    std::function<void()> save_;
    int signals_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    ExitSave *exitSave_ = nullptr;
};
