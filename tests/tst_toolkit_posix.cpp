// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/text.h"

#include "pipe_io.h"

#include <QFile>
#include <QTest>

#include <new>
#include <optional>

#include <iconv.h>
#include <sys/resource.h>

// The toolkit checked against what only a POSIX system offers: the C library's
// own Windows-1251 decoder, and a child process with a limited address space.

namespace {

// Limits this process's address space to what it uses now and extra bytes more.
bool LimitAddressSpaceToCurrentPlus(qsizetype extra)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = status.readAll();
    const qsizetype field = text.indexOf("VmSize:");
    if (field < 0)
        return false;
    const QByteArray kilobytes =
            text.mid(field + 7, text.indexOf('\n', field) - field - 7).replace("kB", "").trimmed();
    const rlimit limit {rlim_t(kilobytes.toLongLong() * 1024 + extra), RLIM_INFINITY};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// The C library's own Windows-1251 decoder, as an independent reference table.
class Cp1251Reference
{
public:
    Cp1251Reference()
        : converter_(iconv_open("UTF-8", "CP1251"))
    { }
    ~Cp1251Reference()
    {
        if (IsOpen())
            iconv_close(converter_);
    }
    Cp1251Reference(const Cp1251Reference &) = delete;
    Cp1251Reference &operator=(const Cp1251Reference &) = delete;

    bool IsOpen() const { return converter_ != iconv_t(-1); }

    // The character of one byte; a null string for a byte without one.
    QString Decoded(unsigned char byte) const
    {
        char in = char(byte);
        char out[8];
        char *inPosition = &in;
        char *outPosition = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        if (iconv(converter_, &inPosition, &inLeft, &outPosition, &outLeft) == size_t(-1))
            return QString();
        return QString::fromUtf8(out, outPosition - out);
    }

private:
    iconv_t converter_;
};

} // namespace

class ToolkitPosixTest : public QObject
{
    Q_OBJECT

private slots:
    void cp1251DecodesLikeTheCLibrary();
    void labelKeepsItsCaptionWhenMemoryRunsOut();
};

void ToolkitPosixTest::cp1251DecodesLikeTheCLibrary()
{
    const Cp1251Reference reference;
    QVERIFY(reference.IsOpen());
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (byte == 0x98)
            continue;
        const QString expected = reference.Decoded(byte);
        QVERIFY2(!expected.isNull(), qPrintable(QString::number(byte, 16)));
        QCOMPARE(toolkit::FromCp1251(QByteArray(1, char(byte))), expected);
    }
}

// A caption whose conversion runs out of memory is not stored: the label goes on
// holding, and showing, the caption it had. Run in a child process whose address
// space is limited to leave room for the caption's bytes but not for its text.
void ToolkitPosixTest::labelKeepsItsCaptionWhenMemoryRunsOut()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("an address-space limit does not hold under AddressSanitizer");
#endif
    constexpr qsizetype kCaptionBytes = 64 << 20;
    toolkit::Form host(QStringLiteral("host"), QStringLiteral("Host"), QPoint(0, 0), QSize(300, 60));
    toolkit::Label label(&host, QStringLiteral("label"), QRect(5, 5, 100, 20),
                         toolkit::Label::Sizing::Fixed, "old");
    const std::optional<QByteArray> report = RunInChild([&]() -> QByteArray {
        const QByteArray huge(kCaptionBytes, 'x');
        if (!LimitAddressSpaceToCurrentPlus(kCaptionBytes + kCaptionBytes / 2))
            return "cannot limit the address space";
        try {
            label.SetCaption(huge);
        } catch (const std::bad_alloc &) {
            return "out of memory, caption " + label.Caption() + ", shown "
                    + label.ShownText().toLatin1();
        }
        return "no failure";
    });
    QCOMPARE(report, std::optional<QByteArray>("out of memory, caption old, shown old"));
}

QTEST_MAIN(ToolkitPosixTest)

#include "tst_toolkit_posix.moc"
