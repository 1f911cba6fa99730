// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records_store_windows.h"

#include "app/file_io_windows.h"
#include "app/new_file_windows.h"
#include "app/records_format.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr wchar_t kBackupSuffix[] = L".bak";

// Opening a folder as a file fails by itself; a device opens, and is turned away here.
void RequireDiskFile(HANDLE file)
{
    const DWORD type = ::GetFileType(file);
    if (type == FILE_TYPE_DISK)
        return;
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR)
        ThrowLastError();
    ThrowSystemError(ERROR_ACCESS_DENIED);
}

// Windows would refuse the move over a read-only file as well, but only after the
// new file has been written.
void RequireWritable(const std::wstring &path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
        && (attributes & FILE_ATTRIBUTE_READONLY))
        ThrowSystemError(ERROR_ACCESS_DENIED);
}

// Gives the old file the backup's name, keeping it at path too where a hard link
// can. A missing old file needs no backup.
void KeepAsBackup(const std::wstring &path)
{
    const std::wstring backup = path + kBackupSuffix;
    ::DeleteFileW(backup.c_str());
    if (::CreateHardLinkW(backup.c_str(), path.c_str(), nullptr))
        return;
    if (::MoveFileExW(path.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH))
        return;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND)
        ThrowSystemError(error);
}

// The front's path as the Windows API's wide text, absolute and with the prefix that
// lifts the 260-character limit: the save's own file has a name 21 characters
// longer than the table's, and must work wherever the table loads.
std::wstring LongPath(const QString &path)
{
    const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (absolute.startsWith(QLatin1String("\\\\")))
        return (QLatin1String("\\\\?\\UNC\\") + absolute.mid(2)).toStdWString();
    return (QLatin1String("\\\\?\\") + absolute).toStdWString();
}

// How long a save waits for another copy's save to let go.
constexpr DWORD kExclusionWaitMs = 3000;

// One name for every spelling of the path within the session.
std::wstring ExclusionName(const QString &path)
{
    const QByteArray key = QFileInfo(path).absoluteFilePath().toLower().toUtf8();
    return L"Local\\kugelix-records-"
            + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
                      .toStdWString();
}

// Lets go of a held mutex when the save ends, thrown or not.
struct MutexHold
{
    HANDLE mutex = nullptr;
    ~MutexHold()
    {
        if (mutex)
            ::ReleaseMutex(mutex);
    }
};

} // namespace

// Other programs may read the file meanwhile, but not write it; one that holds it
// for a moment is waited for.
void LoadRecordsFile(const std::wstring &path, RecordsTable &table)
{
    Handle file;
    const DWORD failure = RetryWhileHeld(path, [&] {
        file = Handle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.IsOpen();
    });
    if (failure != 0)
        ThrowSystemError(failure);
    RequireDiskFile(file.Get());
    ReadRecordsFile(
            [&file](char *buffer, std::size_t size) { return ReadSome(file.Get(), buffer, size); },
            SystemError(ERROR_FILE_TOO_LARGE), table);
    file.Close();
}

bool PathMayBeTaken(const std::wstring &path)
{
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = ::GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

void SaveRecordsFile(const std::wstring &path, const RecordsTable &table, OldFile oldFile)
{
    if (oldFile == OldFile::Replace)
        RequireWritable(path);
    RemoveLeftovers(path);
    NewFile file(path);
    file.WriteAndFlush(SerializeRecords(table));
    if (oldFile == OldFile::KeepAsBackup)
        KeepAsBackup(path);
    file.Replace();
}

void LoadRecordsFile(const QString &path, RecordsTable &table)
{
    LoadRecordsFile(LongPath(path), table);
}

bool PathMayBeTaken(const QString &path)
{
    return PathMayBeTaken(LongPath(path));
}

void SaveRecordsFile(const QString &path, const RecordsTable &table, OldFile oldFile)
{
    SaveRecordsFile(LongPath(path), table, oldFile);
}

// A mutex named for the path: a killed holder's mutex comes back abandoned, which
// counts as taken.
void ExcludingOtherSaves(const QString &path, const std::function<void()> &save)
{
    const HANDLE created = ::CreateMutexW(nullptr, FALSE, ExclusionName(path).c_str());
    if (!created) {
        save();
        return;
    }
    const Handle mutex(created);
    const DWORD waited = ::WaitForSingleObject(mutex.Get(), kExclusionWaitMs);
    const MutexHold hold {waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED ? mutex.Get()
                                                                              : nullptr};
    save();
}
