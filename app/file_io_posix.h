// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

#include <sys/types.h>

// The records store's access to a POSIX system: descriptors that close themselves,
// and failures thrown as toolkit::Error with the messages of the records file.

// The records file's message for an errno value.
QString ErrnoMessage(int errorNumber);

[[noreturn]] void ThrowIoError(int errorNumber);

// Owns one open descriptor and closes it when it goes out of scope.
// Close() is the checked close of the normal path; the destructor only
// releases what an error left open.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    { }
    Descriptor(Descriptor &&other) noexcept;
    Descriptor &operator=(Descriptor &&other) noexcept;
    ~Descriptor();

    int Get() const { return fd_; }
    void Close();

private:
    int fd_;
};

// Flags get O_CLOEXEC added.
Descriptor OpenFile(const char *path, int flags, mode_t mode = 0);
std::size_t ReadSome(int fd, char *buffer, std::size_t size);
void WriteAll(int fd, const QByteArray &bytes);
void Sync(int fd);
