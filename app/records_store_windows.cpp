// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records_store_windows.h"

#include "app/file_io_windows.h"
#include "app/new_file_windows.h"
#include "app/records_format.h"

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

} // namespace

// Other programs may read the file meanwhile, but not write it.
void LoadRecordsFile(const std::wstring &path, RecordsTable &table)
{
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        ThrowLastError();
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

// The front's paths as the wide text of the Windows API.
void LoadRecordsFile(const QString &path, RecordsTable &table)
{
    LoadRecordsFile(path.toStdWString(), table);
}

bool PathMayBeTaken(const QString &path)
{
    return PathMayBeTaken(path.toStdWString());
}

void SaveRecordsFile(const QString &path, const RecordsTable &table, OldFile oldFile)
{
    SaveRecordsFile(path.toStdWString(), table, oldFile);
}
