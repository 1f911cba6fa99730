// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

// Ends of the program other than the closing of its main window: a kill, a logout,
// Ctrl-C in a terminal. They end it as that closing does: the table saved, then the
// end, taken from the event loop and never inside a signal handler; when the save
// fails it still ends, with status 1. An exit the toolkit forces (after a lost
// display connection) still saves the table as well as it can. Each platform
// watches for its own ends in end_guard_<platform>.cpp; the save they run is
// end_guard.cpp's, for all of them.
class EndGuard
{
public:
    // Readies the process for the guard and for saves: call it first in main,
    // before the application object starts any thread.
    static void PrepareProcess();

    // save writes the table and throws when it fails.
    explicit EndGuard(std::function<void()> save);
    EndGuard(const EndGuard &) = delete;
    EndGuard &operator=(const EndGuard &) = delete;
    ~EndGuard();

private:
    // Runs save and tells whether it succeeded: false when it threw.
    static bool TrySave(const std::function<void()> &save);

    struct Watch;
    std::unique_ptr<Watch> watch_;
};
