// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The records table as the tests expect it, written out here once rather than
// taken from the program, so that a wrong default in the program fails them.

#include "app/records_file.h"
#include "board/records_table.h"

#include <QByteArray>
#include <QByteArrayList>

// "Игрок" in Windows-1251: the name a successful load gives the first prompt.
inline const QByteArray kPlayerNameCp1251 = "\xC8\xE3\xF0\xEE\xEA";

inline const QByteArrayList kDefaultScores = {"160", "80", "40", "20", "10",
                                              "5",   "0",  "0",  "0",  "0"};

inline const QByteArray kDefaultRecordsFile =
        "???\r\n160\r\n???\r\n80\r\n???\r\n40\r\n???\r\n20\r\n???\r\n10\r\n"
        "???\r\n5\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n";

// The default table as the file's twenty entries, name and score of each rank.
inline RecordEntries DefaultEntries()
{
    RecordEntries entries;
    for (int k = 0; k < kRanks; ++k) {
        entries[2 * k] = "???";
        entries[2 * k + 1] = kDefaultScores[k];
    }
    return entries;
}

inline RecordEntries EntriesOf(const RecordsTable &table)
{
    RecordEntries entries;
    for (int k = 0; k < kRanks; ++k) {
        entries[2 * k] = table.names[k];
        entries[2 * k + 1] = table.scores[k];
    }
    return entries;
}
