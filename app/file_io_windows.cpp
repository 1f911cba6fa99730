// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_io_windows.h"

#include "toolkit/error.h"

#include <utility>

// Does the file work through Win32 calls and throws their failures as toolkit::Error, with the
// system's error number sorted into the message kinds of the records file. Handle keeps
// INVALID_HANDLE_VALUE when it owns nothing, and a move leaves that value in the source, so one
// handle is closed once.
IoFailure IoFailureOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return IoFailure::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
        return IoFailure::PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return IoFailure::TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
        return IoFailure::AccessDenied;
    default:
        return IoFailure::Other;
    }
}

toolkit::Error SystemError(DWORD error)
{
    return toolkit::Error(IoErrorMessage(IoFailureOf(error), int(error)));
}

void ThrowSystemError(DWORD error)
{
    throw SystemError(error);
}

// Call it straight after the failed call, since another system call may overwrite the thread's
// last error.
void ThrowLastError()
{
    ThrowSystemError(::GetLastError());
}

Handle::Handle(Handle &&other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE))
{ }

Handle &Handle::operator=(Handle &&other) noexcept
{
    if (this != &other) {
        if (IsOpen())
            ::CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
}

Handle::~Handle()
{
    if (IsOpen())
        ::CloseHandle(handle_);
}

void Handle::Close()
{
    // The handle is given up first, so a throw here leaves the destructor nothing to close.
    if (!::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)))
        ThrowLastError();
}

// At the end of a file ReadFile succeeds with a count of 0, which is returned as it is.
std::size_t ReadSome(HANDLE file, char *buffer, std::size_t size)
{
    DWORD count = 0;
    if (!::ReadFile(file, buffer, DWORD(size), &count, nullptr))
        ThrowLastError();
    return count;
}

void WriteAll(HANDLE file, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    DWORD left = DWORD(bytes.size());
    while (left > 0) {
        DWORD count = 0;
        if (!::WriteFile(file, next, left, &count, nullptr))
            ThrowLastError();
        next += count;
        left -= count;
    }
}

namespace {

constexpr DWORD kHeldFileRetryMs = 10;

bool IsFolder(const std::wstring &path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MayBeHeld(DWORD error, const std::wstring &path)
{
    return error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && !IsFolder(path));
}

} // namespace

DWORD RetryWhileHeld(const std::wstring &path, const std::function<bool()> &attempt)
{
    const ULONGLONG deadline = ::GetTickCount64() + kHeldFileWaitMs;
    for (;;) {
        if (attempt())
            return 0;
        const DWORD error = ::GetLastError();
        if (!MayBeHeld(error, path) || ::GetTickCount64() >= deadline)
            return error;
        ::Sleep(kHeldFileRetryMs);
    }
}
