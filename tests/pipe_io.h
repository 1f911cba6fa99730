// SPDX-License-Identifier: GPL-3.0-or-later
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

// A child process that runs a job and reports its result back through a pipe.
struct ChildProcess
{
    pid_t pid = -1;
    int channel = -1;
};

inline ChildProcess StartChild(const std::function<QByteArray()> &job)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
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
    if (child < 0) {
        ::close(channel[0]);
        return {};
    }
    return {child, channel[0]};
}

// Whether the child has reported or ended, without waiting.
inline bool HasReported(const ChildProcess &child)
{
    pollfd readable {child.channel, POLLIN, 0};
    return ::poll(&readable, 1, 0) > 0;
}

// What the child reported; nothing when it fails to report in time (it is killed
// then) or dies before it has reported.
inline std::optional<QByteArray> FinishChild(const ChildProcess &child, int timeoutMs)
{
    if (child.pid < 0)
        return std::nullopt;
    QByteArray report;
    const bool finished = ReadAllBefore(child.channel, QDeadlineTimer(timeoutMs), report);
    ::close(child.channel);
    if (!finished)
        ::kill(child.pid, SIGKILL);
    int status = 0;
    if (::waitpid(child.pid, &status, 0) != child.pid || !finished || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

inline std::optional<QByteArray> RunInChild(const std::function<QByteArray()> &job,
                                            int timeoutMs = 10000)
{
    return FinishChild(StartChild(job), timeoutMs);
}
