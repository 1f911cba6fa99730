// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/records_table.h"
#include "toolkit/error.h"

#include <QString>

#include <optional>
#include <utility>

// The records file on the disk, loaded once and saved on every close of the main
// window, through the steps each platform implements (records_store_steps.h);
// failures carry the messages of IoErrorMessage (records_format.h).
class RecordsStore
{
public:
    explicit RecordsStore(QString path)
        : path_(std::move(path))
    { }

    // Reads the file into table, entry by entry, and returns the error that ended the
    // read, if any: the entries read before it are in table, the others as they were.
    // Only a regular file is read, and opening never waits. A file that is there but
    // could not be read is kept by the next save, as path + ".bak".
    std::optional<toolkit::Error> Load(RecordsTable &table);

    // Replaces the file with the table, or throws toolkit::Error and leaves the old
    // file whole. The new file takes the old one's place only once it is complete
    // and on the disk.
    void Save(const RecordsTable &table);

private:
    QString path_;
    bool keepUnread_ = false;
};
