// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/records_store_steps.h"
#include "board/records_table.h"

#include <string>

// The steps of the Windows records store over wide paths, for the store's front
// (records_store_steps.h) and the tests of the store itself. The bytes on the disk
// are those of every platform: the file is read and written in binary, with no
// text-mode translation. Failures throw
// toolkit::Error with the messages of IoErrorMessage and Windows' own error numbers.

// Reads path into table, storing each entry as soon as it is read, so that an error
// leaves the entries before it stored. Only a file on a disk is read: a folder fails
// when it is opened, and anything else, a device among them, with "File access
// denied". "I/O error 223" (ERROR_FILE_TOO_LARGE) is the failure of a file of more
// than kMaxRecordsFileSize bytes, as soon as more has been read, and of an entry of
// more than kMaxEntrySize bytes, with the entries before it stored.
void LoadRecordsFile(const std::wstring &path, RecordsTable &table);

bool PathMayBeTaken(const std::wstring &path);

// Replaces path with the table. The bytes go to a new file beside it that only this
// save made (see NewFile), which is flushed to the disk before it takes the old
// one's place; on any failure the old file stays whole and the new one is removed.
// A read-only old file fails with "File access denied" before anything changes.
void SaveRecordsFile(const std::wstring &path, const RecordsTable &table,
                     OldFile oldFile = OldFile::Replace);
