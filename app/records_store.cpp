// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records_store.h"

#include "app/records_store_steps.h"
#include "toolkit/text.h"

#include <utility>
#include <vector>

namespace {

struct Result
{
    QByteArray name;
    QByteArray score;
};

// The results that entering records turned earlier into later: the ranks of later
// that the ranks of earlier, moved down in their order, do not account for.
std::vector<Result> EnteredResults(const RecordsTable &earlier, const RecordsTable &later)
{
    std::vector<Result> entered;
    int next = 0;
    for (int rank = 0; rank < kRanks; ++rank) {
        if (next < kRanks && later.names[rank] == earlier.names[next]
            && later.scores[rank] == earlier.scores[next])
            ++next;
        else
            entered.push_back({later.names[rank], later.scores[rank]});
    }
    return entered;
}

// The results entered into table as a closing of the board window enters them, the
// best first, so that equal scores keep their order.
RecordsTable WithResults(RecordsTable table, const std::vector<Result> &results)
{
    for (const Result &result : results) {
        const int rank =
                EntryRank(toolkit::StrToInt(result.score), RankScore(table.scores[0]), table);
        if (rank != 0)
            EnterRecord(table, rank, result.score, result.name);
    }
    return table;
}

} // namespace

// A file that is there but could not be read may hold the real records: the next
// save keeps it.
std::optional<toolkit::Error> RecordsStore::Load(RecordsTable &table)
{
    std::optional<toolkit::Error> failure;
    try {
        LoadRecordsFile(path_, table);
    } catch (const toolkit::Error &error) {
        keepUnread_ = PathMayBeTaken(path_);
        failure = error;
    }
    lastKnown_ = table;
    return failure;
}

RecordsTable RecordsStore::Save(const RecordsTable &table)
{
    RecordsTable saved = table;
    ExcludingOtherSaves(path_, [&] {
        const std::optional<RecordsTable> onDisk = TableOnDisk();
        if (onDisk && !(*onDisk == lastKnown_))
            saved = WithResults(*onDisk, EnteredResults(lastKnown_, table));
        SaveRecordsFile(path_, saved, keepUnread_ ? OldFile::KeepAsBackup : OldFile::Replace);
    });
    lastKnown_ = saved;
    keepUnread_ = false;
    return saved;
}

// What the file holds now, when it can be read.
std::optional<RecordsTable> RecordsStore::TableOnDisk() const
{
    RecordsTable onDisk;
    try {
        LoadRecordsFile(path_, onDisk);
    } catch (const toolkit::Error &) {
        return std::nullopt;
    }
    return onDisk;
}
