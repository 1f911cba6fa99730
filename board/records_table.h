// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

constexpr int kRanks = 10;
// The records file holds the table as twenty entries: name and score of each rank.
constexpr int kRecordEntries = 2 * kRanks;

// The records table as texts: rank k is names[k - 1] and scores[k - 1]. A score text
// is meant to be a decimal integer, but holds whatever the records file held.
struct RecordsTable
{
    std::array<QByteArray, kRanks> names;
    std::array<QByteArray, kRanks> scores;

    // Entry index (0 to 19) in the records file's order: rank 1's name, rank 1's
    // score, rank 2's name, and so on.
    QByteArray &Entry(int index) { return (index % 2 == 0 ? names : scores)[index / 2]; }
    const QByteArray &Entry(int index) const
    {
        return (index % 2 == 0 ? names : scores)[index / 2];
    }

    bool operator==(const RecordsTable &other) const
    {
        return names == other.names && scores == other.scores;
    }
};

// The table in force when no records file has been loaded.
RecordsTable DefaultRecordsTable();

// A rank's score as the entry compares it: nothing for an empty text, which every
// result beats, so that a table with missing entries (which read as empty) still
// takes results; any other text by the integer conversion, with its error.
std::optional<std::int64_t> RankScore(const QByteArray &text);

// The first rank, 1 to 10, whose score the result strictly beats, or 0 for none.
// Rank 1's score is already converted; rank k's (k >= 2) is converted only when the
// walk reaches it, so a bad text below the entry never raises the conversion error.
int EntryRank(std::int64_t result, std::optional<std::int64_t> rank1Score,
              const RecordsTable &table);

// Puts the result at rank, moving that rank and those below it down by one; the old
// rank 10 drops out. The score text is copied as it stands, not re-formatted.
void EnterRecord(RecordsTable &table, int rank, const QByteArray &scoreText, const QByteArray &name);
