// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/records_table.h"

#include <QString>

// The steps RecordsStore runs, with the path as the program names it. Each platform
// implements them in records_store_<platform>.cpp, where the path takes its system's
// form and the steps of records_store_<platform>.h do the work; those say how each
// platform fails.

// What a save does with the file it replaces. One that could not be loaded is kept
// as path + ".bak", replacing an older one.
enum class OldFile { Replace, KeepAsBackup };

// Reads path into table, storing each entry as soon as it is read, so that an error
// leaves the entries before it stored.
void LoadRecordsFile(const QString &path, RecordsTable &table);

// Whether anything stands at path, a link or a folder included; also when that
// cannot be told, so that a save keeps rather than loses it.
bool PathMayBeTaken(const QString &path);

// Replaces path with the table, or throws toolkit::Error and leaves the old file
// whole.
void SaveRecordsFile(const QString &path, const RecordsTable &table, OldFile oldFile);
