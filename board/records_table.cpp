#include "board/records_table.h"

int EntryRank(std::int64_t result, std::int64_t rank1Score,
              const std::function<std::int64_t(int index)> &scoreOfRank)
{
    std::int64_t score = rank1Score;
    for (int rank = 1; rank <= kRanks; ++rank) {
        if (rank >= 2)
            score = scoreOfRank(rank - 1);
        if (result > score)
            return rank;
    }
    return 0;
}

void EnterRecord(RecordLabels &table, int rank, const QByteArray &scoreText, const QByteArray &name)
{
    const int index = rank - 1;
    for (int i = kRanks - 2; i >= index; --i)
        table.scores[i + 1]->SetCaption(table.scores[i]->Caption());
    table.scores[index]->SetCaption(scoreText);
    for (int i = kRanks - 2; i >= index; --i)
        table.names[i + 1]->SetCaption(table.names[i]->Caption());
    table.names[index]->SetCaption(name);
}
