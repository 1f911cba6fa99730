#pragma once

// Whole-buffer reads and writes on a pipe, for tests that hear from a child process,
// and a child process that reports back within a deadline.

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>

#include <poll.h>
#include <sys/wait.h>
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

// Reads fd to its end, or until the deadline; false when the deadline came first.
inline bool ReadAllBefore(int fd, const QDeadlineTimer &deadline, QByteArray &bytes)
{
    char buffer[256];
    for (;;) {
        pollfd readable {fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready == 0)
            return false;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count > 0)
            bytes.append(buffer, count);
        else if (errno != EINTR)
            return false;
    }
}

// Runs job in a child process and returns what it reports; nothing when the child
// fails to report in time (it is killed then) or dies before it has reported.
inline std::optional<QByteArray> RunInChild(const std::function<QByteArray()> &job,
                                            int timeoutMs = 10000)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray report;
        try {
            report = job();
        } catch (...) {
            report = "<unexpected exception>";
        }
        WriteAllTo(channel[1], report);
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray report;
    const bool finished = child > 0 && ReadAllBefore(channel[0], QDeadlineTimer(timeoutMs), report);
    ::close(channel[0]);
    if (child < 0)
        return std::nullopt;
    if (!finished)
        ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !finished || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}
