// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/records_table.h"
#include "toolkit/label.h"

#include <array>

// The main window's twenty record labels, whose texts are the table's only storage,
// and the ranks as screen readers read them, each a control that takes the focus.
struct RecordLabels
{
    std::array<toolkit::Label *, kRanks> names {};
    std::array<toolkit::Label *, kRanks> scores {};
    std::array<QWidget *, kRanks> ranks {};
};

RecordsTable ReadRecordLabels(const RecordLabels &labels);
void ShowInRecordLabels(const RecordLabels &labels, const RecordsTable &table);
