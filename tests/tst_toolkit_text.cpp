// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_fixture.h"
#include "toolkit/error.h"
#include "toolkit/text.h"
#include "toolkit_fixture.h"

#include <QTest>

#include <climits>

#include <iconv.h>

// Windows-1251 text and the conversion of a text to an integer.

namespace {

// The message StrToInt throws for the text; a null string when it returns.
QString StrToIntError(const QByteArray &text)
{
    try {
        // The number is dropped, since the caller wants the message alone. An exception of another
        // type is not caught here and passes through to the test.
        toolkit::StrToInt(text);
    } catch (const toolkit::Error &error) {
        return error.Message();
    }
    return QString();
}

// The C library's own Windows-1251 decoder, as an independent reference table.
class Cp1251Reference
{
public:
    // iconv_open takes the target encoding first and the source second. A failure leaves
    // iconv_t(-1) in the member instead of throwing, so a caller must check IsOpen() before it
    // calls Decoded().
    Cp1251Reference()
        : converter_(iconv_open("UTF-8", "CP1251"))
    { }
    ~Cp1251Reference()
    {
        // A descriptor that failed to open must not be handed to iconv_close.
        if (IsOpen())
            iconv_close(converter_);
    }
    // The object owns its descriptor; a copy would close the same one a second time.
    Cp1251Reference(const Cp1251Reference &) = delete;
    Cp1251Reference &operator=(const Cp1251Reference &) = delete;

    bool IsOpen() const { return converter_ != iconv_t(-1); }

    // The character of one byte; a null string for a byte without one.
    QString Decoded(unsigned char byte) const
    {
        // iconv takes its input through a pointer to non-const char and moves that pointer on, so
        // it gets a local copy of the byte.
        char in = char(byte);
        // Room to spare: one character takes at most four bytes in UTF-8.
        char out[8];
        char *inPosition = &in;
        char *outPosition = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        // Both encodings are stateless, so one descriptor serves call after call without a reset
        // in between, even after a byte that failed.
        if (iconv(converter_, &inPosition, &inLeft, &outPosition, &outLeft) == size_t(-1))
            return QString();
        // The output has no terminator; its length is how far iconv moved the output pointer. Byte
        // 0xC0 becomes U+0410, written as the two bytes D0 90, so the length is 2. Byte 0 gives a
        // string of one NUL character, which is not null and so is not taken for a failure.
        return QString::fromUtf8(out, outPosition - out);
    }

private:
    iconv_t converter_;
};

} // namespace

class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void strToIntReadsIntegers_data();
    void strToIntReadsIntegers();
    void strToIntRejectsOtherTexts_data();
    void strToIntRejectsOtherTexts();
    void strToIntErrorShowsCyrillic();
    void strToIntQuotesTheStartOfALongText_data();
    void strToIntQuotesTheStartOfALongText();
    void cp1251RoundTripsEveryByte();
    void cp1251DecodesLikeTheCLibrary();
    void toCp1251_data();
    void toCp1251();
};

void TextTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kugelix"));
}

void TextTest::strToIntReadsIntegers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("decimal") << QByteArray("160") << 160;
    QTest::newRow("minus") << QByteArray("-5") << -5;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    QTest::newRow("leading spaces") << QByteArray("   12") << 12;
    QTest::newRow("spaces before sign") << QByteArray("  -5") << -5;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    // Overflow is judged by the value and not by the number of digits: these 22 digits are still
    // 42.
    QTest::newRow("many leading zeros") << QByteArray("0000000000000000000042") << 42;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("dollar hex") << QByteArray("$10") << 16;
    QTest::newRow("x hex") << QByteArray("x1F") << 31;
    QTest::newRow("X hex, mixed case") << QByteArray("X1f") << 31;
    QTest::newRow("0x hex") << QByteArray("0x7FFFFFFF") << INT_MAX;
    // Hex digits give a 32-bit pattern, so this one is read as INT_MIN, though the same value in
    // decimal, 2147483648, is rejected as too large.
    QTest::newRow("0X hex, sign bit") << QByteArray("0X80000000") << INT_MIN;
    QTest::newRow("all bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("all bits, lower case") << QByteArray("$ffffffff") << -1;
    QTest::newRow("negative hex") << QByteArray("-$10") << -16;
    QTest::newRow("positive hex") << QByteArray("+$ff") << 255;
    // The sign applies after the pattern is read, with wraparound: negating INT_MIN gives INT_MIN
    // again, and in the next row $FFFFFFFF is -1, which negates to 1.
    QTest::newRow("negated sign bit") << QByteArray("-$80000000") << INT_MIN;
    QTest::newRow("negated all bits") << QByteArray("-$FFFFFFFF") << 1;
    QTest::newRow("long hex of leading zeros") << QByteArray("0x0000000000FF") << 255;
}

void TextTest::strToIntReadsIntegers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    // Checked first so that a text wrongly rejected fails with its message shown, before the
    // second call could throw out of the test.
    QCOMPARE(StrToIntError(text), QString());
    QCOMPARE(toolkit::StrToInt(text), value);
}

void TextTest::strToIntRejectsOtherTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    // The last entry needs its explicit length: built from the literal alone it would end at the
    // NUL and become "12", a valid number.
    const QByteArray texts[] = {
            "",
            " ",
            "12 ",
            "1 2",
            "abc",
            "+",
            "-",
            "$",
            "x",
            "0x",
            "2147483648",
            "-2147483649",
            "99999999999999999999",
            "$100000000",
            "1.5",
            "\t5",
            "--1",
            "+-1",
            "- 5",
            "0x-1",
            "$-1",
            "$G",
            "0b1",
            "1e3",
            QByteArray("12\0", 3),
    };
    // %s stops at a NUL, so the size in the row's name tells that the last text is three bytes
    // long and not the two it prints.
    for (const QByteArray &text : texts)
        QTest::addRow("'%s' (%d bytes)", text.constData(), int(text.size())) << text;
}

void TextTest::strToIntRejectsOtherTexts()
{
    QFETCH(QByteArray, text);
    QCOMPARE(StrToIntError(text), NotAnInteger(QString::fromLatin1(text)));
}

void TextTest::strToIntErrorShowsCyrillic()
{
    QCOMPARE(StrToIntError(kPlayerNameCp1251), NotAnInteger(QStringLiteral("Игрок")));
    // Byte 0xE0 is the Cyrillic а in Windows-1251 but à in Latin-1, so this fails if the message
    // decodes the text as Latin-1.
    QCOMPARE(StrToIntError("12\xE0"), NotAnInteger(QStringLiteral("12а")));
}

void TextTest::strToIntQuotesTheStartOfALongText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("quoted");
    const QString ellipsis = QStringLiteral("…");
    // 255 characters is the longest text quoted whole; one more and the quote is cut to 255 with
    // an ellipsis added.
    const QByteArray longest(255, 'a');
    const QByteArray cyrillic(300, '\xC0');
    constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;
    QTest::newRow("255 letters, whole") << longest << QString::fromLatin1(longest);
    QTest::newRow("256 letters") << QByteArray(longest + 'b')
                                 << QString::fromLatin1(longest) + ellipsis;
    // The limit counts characters, not encoded bytes: 255 of these letters would take 510 bytes in
    // UTF-8.
    QTest::newRow("Cyrillic") << cyrillic << QString(255, QChar(0x0410)) + ellipsis;
    QTest::newRow("10 MB of letters")
            << QByteArray(kTenMegabytes, 'a') << QString::fromLatin1(longest) + ellipsis;
    // What makes this text invalid stands at its very end, yet the quote still comes from the
    // start, leading spaces included.
    QTest::newRow("10 MB of spaces, then a letter")
            << QByteArray(kTenMegabytes, ' ') + 'x' << QString(255, QLatin1Char(' ')) + ellipsis;
    QTest::newRow("10 MB of digits")
            << QByteArray(kTenMegabytes, '7') << QString(255, QLatin1Char('7')) + ellipsis;
}

// The message of a text of any length stays as short as that of a long name.
void TextTest::strToIntQuotesTheStartOfALongText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, quoted);
    QCOMPARE(StrToIntError(text), NotAnInteger(quoted));
}

void TextTest::cp1251RoundTripsEveryByte()
{
    QByteArray bytes;
    for (int byte = 0; byte <= 0xFF; ++byte)
        bytes += char(byte);
    const QString text = toolkit::FromCp1251(bytes);
    // One UTF-16 unit for each byte, so that an index into the text is also the byte it came from,
    // as the next check needs.
    QCOMPARE(text.size(), 256);
    // Windows-1251 assigns no character to 0x98. It is carried as U+0098, and ToCp1251 must turn
    // that back into 0x98 for the round trip to lose nothing.
    QCOMPARE(text.at(0x98), QChar(0x98));
    QCOMPARE(toolkit::ToCp1251(text), bytes);
}

void TextTest::cp1251DecodesLikeTheCLibrary()
{
    const Cp1251Reference reference;
    // QVERIFY leaves the test on failure, so the loop does not run with a descriptor that failed
    // to open.
    QVERIFY(reference.IsOpen());
    for (int byte = 0; byte <= 0xFF; ++byte) {
        // The reference has no character to compare for this byte; the round-trip test covers it.
        if (byte == 0x98)
            continue;
        const QString expected = reference.Decoded(byte);
        // Tells a gap in the reference apart from a wrong decoding, and names the byte in hex.
        QVERIFY2(!expected.isNull(), qPrintable(QString::number(byte, 16)));
        QCOMPARE(toolkit::FromCp1251(QByteArray(1, char(byte))), expected);
    }
}

void TextTest::toCp1251_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Cyrillic word") << QStringLiteral("Игрок") << kPlayerNameCp1251;
    QTest::newRow("numero sign and euro") << QStringLiteral("№€") << QByteArray("\xB9\x88");
    QTest::newRow("Chinese") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
    // Byte 0x80 stands for another character, so U+0080 has no byte of its own, unlike U+0098,
    // which the round trip keeps.
    QTest::newRow("C1 control U+0080") << QStringLiteral("\u0080") << QByteArray("?");
    QTest::newRow("U+0400, before the Cyrillic block")
            << QStringLiteral("\u0400") << QByteArray("?");
    // U+0450 comes right after я, U+044F, and U+0400 in the row above right before Ё, U+0401. Both
    // rows catch a range that reaches one character too far.
    QTest::newRow("U+0450, after it") << QStringLiteral("\u0450") << QByteArray("?");
    // Passing the code through as a byte would give 0xFF, which is я in Windows-1251.
    QTest::newRow("y with diaeresis") << QStringLiteral("\u00FF") << QByteArray("?");
    QTest::newRow("replacement character") << QStringLiteral("\uFFFD") << QByteArray("?");
    QTest::newRow("a character beyond the BMP is one '?'")
            << QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b")
            << QByteArray("a?b");
}

void TextTest::toCp1251()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toolkit::ToCp1251(text), bytes);
}

QTEST_MAIN(TextTest)

#include "tst_toolkit_text.moc"
