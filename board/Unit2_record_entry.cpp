#include "board/Unit2.h"

#include "toolkit/input_query.h"
#include "toolkit/text.h"

// Closing the board window asks for the player's name and enters the score at the
// first rank it strictly beats. A score text that is not an integer ends the
// handler with the conversion error, and the window stays open.
void TForm2::FormClose()
{
    GameState &game = Game();
    T->SetEnabled(false);
    const std::int64_t result = toolkit::StrToInt(score->Caption());
    const std::int64_t rank1Score = RecordScore(0);
    game.PlayerName = toolkit::InputQuery(QString::fromUtf8("Игрок"),
                                          QString::fromUtf8("Введите ваше имя"), game.PlayerName);
    const int rank = EntryRank(result, rank1Score,
                               [this](int index) { return RecordScore(std::uint8_t(index)); });
    if (rank != 0)
        EnterRecord(records_, rank, score->Caption(), game.PlayerName);
}

std::int64_t TForm2::RecordScore(std::uint8_t index) const
{
    return toolkit::StrToInt(records_.scores[index]->Caption());
}
