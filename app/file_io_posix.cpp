// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_io_posix.h"

#include "app/records_format.h"
#include "toolkit/error.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Wraps the POSIX file calls so that a failure becomes a toolkit::Error, with errno sorted into
// the message kinds of the records file. Descriptor holds at most one open descriptor, with -1 for
// none, and moving it leaves the source at -1, so no descriptor is closed twice. Reads and writes
// interrupted by a signal are tried again.
IoFailure FailureOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return IoFailure::FileNotFound;
    case ENOTDIR:
        return IoFailure::PathNotFound;
    case EMFILE:
    case ENFILE:
        return IoFailure::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return IoFailure::AccessDenied;
    default:
        return IoFailure::Other;
    }
}

} // namespace

QString ErrnoMessage(int errorNumber)
{
    return IoErrorMessage(FailureOf(errorNumber), errorNumber);
}

void ThrowIoError(int errorNumber)
{
    throw toolkit::Error(ErrnoMessage(errorNumber));
}

Descriptor::Descriptor(Descriptor &&other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{ }

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    // Without this test, a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// On Linux the descriptor is released even when close() reports EINTR,
// and written files have been synced before, so EINTR is no failure.
void Descriptor::Close()
{
    // Emptied before the close, so that the destructor doesn't close the same number again when
    // this throws.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        ThrowIoError(errno);
}

Descriptor OpenFile(const char *path, int flags, mode_t mode)
{
    const int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd < 0)
        ThrowIoError(errno);
    return Descriptor(fd);
}

// May return fewer bytes than asked for; 0 means the end of the file.
std::size_t ReadSome(int fd, char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            ThrowIoError(errno);
    }
}

void WriteAll(int fd, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t count = ::write(fd, next, left);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ThrowIoError(errno);
        }
        // A write may take only part: of 100 bytes with 60 written, the next round starts at byte
        // 60 with 40 left.
        next += count;
        left -= static_cast<std::size_t>(count);
    }
}

void Sync(int fd)
{
    if (::fsync(fd) != 0)
        ThrowIoError(errno);
}
