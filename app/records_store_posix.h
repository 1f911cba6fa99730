// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/records_store_steps.h"
#include "board/records_table.h"

// The steps of the POSIX records store over byte paths, for the store's front
// (records_store_steps.h) and the tests of the store itself. Failures throw
// toolkit::Error with the messages of IoErrorMessage.

// Reads path into table, storing each entry as soon as it is read, so that an error
// leaves the entries before it stored. Only a regular file is read, and opening
// never waits: a folder fails with "I/O error 21", any other file that is not a
// regular one with "File access denied". A file of more than kMaxRecordsFileSize
// bytes, or an entry of more than kMaxEntrySize, fails with "I/O error 27" as soon
// as more has been read.
void LoadRecordsFile(const char *path, RecordsTable &table);

bool PathMayBeTaken(const char *path);

// Replaces path with the table. The bytes go to a new file in the same folder that
// only this save made (see NewFile), which is flushed to the disk before it takes
// the old one's place; on any failure the old file stays whole and the new one is
// removed. A regular old file that is replaced gives the new one its owner and
// permissions, as far as the saving user and the file system allow (a failure there
// is no failure of the save); otherwise, and when the old file is kept as the backup
// (its permissions may be why it could not be read), the new file has the saving
// user and the default permissions under the umask. Nothing at path is opened.
void SaveRecordsFile(const char *path, const RecordsTable &table,
                     OldFile oldFile = OldFile::Replace);
