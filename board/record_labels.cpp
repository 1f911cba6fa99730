// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/record_labels.h"

// Copies names and scores between the label captions and a RecordsTable, index for index and with
// no conversion; both directions dereference every label pointer, so all must be set first.
RecordsTable ReadRecordLabels(const RecordLabels &labels)
{
    RecordsTable table;
    for (int k = 0; k < kRanks; ++k) {
        table.names[k] = labels.names[k]->Caption();
        table.scores[k] = labels.scores[k]->Caption();
    }
    return table;
}

void ShowInRecordLabels(const RecordLabels &labels, const RecordsTable &table)
{
    for (int k = 0; k < kRanks; ++k) {
        labels.names[k]->SetCaption(table.names[k]);
        labels.scores[k]->SetCaption(table.scores[k]);
    }
}
