// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reading rules of the records file as one table of cases, for the suites of
// every platform's store: the bytes of a file and the twenty entries it loads as.

#include "app/records_format.h"
#include "board/records_table.h"
#include "records_fixture.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QTest>

// The entries, and empty ones after them up to twenty.
inline QByteArrayList Padded(QByteArrayList entries)
{
    entries.resize(kRecordEntries);
    return entries;
}

// A filled table with spaces, 8-bit Cyrillic and one empty name.
inline QByteArrayList SampleLines()
{
    return {"Anna Berg", "412", kPlayerNameCp1251,
            "377",       "",    "201",
            "Zoe",       "150", "Max",
            "99",        "Ida", "42",
            "Ole",       "17",  "Pia",
            "8",         "Ulf", "3",
            "Eve",       "0"};
}

inline QByteArray HighBytes()
{
    QByteArray bytes;
    for (int value = 0x80; value <= 0xFF; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Columns "content" (the file's bytes) and "entries" (all twenty, as loaded).
inline void AddRecordsFormatCases()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("entries");

    QByteArrayList twentyFive;
    for (int line = 1; line <= 25; ++line)
        twentyFive << "line " + QByteArray::number(line);
    const QByteArray longName = QByteArray("Bartholomew ").repeated(22).left(255);
    const QByteArray longLine(10000, 'w');
    const QByteArrayList longestEntries(kRecordEntries, QByteArray(kMaxEntrySize, 'L'));

    QTest::newRow("file the program wrote")
            << SerializeRecords(TableOfEntries(SampleLines())) << SampleLines();
    QTest::newRow("LF line ends") << FileOfEntries(SampleLines(), "\n") << SampleLines();
    QTest::newRow("five entries") << QByteArray("Anna\r\n412\r\nBo\r\n377\r\nCy\r\n")
                                  << Padded({"Anna", "412", "Bo", "377", "Cy"});
    QTest::newRow("empty file") << QByteArray() << Padded({});
    QTest::newRow("more than twenty lines") << FileOfEntries(twentyFive) << twentyFive.mid(0, 20);
    QTest::newRow("255-character name")
            << QByteArray(longName + "\r\n5\r\n") << Padded({longName, "5"});
    QTest::newRow("line longer than a read")
            << QByteArray(longLine + "\r\n5\r\n") << Padded({longLine, "5"});
    QTest::newRow("twenty of the longest entries")
            << FileOfEntries(longestEntries) << longestEntries;
    QTest::newRow("the largest file: the longest entries, then more")
            << FileOfEntries(longestEntries).leftJustified(kMaxRecordsFileSize, 'x')
            << longestEntries;
    QTest::newRow("letters as a score") << QByteArray("Anna\r\nabc\r\n") << Padded({"Anna", "abc"});
    // A CR not followed by LF is dropped, the one before a CR LF and the last byte
    // of the file among them.
    QTest::newRow("lone CRs") << QByteArray("\rAn\rna\r\r\n41\r2\r\n\r") << Padded({"Anna", "412"});
    QTest::newRow("Ctrl-Z in a line") << QByteArray("Anna\x1A"
                                                    "garbage\r\n\x1A\r\n412\x1A\n7\r\n")
                                      << Padded({"Anna", "", "412", "7"});
    QTest::newRow("last line without line end")
            << QByteArray("Anna\r\n412") << Padded({"Anna", "412"});
    QTest::newRow("bytes 0x80 to 0xFF")
            << QByteArray(HighBytes() + "\r\n0\r\n") << Padded({HighBytes(), "0"});
}
