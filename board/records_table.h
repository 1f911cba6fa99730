#pragma once

#include "toolkit/label.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>

constexpr int kRanks = 10;

// The records table as the main window shows it: rank k is names[k - 1] and
// scores[k - 1]. The label texts are the table's only storage.
struct RecordLabels
{
    std::array<toolkit::Label *, kRanks> names {};
    std::array<toolkit::Label *, kRanks> scores {};
};

// The first rank, 1 to 10, whose score the result strictly beats, or 0 for none.
// Rank 1's score is already read; rank k's (k >= 2) is read through scoreOfRank(k - 1)
// only when the walk reaches it, so a bad text below the entry is never converted.
int EntryRank(std::int64_t result, std::int64_t rank1Score,
              const std::function<std::int64_t(int index)> &scoreOfRank);

// Puts the result at rank, moving that rank and those below it down by one from the
// bottom up; the old rank 10 drops out. The score text is copied as it stands.
void EnterRecord(RecordLabels &table, int rank, const QByteArray &scoreText, const QByteArray &name);
