// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The records table and file as the tests expect them, written out here once rather
// than taken from the program, so that a wrong default in the program fails them.

#include "app/records_format.h"
#include "board/record_labels.h"
#include "board/records_table.h"
#include "toolkit/error.h"
#include "toolkit/label.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

// "Игрок" in Windows-1251: the name a successful load gives the first prompt.
inline const QByteArray kPlayerNameCp1251 = "\xC8\xE3\xF0\xEE\xEA";

inline const QByteArrayList kDefaultScores = {"160", "80", "40", "20", "10",
                                              "5",   "0",  "0",  "0",  "0"};

// The default table as the file's twenty entries, name and score of each rank.
inline const QByteArrayList kDefaultEntries = {"???", "160", "???", "80",  "???", "40",  "???",
                                               "20",  "???", "10",  "???", "5",   "???", "0",
                                               "???", "0",   "???", "0",   "???", "0"};

inline const QByteArray kDefaultRecordsFile =
        "???\r\n160\r\n???\r\n80\r\n???\r\n40\r\n???\r\n20\r\n???\r\n10\r\n"
        "???\r\n5\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n";

// A table made by hand: ranks 9 and 10 hold negative scores, so that a game's score
// of 0 enters at rank 9.
inline const QByteArrayList kHandMadeEntries = {"A",  "100", "B",  "90", "C",  "80", "D",
                                                "70", "E",   "60", "F",  "50", "G",  "40",
                                                "H",  "30",  "I",  "-5", "J",  "-6"};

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

// The bytes of a records file of these entries: each one followed by the line end,
// CR LF as the program writes it unless told otherwise.
inline QByteArray FileOfEntries(const QByteArrayList &entries, const QByteArray &lineEnd = "\r\n")
{
    QByteArray bytes;
    for (const QByteArray &entry : entries)
        bytes += entry + lineEnd;
    return bytes;
}

inline QByteArray FileOfTable(const RecordsTable &table)
{
    return FileOfEntries(EntriesOf(table));
}

// What ThrownMessage gives when the action succeeds.
inline const QString kNothingThrown = QStringLiteral("<nothing thrown>");

// The message of the error that action throws, for a records store's failures.
template<class Action>
QString ThrownMessage(Action &&action)
{
    try {
        action();
    } catch (const toolkit::Error &error) {
        return error.Message();
    }
    return kNothingThrown;
}

// The bytes of the regular file at path; never opens anything else, which might
// not give an end.
inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                      : QByteArray("<unreadable>");
}

inline QByteArray ReadFile(const QByteArray &path)
{
    return ReadFile(QFile::decodeName(path));
}

// The main window's records table as the board window sees it: twenty labels,
// laid out as the main window lays them out and showing the default table.
class RecordsLabels
{
public:
    RecordsLabels()
    {
        for (int k = 1; k <= kRanks; ++k) {
            labels.names[k - 1] = new toolkit::Label(&owner_, QStringLiteral("n%1").arg(k),
                                                     QRect(8, 16 * k, 65, 13),
                                                     toolkit::Label::Sizing::Fixed, "???");
            labels.scores[k - 1] = new toolkit::Label(
                    &owner_, QStringLiteral("s%1").arg(k), QRect(72, 16 * k, 0, 13),
                    toolkit::Label::Sizing::ToText, kDefaultScores[k - 1]);
        }
    }

    RecordsTable Table() const { return ReadRecordLabels(labels); }

    RecordLabels labels;

private:
    QWidget owner_;
};
