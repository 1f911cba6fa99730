#include "app/records_file.h"

#include "toolkit/error.h"

#include <QString>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';

[[noreturn]] void ThrowIoError(int errorNumber)
{
    throw toolkit::Error(IoErrorMessage(errorNumber));
}

// Owns one open descriptor and closes it when it goes out of scope.
// Close() is the checked close of the normal path; the destructor only
// releases what an error left open.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    { }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Get() const { return fd_; }

    // On Linux the descriptor is released even when close() reports EINTR,
    // and written files have been synced before, so EINTR is no failure.
    void Close()
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            ThrowIoError(errno);
    }

private:
    int fd_;
};

Descriptor OpenFile(const char *path, int flags, mode_t mode = 0)
{
    const int fd = ::open(path, flags, mode);
    if (fd < 0)
        ThrowIoError(errno);
    return Descriptor(fd);
}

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
        next += count;
        left -= static_cast<std::size_t>(count);
    }
}

void Sync(int fd)
{
    if (::fsync(fd) != 0)
        ThrowIoError(errno);
}

// The permission bits of the file at path, or nothing when there is no file yet.
// Opening it for writing (without cutting it) first makes a file that may not
// be replaced fail here, before anything on disk has changed.
std::optional<mode_t> WritableFilePermissions(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowIoError(errno);
    }
    Descriptor file(fd);
    struct stat status
    { };
    if (::fstat(file.Get(), &status) != 0)
        ThrowIoError(errno);
    file.Close();
    return status.st_mode & 0777;
}

// Writes bytes to a file at path that is complete and on the disk when this
// returns; on failure the file is removed again.
void WriteSyncedFile(const QByteArray &path, const QByteArray &bytes,
                     std::optional<mode_t> permissions)
{
    Descriptor file = OpenFile(path.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    try {
        if (permissions && ::fchmod(file.Get(), *permissions) != 0)
            ThrowIoError(errno);
        WriteAll(file.Get(), bytes);
        Sync(file.Get());
        file.Close();
    } catch (const toolkit::Error &) {
        ::unlink(path.constData());
        throw;
    }
}

void ReplaceFile(const QByteArray &from, const char *to)
{
    if (::rename(from.constData(), to) != 0) {
        const int errorNumber = errno;
        ::unlink(from.constData());
        ThrowIoError(errorNumber);
    }
}

QByteArray FolderOf(const char *path)
{
    const QByteArray whole(path);
    const qsizetype slash = whole.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return whole.left(slash);
}

// Makes a rename in the folder survive a power cut.
void SyncFolder(const QByteArray &folder)
{
    Descriptor directory = OpenFile(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Sync(directory.Get());
    directory.Close();
}

} // namespace

QString IoErrorMessage(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("File not found");
    case ENOTDIR:
        return QStringLiteral("Invalid filename");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("File access denied");
    default:
        return QStringLiteral("I/O error %1").arg(errorNumber);
    }
}

LineReader::LineReader(Source source)
    : source_(std::move(source))
{ }

// A CR is never part of the text: before LF it belongs to the line end, and
// anywhere else it is dropped. So every CR is skipped and LF alone ends the line.
QByteArray LineReader::ReadLine()
{
    QByteArray text;
    bool textEnded = false;
    char byte;
    while (NextByte(byte)) {
        if (byte == kLineFeed)
            break;
        if (byte == kCtrlZ)
            textEnded = true;
        if (!textEnded && byte != kCarriageReturn)
            text.append(byte);
    }
    return text;
}

bool LineReader::NextByte(char &byte)
{
    if (position_ == filled_) {
        if (atEnd_)
            return false;
        filled_ = source_(buffer_, sizeof buffer_);
        position_ = 0;
        if (filled_ == 0) {
            atEnd_ = true;
            return false;
        }
    }
    byte = buffer_[position_++];
    return true;
}

void LoadRecords(const char *path,
                 const std::function<void(int index, const QByteArray &line)> &store)
{
    Descriptor file = OpenFile(path, O_RDONLY | O_CLOEXEC);
    LineReader reader(
            [&file](char *buffer, std::size_t size) { return ReadSome(file.Get(), buffer, size); });
    for (int index = 0; index < kRecordEntries; ++index)
        store(index, reader.ReadLine());
    file.Close();
}

QByteArray SerializeRecords(const RecordEntries &entries)
{
    QByteArray bytes;
    for (const QByteArray &entry : entries)
        bytes += entry + "\r\n";
    return bytes;
}

void SaveRecords(const char *path, const RecordEntries &entries)
{
    const std::optional<mode_t> permissions = WritableFilePermissions(path);
    const QByteArray newPath = QByteArray(path) + ".new";
    WriteSyncedFile(newPath, SerializeRecords(entries), permissions);
    ReplaceFile(newPath, path);
    SyncFolder(FolderOf(path));
}
