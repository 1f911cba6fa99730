// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/keyboard_cursor.h"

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

void KeyboardCursor::Move(KeyCursorMove move)
{
    switch (move) {
    case KeyCursorMove::Left:
        cell_.x = Lower(cell_.x);
        break;
    case KeyCursorMove::Right:
        cell_.x = Higher(cell_.x);
        break;
    case KeyCursorMove::Up:
        cell_.y = Lower(cell_.y);
        break;
    case KeyCursorMove::Down:
        cell_.y = Higher(cell_.y);
        break;
    case KeyCursorMove::RowStart:
        cell_.x = 0;
        break;
    case KeyCursorMove::RowEnd:
        cell_.x = kLastLine;
        break;
    }
}
