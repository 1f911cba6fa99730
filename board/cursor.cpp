// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/cursor.h"

namespace {

constexpr std::uint8_t kLastLine = kBoardSide - 1;

std::uint8_t Lower(std::uint8_t line)
{
    return line > 0 ? std::uint8_t(line - 1) : line;
}

std::uint8_t Higher(std::uint8_t line)
{
    return line < kLastLine ? std::uint8_t(line + 1) : line;
}

} // namespace

// Each move changes one coordinate and keeps it within 0 to 7. A step against an edge leaves the
// cell unchanged, which StepCursor relies on to skip repainting and refocusing.
void BoardCursor::Move(CursorMove move)
{
    switch (move) {
    case CursorMove::Left:
        cell_.x = Lower(cell_.x);
        break;
    case CursorMove::Right:
        cell_.x = Higher(cell_.x);
        break;
    case CursorMove::Up:
        cell_.y = Lower(cell_.y);
        break;
    case CursorMove::Down:
        cell_.y = Higher(cell_.y);
        break;
    case CursorMove::RowStart:
        cell_.x = 0;
        break;
    case CursorMove::RowEnd:
        cell_.x = kLastLine;
        break;
    }
}
