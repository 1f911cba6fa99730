// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace toolkit {

// The program's texts are 8-bit Windows-1251. They are held as those bytes and
// converted only to be shown or when the user types. The one byte without a
// character (0x98) maps to U+0098 and back, so every byte survives a round trip.
QString FromCp1251(const QByteArray &bytes);
// Characters outside the code page become '?'.
QByteArray ToCp1251(const QString &text);

// Text to a signed 32-bit integer: optional leading spaces, an optional sign, then
// decimal digits that fit, or hexadecimal after "$", "x", "X", "0x" or "0X" that
// fits in 32 bits (read as signed). Nothing may follow. Any other text throws
// "'text' is not a valid integer value"; a text of more than 255 bytes is quoted
// as its first 255 followed by "…".
std::int32_t StrToInt(const QByteArray &text);
QByteArray IntToStr(std::int64_t value);

} // namespace toolkit
