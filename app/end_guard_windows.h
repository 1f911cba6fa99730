// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

// The handler that SetConsoleCtrlHandler registers while an EndGuard lives. The
// system calls it on a thread of its own; for Ctrl+C, Ctrl+Break and the closing
// of the console it has the GUI thread save and end the program, and returns once
// that is done. Other events it leaves to the system.
BOOL WINAPI EndOnConsoleEvent(DWORD event);
