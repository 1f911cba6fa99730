// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/records_format.h"
#include "toolkit/error.h"

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <string>

#include <windows.h>

// The records store's access to Windows: handles that close themselves, and the
// system's error numbers (GetLastError values) thrown as toolkit::Error with the
// messages of the records file.

// The row of the message table for a Windows error number.
IoFailure IoFailureOf(DWORD error);

// The records file's error for a Windows error number.
toolkit::Error SystemError(DWORD error);
[[noreturn]] void ThrowSystemError(DWORD error);
[[noreturn]] void ThrowLastError();

// How long a step waits for another program (an antivirus, a backup or a sync
// tool) to let go of a file it holds, in all.
constexpr DWORD kHeldFileWaitMs = 3000;

// Runs attempt (which returns whether it succeeded, leaving GetLastError's value
// when not) again while it fails as a file another handle holds fails (a sharing
// violation, or access denied unless path is a folder), for kHeldFileWaitMs in
// all. Returns 0, or the error of the last attempt.
DWORD RetryWhileHeld(const std::wstring &path, const std::function<bool()> &attempt);

// Owns one open file handle and closes it when it goes out of scope. Close() is the
// checked close of the normal path; the destructor only releases what an error left
// open.
class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : handle_(handle)
    { }
    Handle(Handle &&other) noexcept;
    Handle &operator=(Handle &&other) noexcept;
    ~Handle();

    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close();

private:
    HANDLE handle_;
};

// Binary reads and writes: the bytes as they stand, no line-end or Ctrl-Z handling.
std::size_t ReadSome(HANDLE file, char *buffer, std::size_t size);
void WriteAll(HANDLE file, const QByteArray &bytes);
