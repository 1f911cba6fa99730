// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records_store_posix.h"

#include "app/file_io_posix.h"
#include "app/new_file_posix.h"
#include "app/records_format.h"

#include <QFile>

#include <cerrno>
#include <optional>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void RequireRegularFile(int fd)
{
    struct stat status
    { };
    if (::fstat(fd, &status) != 0)
        ThrowIoError(errno);
    if (S_ISDIR(status.st_mode))
        ThrowIoError(EISDIR);
    if (!S_ISREG(status.st_mode))
        ThrowIoError(EACCES);
}

struct Attributes
{
    uid_t owner;
    gid_t group;
    mode_t permissions;
};

// The owner and permission bits of the file at path when it is a regular file,
// else nothing. A regular file that may not be written fails here, before anything
// on disk has changed; anything else is replaced, never opened.
std::optional<Attributes> ReplacedFileAttributes(const char *path)
{
    struct stat status
    { };
    if (::stat(path, &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowIoError(errno);
    }
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0)
        ThrowIoError(errno);
    return Attributes {status.st_uid, status.st_gid, status.st_mode & 0777};
}

// Gives the new file the old one's owner (which only root may give away) and then
// its permission bits, as far as the file system allows: one without owners or
// permission bits, such as FAT, refuses them, and the table is saved all the same.
void TakeOverAttributes(int file, const Attributes &old)
{
    struct stat status
    { };
    if (::fstat(file, &status) == 0 && (status.st_uid != old.owner || status.st_gid != old.group))
        std::ignore = ::fchown(file, old.owner, old.group);
    std::ignore = ::fchmod(file, old.permissions);
}

// Gives the old file the backup's name, keeping it at path too where a hard link
// can. A missing old file needs no backup.
void KeepAsBackup(const char *path)
{
    struct stat status
    { };
    if (::lstat(path, &status) != 0) {
        if (errno == ENOENT)
            return;
        ThrowIoError(errno);
    }
    const QByteArray backup = QByteArray(path) + ".bak";
    ::unlink(backup.constData());
    if (::linkat(AT_FDCWD, path, AT_FDCWD, backup.constData(), 0) == 0)
        return;
    if (::rename(path, backup.constData()) != 0)
        ThrowIoError(errno);
}

} // namespace

// Opened without blocking, so that a FIFO or a device is turned away by its type
// instead of holding the start.
void LoadRecordsFile(const char *path, RecordsTable &table)
{
    Descriptor file = OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    RequireRegularFile(file.Get());
    ReadRecordsFile(
            [&file](char *buffer, std::size_t size) { return ReadSome(file.Get(), buffer, size); },
            toolkit::Error(ErrnoMessage(EFBIG)), table);
    file.Close();
}

bool PathMayBeTaken(const char *path)
{
    struct stat status
    { };
    return ::lstat(path, &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

void SaveRecordsFile(const char *path, const RecordsTable &table, OldFile oldFile)
{
    const std::optional<Attributes> old =
            oldFile == OldFile::Replace ? ReplacedFileAttributes(path) : std::nullopt;
    RemoveLeftovers(path);
    NewFile file(path);
    if (old)
        TakeOverAttributes(file.Get(), *old);
    WriteAll(file.Get(), SerializeRecords(table));
    Sync(file.Get());
    if (oldFile == OldFile::KeepAsBackup)
        KeepAsBackup(path);
    file.Replace();
}

// The front's paths in the bytes the system takes.
void LoadRecordsFile(const QString &path, RecordsTable &table)
{
    LoadRecordsFile(QFile::encodeName(path).constData(), table);
}

bool PathMayBeTaken(const QString &path)
{
    return PathMayBeTaken(QFile::encodeName(path).constData());
}

void SaveRecordsFile(const QString &path, const RecordsTable &table, OldFile oldFile)
{
    SaveRecordsFile(QFile::encodeName(path).constData(), table, oldFile);
}
