// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/new_file_posix.h"
#include "board/records_table.h"

// The steps of the POSIX records store, for RecordsStore and the tests of the store
// itself. Failures throw toolkit::Error with the messages of IoErrorMessage.

// Reads path into table, storing each entry as soon as it is read, so that an error
// leaves the entries before it stored. Only a regular file is read, and opening
// never waits: a folder fails with "I/O error 21", any other file that is not a
// regular one with "File access denied". A file of more than kMaxRecordsFileSize
// bytes fails with "I/O error 27" as soon as more has been read.
void LoadRecordsFile(const char *path, RecordsTable &table);

// Whether anything stands at path, a link or a folder included; also when that
// cannot be told, so that a save keeps rather than loses it.
bool SomethingAt(const char *path);

// What a save does with the file it replaces. One that could not be loaded is kept
// as path + ".bak", replacing an older one; the new file then has the default
// permissions, since the old ones may be why it could not be read.
enum class OldFile { Replace, KeepAsBackup };

// Replaces path with the table. The bytes go to a new file in the same folder that
// only this save made (see NewFile), which is flushed to the disk before it takes
// the old one's place; on any failure the old file stays whole and the new one is
// removed. The new file has the old one's permissions if the old one is a regular
// file, else the default ones under the umask. Nothing at path is opened.
void SaveRecordsFile(const char *path, const RecordsTable &table,
                     OldFile oldFile = OldFile::Replace);
