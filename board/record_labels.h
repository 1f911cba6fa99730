// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/records_table.h"
#include "toolkit/label.h"

#include <array>

// The main window's twenty record labels, whose texts are the table's only storage.
struct RecordLabels
{
    std::array<toolkit::Label *, kRanks> names {};
    std::array<toolkit::Label *, kRanks> scores {};
};

RecordsTable ReadRecordLabels(const RecordLabels &labels);
void ShowInRecordLabels(const RecordLabels &labels, const RecordsTable &table);
