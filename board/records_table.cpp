// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/records_table.h"

#include "toolkit/text.h"

#include <algorithm>

// Supplies the starting table, finds the rank a result earns and inserts it there. EnterRecord
// indexes with rank - 1, so EntryRank's 0 must not reach it.
RecordsTable DefaultRecordsTable()
{
    RecordsTable table;
    table.names.fill("???");
    table.scores = {"160", "80", "40", "20", "10", "5", "0", "0", "0", "0"};
    return table;
}

std::optional<std::int64_t> RankScore(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return toolkit::StrToInt(text);
}

int EntryRank(std::int64_t result, std::optional<std::int64_t> rank1Score, const RecordsTable &table)
{
    std::optional<std::int64_t> score = rank1Score;
    for (int rank = 1; rank <= kRanks; ++rank) {
        if (rank >= 2)
            score = RankScore(table.scores[rank - 1]);
        if (!score || result > *score)
            return rank;
    }
    return 0;
}

void EnterRecord(RecordsTable &table, int rank, const QByteArray &scoreText, const QByteArray &name)
{
    const int index = rank - 1;
    // Moving from the last rank upwards keeps the overlapping ranges from overwriting a text
    // before it has moved.
    std::move_backward(table.scores.begin() + index, table.scores.end() - 1, table.scores.end());
    std::move_backward(table.names.begin() + index, table.names.end() - 1, table.names.end());
    table.scores[index] = scoreText;
    table.names[index] = name;
}
