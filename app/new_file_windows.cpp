// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/new_file_windows.h"

#include "app/new_file_name.h"

#include <string_view>

namespace {

constexpr int kNameAttempts = 100;
// Windows replaces no file that is open. Another copy's load or save holds the old
// table for a moment only, so the move is tried again for about half a second.
constexpr int kReplaceAttempts = 100;
constexpr DWORD kReplaceRetryMs = 5;

// ASCII text as the Windows API's wide text.
std::wstring Widened(std::string_view ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring RandomName(const std::wstring &target)
{
    return target + Widened(RandomNewFileSuffix());
}

// The folder part of path with its last separator, or nothing for a bare name.
std::wstring FolderOf(const std::wstring &path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring BaseName(const std::wstring &path)
{
    return path.substr(FolderOf(path).size());
}

// How the move fails while another process holds the old table open.
bool IsMomentaryHold(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

// Asked for unshared, a file opens only while no other handle to it is open: a save
// that is still writing it holds one, a killed save's handle went with its process.
// A link is opened as itself, so that only the link would go.
void RemoveIfAbandoned(const std::wstring &name)
{
    const Handle file(::CreateFileW(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
}

} // namespace

// Others may read the file but not write it, and the move by name needs it shared
// for deletion while the handle is open; a leftover remover asks for the file
// unshared and is refused as long as any handle to it is open.
NewFile::NewFile(const std::wstring &target)
    : target_(target)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring name = RandomName(target_);
        const HANDLE file =
                ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS)
                continue;
            ThrowSystemError(error);
        }
        name_ = name;
        file_ = Handle(file);
        return;
    }
    ThrowSystemError(ERROR_FILE_EXISTS);
}

NewFile::~NewFile()
{
    if (placed_ || !file_.IsOpen())
        return;
    file_ = Handle();
    ::DeleteFileW(name_.c_str());
}

void NewFile::WriteAndFlush(const QByteArray &bytes)
{
    WriteAll(file_.Get(), bytes);
    if (!::FlushFileBuffers(file_.Get()))
        ThrowLastError();
}

// The file is moved while its handle is open, so that no other save can take it in
// between; once it is in place the handle is let go at once, as it now holds the
// table open.
void NewFile::Replace()
{
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(name_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD error = ::GetLastError();
        if (!IsMomentaryHold(error) || attempt == kReplaceAttempts)
            ThrowSystemError(error);
        ::Sleep(kReplaceRetryMs);
    }
    placed_ = true;
    file_.Close();
}

void RemoveLeftovers(const std::wstring &target)
{
    const std::wstring folder = FolderOf(target);
    const std::wstring targetName = BaseName(target);
    WIN32_FIND_DATAW found;
    const HANDLE search =
            ::FindFirstFileW((target + Widened(kNewFileInfix) + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            && IsNewFileName<wchar_t>(found.cFileName, targetName))
            RemoveIfAbandoned(folder + found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}
