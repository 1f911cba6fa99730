// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The records table as the tests expect it, written out here once rather than
// taken from the program, so that a wrong default in the program fails them.

#include "app/records_format.h"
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

// The default table, rank by rank.
inline RecordsTable DefaultTable()
{
    RecordsTable table;
    for (int k = 0; k < kRanks; ++k) {
        table.names[k] = "???";
        table.scores[k] = kDefaultScores[k];
    }
    return table;
}

// The table whose file holds entries in turn; entries past the list are empty.
inline RecordsTable TableOfEntries(const QByteArrayList &entries)
{
    RecordsTable table;
    for (int index = 0; index < kRecordEntries && index < entries.size(); ++index)
        table.Entry(index) = entries[index];
    return table;
}

// The twenty entries of the table in the file's order.
inline QByteArrayList EntriesOf(const RecordsTable &table)
{
    QByteArrayList entries;
    for (int index = 0; index < kRecordEntries; ++index)
        entries << table.Entry(index);
    return entries;
}
