// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "toolkit/input_query.h"
#include "toolkit/text.h"

// Closing the board window asks for the player's name and enters the score at the
// first rank it strictly beats or whose score is empty. A score text that is not an
// integer ends the handler with the conversion error, and the window stays open. The prompt's
// answer is entered however it comes: also when the program ends while the prompt
// is open, with the name in the field.
void TForm2::FormClose()
{
    T->SetEnabled(false);
    const std::int64_t result = toolkit::StrToInt(score->Caption());
    const std::optional<std::int64_t> rank1Score = RecordScore(0);
    toolkit::InputQuery(this, QString::fromUtf8("Игрок"), QString::fromUtf8("Введите ваше имя"),
                        game_.PlayerName, [&](const QByteArray &answer) {
                            game_.PlayerName = answer;
                            EnterResult(result, rank1Score);
                        });
}

void TForm2::EnterResult(std::int64_t result, std::optional<std::int64_t> rank1Score)
{
    RecordsTable table = ReadRecordLabels(records_);
    const int rank = EntryRank(result, rank1Score, table);
    if (rank == 0)
        return;
    EnterRecord(table, rank, score->Caption(), game_.PlayerName);
    ShowInRecordLabels(records_, table);
    FocusRank(rank);
}

// The rank taken has the focus when the main window comes back, so that a screen
// reader reads it: its number, the name and the score.
void TForm2::FocusRank(int rank)
{
    if (QWidget *taken = records_.ranks[rank - 1])
        taken->setFocus();
}

std::optional<std::int64_t> TForm2::RecordScore(std::uint8_t index) const
{
    return RankScore(records_.scores[index]->Caption());
}
