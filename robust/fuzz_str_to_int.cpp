// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to StrToInt and compares it with a parse of its own
// built on the C library's strtoll and strtoull.

#include "toolkit/error.h"
#include "toolkit/text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

// A longer text is quoted as its start and an ellipsis.
constexpr qsizetype kLongestQuotedText = 255;

// Prints the text as hex because fuzzed bytes may hold quotes, line breaks or NULs, then aborts so
// that the fuzzer registers the input as a failing one.
[[noreturn]] void Fail(const char *what, const QByteArray &text)
{
    std::fprintf(stderr, "StrToInt: %s for \"%s\"\n", what, text.toHex().constData());
    std::abort();
}

// The value, or nothing when StrToInt refused the text with the documented error.
std::optional<std::int32_t> Parse(const QByteArray &text)
{
    // Only toolkit::Error is turned into a refusal; an exception of another type leaves Parse and
    // ends the run.
    try {
        return toolkit::StrToInt(text);
    } catch (const toolkit::Error &error) {
        // The cut is made on bytes before decoding: 255 bytes are quoted whole, 256 as the first
        // 255 and an ellipsis.
        const QString quoted = text.size() <= kLongestQuotedText
                ? toolkit::FromCp1251(text)
                : toolkit::FromCp1251(text.left(kLongestQuotedText)) + QChar(0x2026);
        const QString expected = QStringLiteral("'%1' is not a valid integer value").arg(quoted);
        if (error.Message() != expected)
            Fail("wrong error message", text);
        return std::nullopt;
    }
}

bool AllDigits(const std::string &digits, int base)
{
    // strtoll and strtoull would turn an empty text into 0, so a lone sign or prefix is refused
    // here.
    if (digits.empty())
        return false;
    for (const char c : digits) {
        const bool decimal = c >= '0' && c <= '9';
        const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!decimal && !(base == 16 && hex))
            return false;
    }
    return true;
}

std::size_t HexPrefixLength(const std::string &text, std::size_t position)
{
    // After a lone sign position equals text.size(), which compare still accepts, so the result is
    // 0.
    if (text.compare(position, 2, "0x") == 0 || text.compare(position, 2, "0X") == 0)
        return 2;
    if (position < text.size()
        && (text[position] == '$' || text[position] == 'x' || text[position] == 'X'))
        return 1;
    return 0;
}

std::optional<std::int32_t> DecimalValue(const std::string &digits, bool negative)
{
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would look like a new
    // one.
    errno = 0;
    // The sign goes in before the conversion, so -2147483648 is in range and 2147483648 is not.
    const long long value = std::strtoll(((negative ? "-" : "") + digits).c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min()
        || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(value);
}

// Hex digits give a 32-bit pattern, not a magnitude: $FFFFFFFF is -1 and -$FFFFFFFF is 1. Negating
// while unsigned wraps, so -$80000000 yields -2147483648 without signed overflow.
std::optional<std::int32_t> HexValue(const std::string &digits, bool negative)
{
    errno = 0;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 16);
    if (errno == ERANGE || value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const auto bits = std::uint32_t(value);
    return std::int32_t(negative ? 0u - bits : bits);
}

// The documented forms: leading spaces, a sign, then decimal digits, or
// hexadecimal digits after a prefix; nothing else anywhere.
std::optional<std::int32_t> ReferenceParse(const QByteArray &bytes)
{
    // The copy keeps NUL bytes, so AllDigits can refuse them before c_str() would end the text
    // there.
    const std::string text = bytes.toStdString();
    std::size_t position = text.find_first_not_of(' ');
    if (position == std::string::npos)
        return std::nullopt;
    const bool negative = text[position] == '-';
    if (text[position] == '-' || text[position] == '+')
        ++position;
    if (const std::size_t prefix = HexPrefixLength(text, position)) {
        const std::string digits = text.substr(position + prefix);
        return AllDigits(digits, 16) ? HexValue(digits, negative) : std::nullopt;
    }
    const std::string digits = text.substr(position);
    return AllDigits(digits, 10) ? DecimalValue(digits, negative) : std::nullopt;
}

// The cast makes the digits the two's complement pattern, so -1 becomes $ffffffff and carries no
// minus sign.
QByteArray HexText(std::int32_t value)
{
    return "$" + QByteArray::number(std::uint32_t(value), 16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const std::optional<std::int32_t> value = Parse(text);
    // Optionals are equal when both are empty or both hold the same value, so a wrong acceptance
    // and a wrong refusal both fail here.
    if (value != ReferenceParse(text))
        Fail("disagrees with the reference parse", text);
    if (!value)
        return 0;
    if (Parse(toolkit::IntToStr(*value)) != value)
        Fail("decimal text of the value does not read back", text);
    if (Parse(HexText(*value)) != value)
        Fail("hexadecimal text of the value does not read back", text);
    return 0;
}
