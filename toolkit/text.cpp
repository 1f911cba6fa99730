// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/text.h"

#include "toolkit/error.h"

#include <array>
#include <optional>

namespace toolkit {
namespace {

// Code points of bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
        0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
        0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
        0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// As long as the longest text the input box takes.
constexpr qsizetype kLongestQuotedText = 255;
constexpr char16_t kEllipsis = 0x2026;

// Bytes below 0x80 stand for themselves, the middle range goes through the table, and the rest is
// an offset: 0xE0 gives 0x0410 + 0x20 = U+0430.
char16_t CodePoint(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kUpperHalf[byte - 0x80];
    return char16_t(0x0410 + (byte - 0xC0));
}

// The inverse of CodePoint. The table is searched only for a unit outside both direct ranges, and
// one found nowhere becomes '?'.
char ByteOf(char16_t unit)
{
    if (unit < 0x80)
        return char(unit);
    if (unit >= 0x0410 && unit <= 0x044F)
        return char(0xC0 + (unit - 0x0410));
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == unit)
            return char(0x80 + i);
    }
    return '?';
}

int DigitValue(char c, int base)
{
    // 36 marks a character that is no digit; as it is not below any base up to 36, it ends as -1.
    // In base 16, 'F' gives 15 and 'g' gives 16, which is refused.
    int value = 36;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'z')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Digits from position to the end; nothing if there is none, a stray character,
// or a value above limit.
std::optional<std::uint64_t> ParseDigits(const QByteArray &text, qsizetype position, int base,
                                         std::uint64_t limit)
{
    // A sign or a prefix with nothing after it fails here.
    if (position >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; position < text.size(); ++position) {
        const int digit = DigitValue(text[position], base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value never grows far past limit: with the 32-bit limits
        // used here, the step above cannot overflow 64 bits.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

qsizetype HexPrefixLength(const QByteArray &text, qsizetype position)
{
    // mid stops at the end of the text, so a position at or near the end gives a shorter piece and
    // no prefix.
    const QByteArray rest = text.mid(position, 2);
    if (rest.startsWith('$') || rest.startsWith('x') || rest.startsWith('X'))
        return 1;
    if (rest == "0x" || rest == "0X")
        return 2;
    return 0;
}

std::optional<std::int32_t> ParseInteger(const QByteArray &text)
{
    qsizetype position = 0;
    while (position < text.size() && text[position] == ' ')
        ++position;
    const bool negative = position < text.size() && text[position] == '-';
    if (position < text.size() && (text[position] == '-' || text[position] == '+'))
        ++position;
    if (const qsizetype prefix = HexPrefixLength(text, position)) {
        const auto value = ParseDigits(text, position + prefix, 16, 0xFFFFFFFFu);
        if (!value)
            return std::nullopt;
        const auto bits = std::uint32_t(*value);
        // Negated as unsigned, which wraps modulo 2^32: "$FFFFFFFF" reads as -1, "-$1" also as -1,
        // and "-$FFFFFFFF" as 1.
        return std::int32_t(negative ? 0u - bits : bits);
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    const auto value = ParseDigits(text, position, 10, limit);
    if (!value)
        return std::nullopt;
    // The sign is applied in 64 bits because 2147483648 itself does not fit in 32 signed bits.
    return std::int32_t(negative ? -std::int64_t(*value) : std::int64_t(*value));
}

// A long text shows only its start: the message stays quick to make and to show.
QString QuotedText(const QByteArray &text)
{
    if (text.size() <= kLongestQuotedText)
        return FromCp1251(text);
    // Each byte is one character in this encoding, so the cut cannot split one.
    return FromCp1251(text.left(kLongestQuotedText)) + QChar(kEllipsis);
}

} // namespace

QString FromCp1251(const QByteArray &bytes)
{
    // One byte makes one QChar, so the size is known beforehand and the loop fills every element
    // left uninitialized here.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(CodePoint(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray ToCp1251(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the Basic Multilingual Plane is one '?', not two.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // After a surrogate pair, i stands on the low half, which ByteOf does not find and turns
        // into the single '?'. A lone surrogate ends the same way.
        bytes += ByteOf(text[i].unicode());
    }
    return bytes;
}

std::int32_t StrToInt(const QByteArray &text)
{
    if (const auto value = ParseInteger(text))
        return *value;
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(QuotedText(text)));
}

QByteArray IntToStr(std::int64_t value)
{
    return QByteArray::number(qlonglong(value));
}

} // namespace toolkit
