// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/new_file_posix.h"

#include "app/new_file_name.h"

#include <cerrno>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;
constexpr mode_t kDefaultMode = 0666; // the umask takes its bits off
constexpr const char *kOwnDescriptors = "/proc/self/fd/";

QByteArray RandomName(const QByteArray &target)
{
    return target + QByteArray::fromStdString(RandomNewFileSuffix());
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray BaseName(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A lock held by no one is taken at once; a file system without locks leaves the
// file unlocked, which only keeps other saves from removing it.
void LockBestEffort(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) { }
}

// Errors of O_TMPFILE on a file system, or a kernel, without unnamed files.
bool MeansNoUnnamedFiles(int errorNumber)
{
    return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

// Without a folder that may be opened, syncing the whole file system is the only
// way left to make the rename last.
void FlushFolderOf(const QByteArray &path, int file)
{
    const int folder = ::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        ::syncfs(file);
        return;
    }
    ::fsync(folder);
    ::close(folder);
}

// Opens a leftover without following a link or blocking, for reading where its
// permissions allow and else for writing, which it never does.
Descriptor OpenLeftover(int folder, const char *name)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_WRONLY | kFlags);
    return Descriptor(fd);
}

bool SameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes the file called name in folder if it is a regular file whose lock nobody
// holds, and the name still leads to the file that was locked.
void RemoveIfAbandoned(int folder, const char *name)
{
    const Descriptor file = OpenLeftover(folder, name);
    struct stat opened
    { };
    struct stat named
    { };
    if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)
        || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
        ::unlinkat(folder, name, 0);
}

} // namespace

NewFile::NewFile(const QByteArray &target)
    : target_(target)
{
    if (CreateUnnamed())
        return;
    CreateNamed();
}

NewFile::~NewFile()
{
    if (!name_.isEmpty() && !placed_)
        ::unlink(name_.constData());
}

// Unnamed files are linked in through /proc/self/fd, so they need /proc.
bool NewFile::CreateUnnamed()
{
    if (::access(kOwnDescriptors, X_OK) != 0)
        return false;
    const int fd =
            ::open(FolderOf(target_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kDefaultMode);
    if (fd < 0) {
        if (MeansNoUnnamedFiles(errno))
            return false;
        ThrowIoError(errno);
    }
    file_ = Descriptor(fd);
    LockBestEffort(fd);
    return true;
}

// A leftover remover may take the file between its creation and the lock; a file
// without a link after the lock is given up for another name.
void NewFile::CreateNamed()
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = RandomName(target_);
        const int fd = ::open(name.constData(),
                              O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, kDefaultMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            ThrowIoError(errno);
        }
        Descriptor file(fd);
        LockBestEffort(fd);
        struct stat status
        { };
        if (::fstat(fd, &status) != 0)
            ThrowIoError(errno);
        if (status.st_nlink == 0)
            continue;
        file_ = std::move(file);
        name_ = name;
        return;
    }
    ThrowIoError(EEXIST);
}

void NewFile::LinkUnnamed()
{
    const QByteArray self = kOwnDescriptors + QByteArray::number(file_.Get());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = RandomName(target_);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW)
            == 0) {
            name_ = name;
            return;
        }
        if (errno != EEXIST)
            ThrowIoError(errno);
    }
    ThrowIoError(EEXIST);
}

void NewFile::Replace()
{
    if (name_.isEmpty())
        LinkUnnamed();
    if (::rename(name_.constData(), target_.constData()) != 0)
        ThrowIoError(errno);
    placed_ = true;
    FlushFolderOf(target_, file_.Get());
}

void RemoveLeftovers(const QByteArray &target)
{
    DIR *folder = ::opendir(FolderOf(target).constData());
    if (!folder)
        return;
    const QByteArray targetName = BaseName(target);
    const std::string_view targetNameView(targetName.constData(), std::size_t(targetName.size()));
    while (const dirent *entry = ::readdir(folder)) {
        if (IsNewFileName<char>(entry->d_name, targetNameView))
            RemoveIfAbandoned(::dirfd(folder), entry->d_name);
    }
    ::closedir(folder);
}
