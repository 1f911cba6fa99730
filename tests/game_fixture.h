// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small fixtures for the game rules: boards drawn as text, a scripted random
// source, and a cell writer that only stores.

#include "board/game_state.h"
#include "board/placement.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

// Eight rows of eight characters, top row first: '.' empty, '1' to '8' a colour.
inline BoardCells BoardFromRows(const QStringList &rows)
{
    BoardCells board {};
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x) {
            const QString row = rows.value(y);
            const QChar c = x < row.size() ? row[x] : QLatin1Char('.');
            board[ColumnMajorIndex(x, y)] =
                    c == QLatin1Char('.') ? kEmpty : ColourCode(c.digitValue());
        }
    }
    return board;
}

inline QStringList RowsOf(const BoardCells &board)
{
    QStringList rows;
    for (int y = 0; y < kBoardSide; ++y) {
        QString row;
        for (int x = 0; x < kBoardSide; ++x) {
            const ColourCode code = board[ColumnMajorIndex(x, y)];
            row += code == kEmpty ? QLatin1Char('.') : QChar(u'0' + code);
        }
        rows << row;
    }
    return rows;
}

// Stores every cell of board in the game's state, as SetCell does, without painting.
inline void StoreBoard(GameState &game, const BoardCells &board)
{
    for (int x = 0; x < kBoardSide; ++x) {
        for (int y = 0; y < kBoardSide; ++y)
            game.SetBoardCell(x, y, board[ColumnMajorIndex(x, y)]);
    }
}

inline int BallCount(const BoardCells &board)
{
    int balls = 0;
    for (const ColourCode code : board)
        balls += code != kEmpty;
    return balls;
}

// Feeds chosen values to the game's generator and records the range of every draw.
class ScriptedRandom
{
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> values)
        : state_(std::make_shared<State>())
    {
        state_->values.assign(values.begin(), values.end());
    }

    void Install(GameState &game) const
    {
        game.Rng.SetSourceForTesting([state = state_](std::uint32_t n) {
            state->ranges.push_back(n);
            if (state->values.empty()) {
                state->exhausted = true;
                return 0u;
            }
            const std::uint32_t value = state->values.front();
            state->values.pop_front();
            return value;
        });
    }

    const std::vector<std::uint32_t> &Ranges() const { return state_->ranges; }
    bool Exhausted() const { return state_->exhausted; }
    std::size_t Left() const { return state_->values.size(); }

private:
    struct State
    {
        std::deque<std::uint32_t> values;
        std::vector<std::uint32_t> ranges;
        bool exhausted = false;
    };
    std::shared_ptr<State> state_;
};

// Stores cells in the state's board, as the board window does, without painting.
class BoardOnly final : public CellWriter
{
public:
    explicit BoardOnly(GameState &game)
        : game_(game)
    { }
    void SetCell(std::uint8_t x, std::uint8_t y, ColourCode code) override
    {
        game_.SetBoardCell(x, y, code);
        ++writes;
    }
    int writes = 0;

private:
    GameState &game_;
};
