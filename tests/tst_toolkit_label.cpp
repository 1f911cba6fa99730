// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipe_io.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit_fixture.h"

#include <QAccessible>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <stdexcept>

#include <sys/resource.h>

// The label: literal text, its sizing, its drawing and its accessible name.

namespace {

// Compares labels with text the tests paint themselves, and checks their sizing, repainting,
// accessible name and behaviour when memory runs out. LabelStage puts a label on a form above a
// red picture, and Shot grabs the form at that place, so a label that left its background
// unpainted would show red. PlainRendering paints the expected image and DifferingPixels lists
// where the two disagree. Drawing and measuring share these flags, so that PlainWidth measures the
// same single-line layout that PlainRendering draws.
constexpr int kPlainTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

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
    // Takes what stands between the 7 characters of "VmSize:" and the end of the line, without its
    // unit: "VmSize:   123456 kB" gives "123456".
    const QByteArray kilobytes =
            text.mid(field + 7, text.indexOf('\n', field) - field - 7).replace("kB", "").trimmed();
    // The kernel's kB is 1024 bytes. Asking for an unlimited hard limit fails for an unprivileged
    // process whose hard limit is already finite; the function then returns false.
    const rlimit limit {rlim_t(kilobytes.toLongLong() * 1024 + extra), RLIM_INFINITY};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// The text drawn as literal characters, without markup or mnemonics, in the
// label's font and colours.
QImage PlainRendering(const QWidget &label, const QString &text, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(label.palette().color(QPalette::Window));
    QPainter painter(&pixmap);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(), size), kPlainTextFlags, text);
    // Painting has to end before the pixmap is read. The image gets the same format as Shot's, so
    // that equal colours compare as equal pixel values.
    painter.end();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// The width the literal characters take, their last glyph's overhang included.
int PlainWidth(const QWidget &label, const QString &text)
{
    return label.fontMetrics().size(kPlainTextFlags, text).width();
}

QList<QPoint> DifferingPixels(const QImage &image, const QImage &other)
{
    // Both images are read at the first one's coordinates, so the other must be at least as large.
    QList<QPoint> differing;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != other.pixel(x, y))
                differing << QPoint(x, y);
        }
    }
    return differing;
}

using Sizing = toolkit::Label::Sizing;

// A form covered all over by a red picture that lies below the labels made on it.
struct LabelStage
{
    LabelStage()
        : host(QStringLiteral("host"), QStringLiteral("Host"), QPoint(0, 0), QSize(300, 60))
        , backdrop(&host, QStringLiteral("backdrop"), QRect(0, 0, 1, 1))
    {
        backdrop.SetPicture(toolkit::Picture::FromImages(Filled(host.size(), qRgb(255, 0, 0))));
    }

    // A label the form owns.
    toolkit::Label &Add(const QRect &geometry, Sizing sizing, const QByteArray &caption)
    {
        // Made after the backdrop, the label is stacked above it. The form deletes it, so the
        // reference is good only as long as the stage exists.
        return *new toolkit::Label(&host, QStringLiteral("label"), geometry, sizing, caption);
    }

    // What the form shows where the label is.
    QImage Shot(const QWidget &label)
    {
        // Grabbing the form instead of the label includes whatever lies beneath, so unpainted
        // parts become visible.
        return host.grab(label.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Declared before the backdrop, whose constructor takes its address; the backdrop is therefore
    // also destroyed first.
    toolkit::Form host;
    toolkit::PictureControl backdrop;
};

} // namespace

class LabelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void labelDrawsLiteralCharacters_data();
    void labelDrawsLiteralCharacters();
    void labelSizedToTextFollowsIt();
    void longTextShowsAsDrawnWhole_data();
    void longTextShowsAsDrawnWhole();
    void labelOfFixedWidthCutsTheText();
    void labelUnchangedCaptionDrawsNothing_data();
    void labelUnchangedCaptionDrawsNothing();
    void labelKeepsItsCaptionWhenMemoryRunsOut();
    void labelIsNamedByTheTextItShows_data();
    void labelIsNamedByTheTextItShows();
};

void LabelTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kugelix"));
}

void LabelTest::labelDrawsLiteralCharacters_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QString>("shown");
    // The index, in the shown text, of the character to be underlined, or -1 for none. In "&&&x"
    // the first two make a literal '&' at index 0 and the third marks 'x', so "&x" is shown with
    // index 1.
    QTest::addColumn<int>("underlined");
    QTest::newRow("bold tag") << QByteArray("<b>x</b>") << QStringLiteral("<b>x</b>") << -1;
    QTest::newRow("image tag") << QByteArray("<img src=/etc/passwd>")
                               << QStringLiteral("<img src=/etc/passwd>") << -1;
    QTest::newRow("entity") << QByteArray("&amp;") << QStringLiteral("amp;") << 0;
    QTest::newRow("doubled prefix") << QByteArray("&&") << QStringLiteral("&") << -1;
    QTest::newRow("mnemonic") << QByteArray("a&b") << QStringLiteral("ab") << 1;
    QTest::newRow("doubled inside") << QByteArray("R&&D") << QStringLiteral("R&D") << -1;
    QTest::newRow("trailing prefix") << QByteArray("x&") << QStringLiteral("x") << -1;
    QTest::newRow("doubled then mnemonic") << QByteArray("&&&x") << QStringLiteral("&x") << 1;
    // The caption is in Windows-1251, one byte a letter. The prefix stands before 0xE3, 'г', which
    // is at index 1 of the shown text.
    QTest::newRow("Cyrillic mnemonic")
            << QByteArray("\xC8&\xE3\xF0\xEE\xEA") << QStringLiteral("Игрок") << 1;
}

// The label covers what lies below it with the window's background and draws
// exactly the literal shown characters; a mnemonic adds only an underline below
// the baseline under its own character.
void LabelTest::labelDrawsLiteralCharacters()
{
    QFETCH(QByteArray, caption);
    QFETCH(QString, shown);
    QFETCH(int, underlined);
    LabelStage stage;
    // Starts 1 pixel wide, so the width compared below must come from the label's own sizing.
    toolkit::Label &label = stage.Add(QRect(5, 5, 1, 20), Sizing::ToText, caption);
    QCOMPARE(label.ShownText(), shown);
    const QFontMetrics metrics(label.font());
    QCOMPARE(label.width(), PlainWidth(label, shown));

    const QImage plain = PlainRendering(label, shown, label.size());
    const QList<QPoint> differing = DifferingPixels(stage.Shot(label), plain);
    if (underlined < 0) {
        QCOMPARE(differing, QList<QPoint>());
        return;
    }
    // A missing underline would leave nothing for the loop to look at and would pass without this
    // check.
    QVERIFY(!differing.isEmpty());
    // The underlined character spans from the advance of the text before it to the advance
    // including it, with one pixel of slack on either side. For "ab" with index 1 that is from the
    // end of "a" to the end of "ab".
    const int left = metrics.horizontalAdvance(shown.left(underlined)) - 1;
    const int right = metrics.horizontalAdvance(shown.left(underlined + 1)) + 1;
    for (const QPoint &pixel : differing) {
        // The text is aligned to the top, so its baseline lies at the ascent. A difference above
        // that row would mean the letters themselves were drawn differently.
        QVERIFY2(pixel.y() >= metrics.ascent() && pixel.x() >= left && pixel.x() <= right,
                 qPrintable(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y())));
    }
}

void LabelTest::labelSizedToTextFollowsIt()
{
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 200, 20), Sizing::ToText, "W");
    const int narrow = label.width();
    label.SetCaption("WWWW");
    QVERIFY(label.width() > narrow);
    QCOMPARE(label.width(), PlainWidth(label, QStringLiteral("WWWW")));
    // Going back to the first caption must give the first width, so the width depends on the text
    // and not on earlier captions.
    label.SetCaption("W");
    QCOMPARE(label.width(), narrow);

    label.SetCaption("Score");
    const int plain = label.width();
    label.SetBold(true);
    QVERIFY(label.font().bold());
    QVERIFY(label.width() > plain);
    QCOMPARE(label.width(), PlainWidth(label, QStringLiteral("Score")));
    // Sizing to the text changes the width alone; the height given at construction stays.
    QCOMPARE(label.height(), 20);
}

void LabelTest::longTextShowsAsDrawnWhole_data()
{
    QTest::addColumn<Sizing>("sizing");
    QTest::addColumn<QByteArray>("unit");
    QTest::newRow("fixed width") << Sizing::Fixed << QByteArray("Wi9 ");
    QTest::newRow("sized to text") << Sizing::ToText << QByteArray("Wi9 ");
    QTest::newRow("doubled prefixes") << Sizing::ToText << QByteArray("&&W");
    QTest::newRow("NUL bytes") << Sizing::ToText << QByteArray(1, '\0');
}

// A text far longer than its parent shows draws the same pixels as the whole text
// would, and a label sized to it reaches at least to the parent's right edge.
void LabelTest::longTextShowsAsDrawnWhole()
{
    QFETCH(Sizing, sizing);
    QFETCH(QByteArray, unit);
    QByteArray caption;
    while (caption.size() < 13105)
        caption += unit;
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 120, 20), sizing, "W");
    label.SetCaption(caption);
    const QRect shown = label.geometry() & stage.host.rect();
    if (sizing == Sizing::ToText)
        QVERIFY(label.geometry().right() >= stage.host.rect().right()
                || label.width() == PlainWidth(label, label.ShownText()));
    const QImage expected = PlainRendering(label, label.ShownText(), shown.size());
    QCOMPARE(stage.host.grab(shown).toImage().convertToFormat(QImage::Format_RGB32), expected);
}

void LabelTest::labelOfFixedWidthCutsTheText()
{
    const QByteArray caption = "WWWWWWWWWW";
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 25, 20), Sizing::Fixed, "W");
    label.SetCaption(caption);
    QCOMPARE(label.size(), QSize(25, 20));
    const int fullWidth = PlainWidth(label, QString::fromLatin1(caption));
    // Unless the text is wider than the label, the comparison below would not test any cutting.
    QVERIFY(fullWidth > 25);
    const QImage full = PlainRendering(label, QString::fromLatin1(caption), QSize(fullWidth, 20));
    // The label must equal the left 25 pixels of the full text: cut at the edge, even inside a
    // letter, and neither shortened with an ellipsis nor wrapped.
    QCOMPARE(stage.Shot(label), full.copy(0, 0, 25, 20));
}

void LabelTest::labelUnchangedCaptionDrawsNothing_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::newRow("text") << QByteArray("Score: 160");
    QTest::newRow("empty") << QByteArray();
}

void LabelTest::labelUnchangedCaptionDrawsNothing()
{
    QFETCH(QByteArray, caption);
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 100, 20), Sizing::Fixed, caption);
    stage.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.host));
    // The paints caused by showing the form have to be over before counting starts.
    QCoreApplication::processEvents();
    const EventCounter paints(&label, QEvent::Paint);

    label.SetCaption(caption);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);

    // A changed caption must paint, which proves that the counter works and that the zero above
    // means something.
    label.SetCaption(caption + "!");
    QCoreApplication::processEvents();
    QVERIFY(paints.count > 0);
}

// A caption whose conversion runs out of memory is not stored: the label goes on
// holding, and showing, the caption it had. Run in a child process whose address
// space is limited to leave room for the caption's bytes but not for its text.
void LabelTest::labelKeepsItsCaptionWhenMemoryRunsOut()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("an address-space limit does not hold under AddressSanitizer");
#endif
    constexpr qsizetype kCaptionBytes = 64 << 20;
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 100, 20), Sizing::Fixed, "old");
    // The limit is not lifted again, so it is set in a child and cannot starve the remaining
    // tests. The child hands back its finding as bytes, which are compared here.
    const std::optional<QByteArray> report = RunInChild([&]() -> QByteArray {
        const QByteArray huge(kCaptionBytes, 'x');
        // The 64 MB of huge are already in use when the limit is taken, and 96 MB more are
        // allowed. Another copy of the bytes would fit, but the text in UTF-16 takes two bytes a
        // character, 128 MB, and does not.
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

void LabelTest::labelIsNamedByTheTextItShows_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("secondName");
    QTest::newRow("Cyrillic, then digits")
            << QByteArray("\xC8\xE3\xF0\xEE\xEA") << QStringLiteral("Игрок") << QByteArray("160")
            << QStringLiteral("160");
    QTest::newRow("mnemonics as shown") << QByteArray("A&&B") << QStringLiteral("A&B")
                                        << QByteArray("&Score") << QStringLiteral("Score");
    QTest::newRow("markup as plain text") << QByteArray("<b>x</b>") << QStringLiteral("<b>x</b>")
                                          << QByteArray("0") << QStringLiteral("0");
    // An empty label must have an empty name, and not fall back on the form's title.
    QTest::newRow("emptied") << QByteArray("5") << QStringLiteral("5") << QByteArray() << QString();
}

// What a screen reader reads is what the label shows, from its first caption on
// and after each change, not its parent's title.
void LabelTest::labelIsNamedByTheTextItShows()
{
    QFETCH(QByteArray, first);
    QFETCH(QString, firstName);
    QFETCH(QByteArray, second);
    QFETCH(QString, secondName);
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 100, 20), Sizing::ToText, first);
    // The same interface is asked before and after the change, so it must read the label's current
    // text and not a copy from when it was made.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), firstName);
    label.SetCaption(second);
    QCOMPARE(accessible->text(QAccessible::Name), secondName);
    QCOMPARE(accessible->text(QAccessible::Name), label.ShownText());
}

QTEST_MAIN(LabelTest)

#include "tst_toolkit_label.moc"
