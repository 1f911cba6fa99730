// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/board_grid.h"
#include "board/random.h"

#include <QByteArray>

#include <array>
#include <cstdint>

using ColourCode = std::uint8_t;

constexpr ColourCode kEmpty = 0;
// The highest colour code of a ball: Level + 4 on the top level.
constexpr ColourCode kLastColour = 8;

// Colour codes in ColumnMajorIndex order.
using BoardCells = std::array<ColourCode, kCellCount>;

// What the judgement of the board reads besides the score: a judge that finds
// nothing to do in them may sleep until they change. Every write goes through a
// setter here, which first wakes the judge; a write that changes nothing wakes
// nobody.
class JudgedInputs
{
public:
    // Woken before each change of the inputs.
    class Judge
    {
    public:
        virtual void WakeJudge() = 0;

    protected:
        ~Judge() = default;
    };

    struct Values
    {
        BoardCells board {};
        std::uint8_t bonus = 0;
        std::uint8_t spawnCount = 0;
        std::uint8_t gameActive = 0;

        bool operator==(const Values &other) const;
    };

    JudgedInputs() = default;
    JudgedInputs(const JudgedInputs &) = delete;
    JudgedInputs &operator=(const JudgedInputs &) = delete;

    const BoardCells &Board() const { return values_.board; }
    std::uint8_t Bonus() const { return values_.bonus; }
    std::uint8_t SpawnCount() const { return values_.spawnCount; }
    std::uint8_t GameActive() const { return values_.gameActive; }
    const Values &Judged() const { return values_; }

    // x and y are 0 to 7.
    void SetBoardCell(int x, int y, ColourCode code)
    {
        Write(values_.board[ColumnMajorIndex(x, y)], code);
    }
    void SetBonus(std::uint8_t bonus) { Write(values_.bonus, bonus); }
    void SetSpawnCount(std::uint8_t spawnCount) { Write(values_.spawnCount, spawnCount); }
    void SetGameActive(std::uint8_t gameActive) { Write(values_.gameActive, gameActive); }

    void SetJudge(Judge *judge) { judge_ = judge; }

private:
    template<class Value>
    void Write(Value &stored, const Value &value)
    {
        if (stored == value)
            return;
        if (judge_)
            judge_->WakeJudge();
        stored = value;
    }

    Values values_;
    Judge *judge_ = nullptr;
};

inline bool JudgedInputs::Values::operator==(const Values &other) const
{
    return board == other.board && bonus == other.bonus && spawnCount == other.spawnCount
            && gameActive == other.gameActive;
}

// The state the game rules share: one instance, made at start-up and handed to both
// windows. The score is not here: the caption of the board window's score label holds it.
struct GameState : JudgedInputs
{
    std::uint8_t Level = 0;
    std::uint8_t CountdownStep = 0;
    ColourCode DragColor = 0;
    std::int32_t DragOffsetX = 0;
    std::int32_t DragOffsetY = 0;
    QByteArray PlayerName; // Windows-1251
    GameRandom Rng;
};
