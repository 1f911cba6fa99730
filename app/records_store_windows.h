// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/records_table.h"

#include <string>

// The steps of the Windows records store, for RecordsStore and the tests of the
// store itself. The bytes on the disk are those of every platform: the file is read
// and written in binary, with no text-mode translation. Failures throw
// toolkit::Error with the messages of IoErrorMessage and Windows' own error numbers.

// Reads path into table, storing each entry as soon as it is read, so that an error
// leaves the entries before it stored. Only a file on a disk is read: a folder fails
// when it is opened, and anything else, a device among them, with "File access
// denied". A file of more than kMaxRecordsFileSize bytes fails with "I/O error 223"
// as soon as more has been read.
void LoadRecordsFile(const std::wstring &path, RecordsTable &table);

// Whether anything stands at path, a folder included; also when that cannot be told,
// so that a save keeps rather than loses it.
bool SomethingAt(const std::wstring &path);

// What a save does with the file it replaces. One that could not be loaded is kept
// as path + ".bak", replacing an older one.
enum class OldFile { Replace, KeepAsBackup };

// Replaces path with the table. The bytes go to a new file beside it that only this
// save made (see NewFile), which is flushed to the disk before it takes the old
// one's place; on any failure the old file stays whole and the new one is removed.
// A read-only old file fails with "File access denied" before anything changes.
void SaveRecordsFile(const std::wstring &path, const RecordsTable &table,
                     OldFile oldFile = OldFile::Replace);
