#pragma once

// Whole-buffer reads and writes on a pipe, for tests that hear from a child process.

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

inline void WriteAllTo(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno != EINTR)
            return;
        done += count > 0 ? count : 0;
    }
}

inline QByteArray ReadAllFrom(int fd)
{
    QByteArray bytes;
    char buffer[256];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0 || (count < 0 && errno != EINTR))
            return bytes;
        if (count > 0)
            bytes.append(buffer, count);
    }
}
