// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records_store.h"

#include "app/records_store_steps.h"

// A file that is there but could not be read may hold the real records: the next
// save keeps it.
std::optional<toolkit::Error> RecordsStore::Load(RecordsTable &table)
{
    try {
        LoadRecordsFile(path_, table);
    } catch (const toolkit::Error &error) {
        keepUnread_ = PathMayBeTaken(path_);
        return error;
    }
    return std::nullopt;
}

void RecordsStore::Save(const RecordsTable &table)
{
    SaveRecordsFile(path_, table, keepUnread_ ? OldFile::KeepAsBackup : OldFile::Replace);
}
