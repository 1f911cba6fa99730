// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_fixture.h"
#include "toolkit/error.h"
#include "toolkit/font.h"
#include "toolkit/form.h"
#include "toolkit/input_query.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/push_button.h"
#include "toolkit/text.h"
#include "toolkit/timer.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <climits>
#include <functional>
#include <stdexcept>

namespace {

// Drawing in PlainRendering and measuring in PlainWidth share these flags, so the expected pixels
// and the expected width come from one layout. Qt::TextShowMnemonic is left out on purpose for the
// comparison: with it an ampersand in the text would turn into an underline instead of being
// drawn.
constexpr int kPlainTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
const QRgb kWhite = qRgb(255, 255, 255);
// Magenta occurs in none of the images drawn on it: KeyedImage keeps blue at 100 except in its
// white and near-white pixels. A pixel of this colour in a grab is therefore background that
// nothing has covered.
const QRgb kParentColour = qRgb(255, 0, 255);

// The message StrToInt throws for the text; a null string when it returns.
QString StrToIntError(const QByteArray &text)
{
    // Only toolkit::Error is caught, so an exception of another type leaves the helper and fails
    // the test in its own way.
    try {
        toolkit::StrToInt(text);
    } catch (const toolkit::Error &error) {
        return error.Message();
    }
    // QString compares a null and an empty string as equal, so tests can check for success with
    // QString(). An Error with an empty message would look the same as a normal return.
    return QString();
}

// The argument is the text as the message shows it, already decoded and, for a long one, already
// cut. A caller testing Windows-1251 bytes passes the Unicode characters they stand for.
QString NotAnInteger(const QString &shown)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(shown);
}

// Counts the events of one type that reach the watched object.
class EventCounter : public QObject
{
public:
    // Counting starts with construction, so a test creates the counter only after the events it
    // does not want are past. QObject drops the filter by itself when the counter is destroyed.
    EventCounter(QObject *watched, QEvent::Type type)
        : type_(type)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_)
            ++count;
        // Returning true would swallow the event; false lets it go on, so that counting changes
        // nothing in what the watched object does.
        return false;
    }

private:
    QEvent::Type type_;
};

// Hands the modal window that is open at the next turn of the event loop to act,
// which closes it; a box run by exec() is open by then.
void WhenModalOpens(std::function<void(QWidget *)> act)
{
    // Call this before the code that opens the box, because that code blocks until the box is
    // closed and the shot fires inside the box's own event loop. The callback is copied, since
    // this function returns long before it runs. The widget handed over is null when no modal
    // window is open, so each callback has to allow for that.
    QTimer::singleShot(0, qApp, [act] { act(QApplication::activeModalWidget()); });
}

// The defaults for open, text format and icon all differ from what VerifyErrorBox expects, so a
// record that was never filled in cannot pass for a correct box.
struct SeenBox
{
    bool open = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
};

// Records the next modal message box and closes it.
void InspectErrorBox(SeenBox &seen)
{
    // The record is held by reference and filled in later, so it has to live until the event loop
    // has had its turn.
    WhenModalOpens([&seen](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.open = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
            seen.icon = box->icon();
            // A button that is not a standard one is recorded as NoButton, so an extra button of
            // any kind shows up in the comparison with the single Ok.
            for (QAbstractButton *button : box->buttons())
                seen.buttons << box->standardButton(button);
        }
        // This stands outside the message box check: a modal dialog of another kind leaves
        // seen.open false but is closed all the same, as its exec() would otherwise hold up the
        // test for good.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
    });
}

// The text to pass is the one with the full stop that ErrorBoxText adds. The expected title equals
// the application name set in initTestCase. A failing check returns from this helper only: the
// test is marked as failed, but its caller runs on.
void VerifyErrorBox(const SeenBox &seen, const QString &text)
{
    QVERIFY(seen.open);
    QCOMPARE(seen.title, QStringLiteral("Kugelix"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton> {QMessageBox::Ok});
}

// The pointers refer to the dialog's own children and are usable only inside the callback AskWith
// runs, while the dialog exists.
struct QueryBox
{
    QDialog *dialog;
    QLabel *prompt;
    QLineEdit *field;
    QPushButton *ok;
    QPushButton *cancel;
};

// The match is on the exact text, and null means no such button. AskWith turns a null into boxSeen
// being false rather than handing an incomplete box to its callback.
QPushButton *ButtonWithText(const QDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Check boxSeen and leftOpen before relying on text: text is filled in whichever way the box was
// closed, including the forced cancel. boxSeen is true only when the prompt, the field and both
// buttons were found.
struct Answer
{
    bool boxSeen = false;
    bool leftOpen = false;
    QByteArray text;
};

// Runs InputQuery while act works its box. A box act leaves open is cancelled,
// and that is reported, so a broken closing cannot pass for a cancel.
Answer AskWith(const QByteArray &defaultText, std::function<void(const QueryBox &)> act,
               const QString &caption = QStringLiteral("New record"),
               const QString &prompt = QStringLiteral("Your name:"))
{
    Answer answer;
    // The local answer can be captured by reference because AskWith stays on the stack, blocked in
    // InputQuery, while the callback runs. The callback is queued first for the same reason:
    // nothing after InputQuery runs until the box is closed.
    WhenModalOpens([&answer, act](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        const QueryBox box {dialog, dialog->findChild<QLabel *>(), dialog->findChild<QLineEdit *>(),
                            ButtonWithText(dialog, QStringLiteral("OK")),
                            ButtonWithText(dialog, QStringLiteral("Cancel"))};
        answer.boxSeen = box.prompt && box.field && box.ok && box.cancel;
        if (answer.boxSeen)
            act(box);
        // Closing a dialog hides it at once, while the object lives on until its exec() returns,
        // so visibility tells whether act closed it. It has to be read before the forced reject
        // below, which hides the dialog in any case.
        answer.leftOpen = dialog->isVisible();
        if (answer.leftOpen)
            dialog->done(QDialog::Rejected);
    });
    answer.text = toolkit::InputQuery(caption, prompt, defaultText);
    return answer;
}

// The family and pixel size a font resolves to on this system.
QString FontName(const QFont &font)
{
    // QFontInfo describes the font really used, not the one asked for. Two QFont objects with
    // different requests thus give the same text, such as "Liberation Sans 11 px", when they end
    // up with the same font.
    const QFontInfo info(font);
    return QStringLiteral("%1 %2 px").arg(info.family()).arg(info.pixelSize());
}

// The runs of rows that hold something other than the background: lines of text.
int InkBands(const QImage &image, QRgb background)
{
    // A band is counted on the step from a blank row to one with ink. Rows that read blank, ink,
    // ink, blank, ink give 2. Lines of text with no blank row between them count as one band.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        bands += ink && !inBand;
        inBand = ink;
    }
    return bands;
}

// QImage's comparison takes the pixel format into account, so grabs are brought to the format that
// Filled and KeyedImage use. The widget need not be on screen to be grabbed.
QImage Grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The text drawn as literal characters, without markup or mnemonics, in the
// label's font and colours.
QImage PlainRendering(const QWidget &label, const QString &text, const QSize &size)
{
    QPixmap pixmap(size);
    // The label is expected to cover its area with the window's background, so the reference
    // starts from that colour and not from whatever lies under the label.
    pixmap.fill(label.palette().color(QPalette::Window));
    QPainter painter(&pixmap);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(), size), kPlainTextFlags, text);
    // Painting has to end before the pixmap is read, so that all of the drawing is in the image
    // returned.
    painter.end();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// The width the literal characters take, their last glyph's overhang included.
int PlainWidth(const QWidget &label, const QString &text)
{
    return label.fontMetrics().size(kPlainTextFlags, text).width();
}

// The walk covers the size of the first image, so the second must be at least as large. The points
// come out row by row from the top, and an empty list means that the images agree over that area.
QList<QPoint> DifferingPixels(const QImage &image, const QImage &other)
{
    QList<QPoint> differing;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != other.pixel(x, y))
                differing << QPoint(x, y);
        }
    }
    return differing;
}

QImage Filled(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(colour);
    return image;
}

using Sizing = toolkit::Label::Sizing;

// A form covered all over by a red picture that lies below the labels made on it.
struct LabelStage
{
    LabelStage()
        : host(QStringLiteral("host"), QStringLiteral("Host"), QPoint(0, 0), QSize(300, 60))
        , backdrop(&host, QStringLiteral("backdrop"), QRect(0, 0, 1, 1))
    {
        // The control starts at 1x1 and takes the size of the picture set on it, here the form's
        // 300x60. A label added later is stacked above it, as Qt puts a new child on top of its
        // siblings.
        backdrop.SetPicture(toolkit::Picture::FromImages(Filled(host.size(), qRgb(255, 0, 0))));
    }

    // A label the form owns.
    toolkit::Label &Add(const QRect &geometry, Sizing sizing, const QByteArray &caption)
    {
        // The form is the label's parent and deletes it, so the reference returned holds as long
        // as the stage does.
        return *new toolkit::Label(&host, QStringLiteral("label"), geometry, sizing, caption);
    }

    // What the form shows where the label is.
    QImage Shot(const QWidget &label)
    {
        // The form is grabbed and not the label, so a pixel the label fails to paint comes out red
        // from the backdrop. The label's geometry is already in the form's coordinates.
        return host.grab(label.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The form has to be declared before the backdrop. It is then built first, to serve as the
    // parent, and destroyed last, when the backdrop has already removed itself from its children;
    // in the other order the form would delete a member object.
    toolkit::Form host;
    toolkit::PictureControl backdrop;
};

// A 4x4 image keyed on its white bottom-left pixel, white also at (1,1) and (3,0),
// and one pixel a shade off white, which is no key.
QImage KeyedImage()
{
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        // Colours are set by position, so a shifted or mirrored drawing is noticed: (3,2), for
        // instance, holds (120, 120, 100). With blue fixed at 100 none of these pixels can equal
        // the white key by chance.
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(40 * x, 60 * y, 100));
    }
    image.setPixel(0, 3, kWhite);
    image.setPixel(1, 1, kWhite);
    image.setPixel(3, 0, kWhite);
    // A key matched with some tolerance would make this pixel transparent too; the tests expect it
    // drawn, so the match has to be exact.
    image.setPixel(2, 2, qRgb(255, 255, 254));
    return image;
}

void PaintBackground(QWidget &widget, QRgb colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// The handlers keep a reference to the log, so it must exist whenever the control raises one of
// them. An entry reads "first down 1 10,15": the control's name, the event, the number of the
// button (Qt::LeftButton is 1) and the position in the control's own coordinates. Moves carry no
// button.
void LogMouse(toolkit::PictureControl &control, QStringList &log)
{
    const auto button = [&log](const char *what) {
        return [&log, what](toolkit::PictureControl &sender, Qt::MouseButton pressed,
                            Qt::KeyboardModifiers, int x, int y) {
            log << QStringLiteral("%1 %2 %3 %4,%5")
                            .arg(sender.Name(), QLatin1String(what))
                            .arg(int(pressed))
                            .arg(x)
                            .arg(y);
        };
    };
    control.OnMouseDown = button("down");
    control.OnMouseUp = button("up");
    control.OnMouseMove = [&log](toolkit::PictureControl &sender, Qt::KeyboardModifiers, int x,
                                 int y) {
        log << QStringLiteral("%1 move %2,%3").arg(sender.Name()).arg(x).arg(y);
    };
}

// Two 30x30 picture controls side by side in a top-level window, their mouse
// handlers writing to one log.
struct TwoControls
{
    // The controls cover x from 10 to 39 and from 60 to 89 of the window. A window point such as
    // (70, 25) therefore lies on the second one, and is (60, 15) in terms of the first.
    TwoControls()
        : first(&window, QStringLiteral("first"), QRect(10, 10, 30, 30))
        , second(&window, QStringLiteral("second"), QRect(60, 10, 30, 30))
    {
        window.resize(120, 60);
        LogMouse(first, log);
        LogMouse(second, log);
    }
    // A widget has no window handle until its native window is created, so tests ask for it after
    // show(). Mouse events sent to the QWindow pass through QApplication's choice of the receiving
    // widget, which is where capture takes effect; events sent straight to a control would bypass
    // it.
    QWindow *Handle() const { return window.windowHandle(); }

    // Declared before the controls because it is their parent: they are destroyed first and take
    // themselves off its list of children.
    QWidget window;
    toolkit::PictureControl first;
    toolkit::PictureControl second;
    QStringList log;
};

// A point of the window over the first control, (10, 15) in the control's own terms.
const QPoint kOnFirst(20, 25);

enum class Canceller { ModalOpen, ModalExec, Deactivation, Hiding };
enum class Closing { OkButton, EnterKey, CancelButton, EscapeKey, CloseBox };
enum class Entry { Insert, Paste, InputMethod };
enum class Source { MouseDown, MouseMove, MouseUp, Timer, Show };

} // namespace

// Test data rows carry these values through Qt's metatype system. The macro specialises a Qt
// template, which cannot be done from inside the unnamed namespace, so these lines stand after it.
Q_DECLARE_METATYPE(Canceller)
Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Source)

class ToolkitTest : public QObject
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
    void toCp1251_data();
    void toCp1251();

    void errorBoxText_data();
    void errorBoxText();
    void dispatchShowsTheErrorBox_data();
    void dispatchShowsTheErrorBox();
    void errorBoxWrapsWithinTheScreen_data();
    void errorBoxWrapsWithinTheScreen();
    void windowFontIsLiberationSans_data();
    void windowFontIsLiberationSans();
    void boxesUseTheWindowFont_data();
    void boxesUseTheWindowFont();

    void labelDrawsLiteralCharacters_data();
    void labelDrawsLiteralCharacters();
    void labelSizedToTextFollowsIt();
    void labelOfFixedWidthCutsTheText();
    void labelUnchangedCaptionDrawsNothing_data();
    void labelUnchangedCaptionDrawsNothing();
    void labelIsNamedByTheTextItShows_data();
    void labelIsNamedByTheTextItShows();

    void pictureKeyedOnBottomLeftColour_data();
    void pictureKeyedOnBottomLeftColour();
    void pictureTakesItsSizeAndEmptyDrawsNothing();
    void pictureSharedByTwoControls();
    void pictureFitsPixelRatio_data();
    void pictureFitsPixelRatio();
    void pictureScalesTheDenseDrawingToFractionalRatios_data();
    void pictureScalesTheDenseDrawingToFractionalRatios();
    void pressCapturesMouseUntilRelease();
    void doubleClickRaisesAPressForEachPress();
    void cancelledCaptureReleasesAtOnce_data();
    void cancelledCaptureReleasesAtOnce();

    void inputQueryShowsItsBox();
    void inputQueryAnswers_data();
    void inputQueryAnswers();
    void inputQueryFieldTakesOneLine_data();
    void inputQueryFieldTakesOneLine();
    void inputQueryFieldIsNamedByItsPrompt();

    void pushButtonPressedByReturnEnterAndSpace_data();
    void pushButtonPressedByReturnEnterAndSpace();

    void formShowHandlerRunsOnHiddenToVisible();
    void formCloseHandler_data();
    void formCloseHandler();
    void handlerErrorsShowTheBox_data();
    void handlerErrorsShowTheBox();
};

void ToolkitTest::initTestCase()
{
    // QtTest runs initTestCase ahead of all tests, so the name is in place before the first error
    // box, whose title VerifyErrorBox compares with it.
    QCoreApplication::setApplicationName(QStringLiteral("Kugelix"));
}

// Decimal numbers must fit the range of int, while hexadecimal ones are read as 32 bits: $FFFFFFFF
// is -1 and 0X80000000 is INT_MIN. A minus sign is applied after that and wraps, so -$FFFFFFFF
// gives 1 and -$80000000 stays INT_MIN. Leading zeros do not count towards the length in either
// notation.
void ToolkitTest::strToIntReadsIntegers_data()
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
    QTest::newRow("many leading zeros") << QByteArray("0000000000000000000042") << 42;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("dollar hex") << QByteArray("$10") << 16;
    QTest::newRow("x hex") << QByteArray("x1F") << 31;
    QTest::newRow("X hex, mixed case") << QByteArray("X1f") << 31;
    QTest::newRow("0x hex") << QByteArray("0x7FFFFFFF") << INT_MAX;
    QTest::newRow("0X hex, sign bit") << QByteArray("0X80000000") << INT_MIN;
    QTest::newRow("all bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("all bits, lower case") << QByteArray("$ffffffff") << -1;
    QTest::newRow("negative hex") << QByteArray("-$10") << -16;
    QTest::newRow("positive hex") << QByteArray("+$ff") << 255;
    QTest::newRow("negated sign bit") << QByteArray("-$80000000") << INT_MIN;
    QTest::newRow("negated all bits") << QByteArray("-$FFFFFFFF") << 1;
    QTest::newRow("long hex of leading zeros") << QByteArray("0x0000000000FF") << 255;
}

void ToolkitTest::strToIntReadsIntegers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    // Checked first so that a rejected text fails with its message shown in the comparison; the
    // call below would let the exception out of the test.
    QCOMPARE(StrToIntError(text), QString());
    QCOMPARE(toolkit::StrToInt(text), value);
}

void ToolkitTest::strToIntRejectsOtherTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    // The numeric rows sit just past the limits: 2147483648 is INT_MAX + 1, and $100000000 needs
    // 33 bits. Spaces are accepted only in front, and a tab is not taken for a space. The last
    // entry is given its length explicitly so that its zero byte is part of the text and does not
    // end it.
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
    // The byte count tells apart rows that print alike: the text with a zero byte shows as '12',
    // since %s stops there, but is listed with 3 bytes.
    for (const QByteArray &text : texts)
        QTest::addRow("'%s' (%d bytes)", text.constData(), int(text.size())) << text;
}

void ToolkitTest::strToIntRejectsOtherTexts()
{
    QFETCH(QByteArray, text);
    // All these texts are ASCII, where Latin-1 and Windows-1251 agree, so this decoding gives what
    // the message shows. The zero byte is kept in the expected text too.
    QCOMPARE(StrToIntError(text), NotAnInteger(QString::fromLatin1(text)));
}

void ToolkitTest::strToIntErrorShowsCyrillic()
{
    QCOMPARE(StrToIntError(kPlayerNameCp1251), NotAnInteger(QStringLiteral("Игрок")));
    // Byte 0xE0 is the Cyrillic letter in Windows-1251; it also shows that valid leading digits do
    // not save a text from being rejected or quoted whole.
    QCOMPARE(StrToIntError("12\xE0"), NotAnInteger(QStringLiteral("12а")));
}

void ToolkitTest::strToIntQuotesTheStartOfALongText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("quoted");
    const QString ellipsis = QStringLiteral("…");
    // Up to 255 characters are quoted whole, and from 256 on the first 255 are followed by an
    // ellipsis. Each Windows-1251 byte decodes to one character, so the limit is the same in bytes
    // and characters: 300 bytes of 0xC0 give 255 times U+0410 and the ellipsis.
    const QByteArray longest(255, 'a');
    const QByteArray cyrillic(300, '\xC0');
    constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;
    QTest::newRow("255 letters, whole") << longest << QString::fromLatin1(longest);
    QTest::newRow("256 letters") << QByteArray(longest + 'b')
                                 << QString::fromLatin1(longest) + ellipsis;
    QTest::newRow("Cyrillic") << cyrillic << QString(255, QChar(0x0410)) + ellipsis;
    QTest::newRow("10 MB of letters")
            << QByteArray(kTenMegabytes, 'a') << QString::fromLatin1(longest) + ellipsis;
    // Leading spaces are skipped when a number is read but not when the text is quoted, so here
    // the quotation consists of spaces only and the offending letter is not in it.
    QTest::newRow("10 MB of spaces, then a letter")
            << QByteArray(kTenMegabytes, ' ') + 'x' << QString(255, QLatin1Char(' ')) + ellipsis;
    QTest::newRow("10 MB of digits")
            << QByteArray(kTenMegabytes, '7') << QString(255, QLatin1Char('7')) + ellipsis;
}

// The message of a text of any length stays as short as that of a long name.
void ToolkitTest::strToIntQuotesTheStartOfALongText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, quoted);
    QCOMPARE(StrToIntError(text), NotAnInteger(quoted));
}

void ToolkitTest::cp1251RoundTripsEveryByte()
{
    QByteArray bytes;
    for (int byte = 0; byte <= 0xFF; ++byte)
        bytes += char(byte);
    const QString text = toolkit::FromCp1251(bytes);
    QCOMPARE(text.size(), 256);
    // Windows-1251 assigns no character to byte 0x98. It is decoded to the control character of
    // the same number, which keeps the mapping one to one and lets the byte survive the way back.
    QCOMPARE(text.at(0x98), QChar(0x98));
    QCOMPARE(toolkit::ToCp1251(text), bytes);
}

void ToolkitTest::toCp1251_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Cyrillic word") << QStringLiteral("Игрок") << kPlayerNameCp1251;
    QTest::newRow("numero sign and euro") << QStringLiteral("№€") << QByteArray("\xB9\x88");
    QTest::newRow("Chinese") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
    // Unlike U+0098 this control character is not passed through: byte 0x80 belongs to a Cyrillic
    // letter in Windows-1251, and copying the number would turn the control character into that
    // letter.
    QTest::newRow("C1 control U+0080") << QStringLiteral("\u0080") << QByteArray("?");
    QTest::newRow("U+0400, before the Cyrillic block")
            << QStringLiteral("\u0400") << QByteArray("?");
    QTest::newRow("U+0450, after it") << QStringLiteral("\u0450") << QByteArray("?");
    // The number of this character, 0xFF, is a Cyrillic letter in Windows-1251, so it has to
    // become '?' and not the byte of the same value.
    QTest::newRow("y with diaeresis") << QStringLiteral("\u00FF") << QByteArray("?");
    QTest::newRow("replacement character") << QStringLiteral("\uFFFD") << QByteArray("?");
    QTest::newRow("a character beyond the BMP is one '?'")
            << QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b")
            << QByteArray("a?b");
}

void ToolkitTest::toCp1251()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toolkit::ToCp1251(text), bytes);
}

void ToolkitTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // The rule the rows pin down is a comparison of the last character's code with that of the
    // full stop, 0x2E: a higher one gets a full stop added, an equal or lower one does not. So '!'
    // (0x21) and '-' (0x2D) end the text as they are, while '/' (0x2F), digits and letters are
    // followed by a dot. An empty message has no last character and stays empty.
    QTest::newRow("letter") << QStringLiteral("File not found")
                            << QStringLiteral("File not found.");
    QTest::newRow("full stop") << QStringLiteral("x.") << QStringLiteral("x.");
    QTest::newRow("'!' sorts below '.'") << QStringLiteral("Hi!") << QStringLiteral("Hi!");
    QTest::newRow("'-' sorts below '.'") << QStringLiteral("a-") << QStringLiteral("a-");
    QTest::newRow("'/' sorts above '.'") << QStringLiteral("abc/") << QStringLiteral("abc/.");
    QTest::newRow("digit") << QStringLiteral("1") << QStringLiteral("1.");
    QTest::newRow("Cyrillic") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("integer error") << QStringLiteral("'' is not a valid integer value")
                                   << QStringLiteral("'' is not a valid integer value.");
}

void ToolkitTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(toolkit::ErrorBoxText(message), text);
}

void ToolkitTest::dispatchShowsTheErrorBox_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("toolkit error")
            << false << QStringLiteral("File not found") << QStringLiteral("File not found.");
    QTest::newRow("Cyrillic toolkit error")
            << false << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    QTest::newRow("standard exception")
            << true << QStringLiteral("disk full") << QStringLiteral("disk full.");
    QTest::newRow("standard exception in UTF-8")
            << true << QStringLiteral("нет места") << QStringLiteral("нет места.");
}

// An error ends the handler where it is raised, keeps what it did before, and is
// shown in the error box.
void ToolkitTest::dispatchShowsTheErrorBox()
{
    QFETCH(bool, standard);
    QFETCH(QString, message);
    QFETCH(QString, boxText);
    // toStdString encodes as UTF-8, so the row with Cyrillic letters checks that the text of a
    // standard exception is decoded as UTF-8 on its way to the box.
    const auto fail = [&] {
        if (standard)
            throw std::runtime_error(message.toStdString());
        throw toolkit::Error(message);
    };
    QStringList done;
    SeenBox seen;
    InspectErrorBox(seen);
    // Dispatch returns only when the box has been closed, which is why InspectErrorBox is queued
    // before it. False reports that the handler ended with an error; the call further down shows
    // true for one that ran through.
    const bool ok = toolkit::Dispatch([&] {
        done << QStringLiteral("before");
        fail();
        done << QStringLiteral("after");
    });
    QVERIFY(!ok);
    QCOMPARE(done, QStringList {QStringLiteral("before")});
    VerifyErrorBox(seen, boxText);

    QVERIFY(toolkit::Dispatch([&] { done << QStringLiteral("clean"); }));
    QCOMPARE(done.last(), QStringLiteral("clean"));
}

void ToolkitTest::errorBoxWrapsWithinTheScreen_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("wholeMessageFits");
    QTest::newRow("short") << QStringLiteral("I/O error 21") << true;
    QTest::newRow("many words") << QStringLiteral("a few words of text ").repeated(60) << true;
    QTest::newRow("400 digits") << NotAnInteger(QString(400, QLatin1Char('9'))) << true;
    // 10 << 20 is 10,485,760 digits. No box can show them all, so with wholeMessageFits false the
    // number of lines is not held against the message, and only the size of the box is.
    QTest::newRow("10 MB of digits") << NotAnInteger(QString(10 << 20, QLatin1Char('7'))) << false;
}

// A word wider than the screen once ran past the box's edge, cut off, and the box
// past the screen's edge.
void ToolkitTest::errorBoxWrapsWithinTheScreen()
{
    QFETCH(QString, message);
    QFETCH(bool, wholeMessageFits);
    QSize boxSize;
    QRect screen;
    QImage text;
    int textAdvance = 0;
    // Everything that needs the living box is measured here, while it is open; the checks follow
    // after ShowErrorBox has returned.
    WhenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        boxSize = box->size();
        screen = box->screen()->availableGeometry();
        // The icon is found as the visible label that has a pixmap. Its right edge bounds the
        // strip with the text, and with no icon the strip starts at x = 1.
        int iconRight = 0;
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->pixmap().isNull())
                iconRight = label->geometry().right();
        }
        // The strip ends above the button, whose caption would otherwise be counted as another
        // line of text.
        const int buttonsTop = box->button(QMessageBox::Ok)->mapTo(box, QPoint()).y();
        text = Grabbed(*box).copy(iconRight + 1, 0, box->width() - iconRight - 1, buttonsTop);
        if (wholeMessageFits)
            textAdvance = box->fontMetrics().horizontalAdvance(message);
        box->done(QDialog::Rejected);
    });
    toolkit::ShowErrorBox(message);

    // This has to come first: without a box the image is empty, and the division by its width
    // further down would be a division by zero.
    QVERIFY2(!boxSize.isEmpty(), "no error box");
    QVERIFY2(boxSize.width() <= screen.width() && boxSize.height() <= screen.height(),
             qPrintable(QStringLiteral("box %1 by %2").arg(boxSize.width()).arg(boxSize.height())));
    // The top right pixel of the strip lies in the box's margin and serves as the background
    // colour.
    const int lines = InkBands(text, text.pixel(text.width() - 1, 0));
    // Rounds up: a message 1000 pixels long in a strip 300 wide needs (1000 + 299) / 300 = 4
    // lines. That is a lower bound, since wrapping at words leaves gaps. A textAdvance of 0 gives
    // 0 lines, so the check is then met by any box.
    const int fewestLines = (textAdvance + text.width() - 1) / text.width();
    QVERIFY2(lines >= fewestLines,
             qPrintable(QStringLiteral("%1 lines shown, the message needs %2")
                                .arg(lines)
                                .arg(fewestLines)));
}

void ToolkitTest::windowFontIsLiberationSans_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold") << true;
}

// The captions keep their widths on every system: the windows' font is Liberation
// Sans in both its weights, the system's on Linux, the program's own on Windows.
void ToolkitTest::windowFontIsLiberationSans()
{
    QFETCH(bool, bold);
    QFont font = toolkit::WindowFont();
    font.setBold(bold);
    // Asking for a font by name does not mean getting it; QFontInfo tells what was matched, so a
    // substitute fails the comparison of the family.
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(info.pixelSize(), 11);
    QCOMPARE(info.bold(), bold);
    QFont other = font;
    other.setBold(!bold);
    // The left side asks whether the tested weight is wider than the other one, which must hold
    // for bold and not for regular. Equal widths fail the bold row, so a bold that is not really
    // there is noticed.
    QCOMPARE(QFontMetrics(font).horizontalAdvance(QStringLiteral("Рекорды"))
                     > QFontMetrics(other).horizontalAdvance(QStringLiteral("Рекорды")),
             bold);
}

void ToolkitTest::boxesUseTheWindowFont_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::newRow("name prompt") << true;
    QTest::newRow("error box") << false;
}

// The windows' 11-pixel stand-in for the 8-point font, not the system's larger one.
void ToolkitTest::boxesUseTheWindowFont()
{
    QFETCH(bool, prompt);
    // The form is never shown; it only supplies the font that windows of the toolkit use, as the
    // measure for the boxes.
    const toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                             QSize(100, 80));
    QStringList fonts;
    WhenModalOpens([&fonts](QWidget *modal) {
        if (!modal)
            return;
        fonts << FontName(modal->font());
        // The dialog and each visible child add their resolved font. Once duplicates are removed a
        // single entry means that all of them agree, so one label or button with another font is
        // enough to fail the comparison.
        for (const QWidget *child : modal->findChildren<QWidget *>()) {
            if (child->isVisible())
                fonts << FontName(child->font());
        }
        fonts.removeDuplicates();
        qobject_cast<QDialog *>(modal)->done(QDialog::Rejected);
    });
    if (prompt)
        toolkit::InputQuery(QStringLiteral("Caption"), QStringLiteral("Prompt"), "text");
    else
        toolkit::ShowErrorBox(QStringLiteral("Message"));
    QCOMPARE(fonts, QStringList {FontName(form.font())});
}

void ToolkitTest::labelDrawsLiteralCharacters_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QString>("shown");
    // The index counts characters of the shown text and not of the caption: "a&b" is shown as "ab"
    // with its second character, index 1, underlined. -1 stands for no underline, in which case
    // the drawing must match the plain one pixel for pixel.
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
    QTest::newRow("Cyrillic mnemonic")
            << QByteArray("\xC8&\xE3\xF0\xEE\xEA") << QStringLiteral("Игрок") << 1;
}

// The label covers what lies below it with the window's background and draws
// exactly the literal shown characters; a mnemonic adds only an underline below
// the baseline under its own character.
void ToolkitTest::labelDrawsLiteralCharacters()
{
    QFETCH(QByteArray, caption);
    QFETCH(QString, shown);
    QFETCH(int, underlined);
    LabelStage stage;
    // The width of 1 is a value the label cannot keep: with Sizing::ToText it has to come from the
    // text even for the first caption.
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
    QVERIFY(!differing.isEmpty());
    // The underline may reach one pixel beyond its character on either side. For "ab" with index 1
    // the range runs from the width of "a" less one to the width of "ab" plus one. The text is
    // aligned to the top, so rows from ascent() down are those below the baseline, and a
    // difference anywhere else means that the glyphs themselves differ.
    const int left = metrics.horizontalAdvance(shown.left(underlined)) - 1;
    const int right = metrics.horizontalAdvance(shown.left(underlined + 1)) + 1;
    for (const QPoint &pixel : differing) {
        QVERIFY2(pixel.y() >= metrics.ascent() && pixel.x() >= left && pixel.x() <= right,
                 qPrintable(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y())));
    }
}

void ToolkitTest::labelSizedToTextFollowsIt()
{
    LabelStage stage;
    // The given width of 200 is far more than "W" needs, so the label must be able to shrink as
    // well as grow.
    toolkit::Label &label = stage.Add(QRect(5, 5, 200, 20), Sizing::ToText, "W");
    const int narrow = label.width();
    label.SetCaption("WWWW");
    QVERIFY(label.width() > narrow);
    QCOMPARE(label.width(), PlainWidth(label, QStringLiteral("WWWW")));
    label.SetCaption("W");
    QCOMPARE(label.width(), narrow);

    label.SetCaption("Score");
    const int plain = label.width();
    // Bold glyphs are wider, so the width has to be worked out again when the weight changes and
    // not only when the caption does. The height stays as given throughout.
    label.SetBold(true);
    QVERIFY(label.font().bold());
    QVERIFY(label.width() > plain);
    QCOMPARE(label.width(), PlainWidth(label, QStringLiteral("Score")));
    QCOMPARE(label.height(), 20);
}

void ToolkitTest::labelOfFixedWidthCutsTheText()
{
    const QByteArray caption = "WWWWWWWWWW";
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 25, 20), Sizing::Fixed, "W");
    label.SetCaption(caption);
    QCOMPARE(label.size(), QSize(25, 20));
    const int fullWidth = PlainWidth(label, QString::fromLatin1(caption));
    // Makes sure that the text really is too wide; if it fitted into 25 pixels, the comparison
    // below would say nothing about cutting.
    QVERIFY(fullWidth > 25);
    // The reference is drawn at full width and then cropped, so the label must show the beginning
    // of the text cut off at its edge, without an ellipsis, wrapping or a shift.
    const QImage full = PlainRendering(label, QString::fromLatin1(caption), QSize(fullWidth, 20));
    QCOMPARE(stage.Shot(label), full.copy(0, 0, 25, 20));
}

void ToolkitTest::labelUnchangedCaptionDrawsNothing_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::newRow("text") << QByteArray("Score: 160");
    QTest::newRow("empty") << QByteArray();
}

void ToolkitTest::labelUnchangedCaptionDrawsNothing()
{
    QFETCH(QByteArray, caption);
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 100, 20), Sizing::Fixed, caption);
    stage.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.host));
    // Works off the paints caused by showing the window, so that the counter created next starts
    // from a window at rest.
    QCoreApplication::processEvents();
    const EventCounter paints(&label, QEvent::Paint);

    label.SetCaption(caption);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);

    // Shows that the counter does see the label's paints; without this a label that never repaints
    // would pass the check above.
    label.SetCaption(caption + "!");
    QCoreApplication::processEvents();
    QVERIFY(paints.count > 0);
}

void ToolkitTest::labelIsNamedByTheTextItShows_data()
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
    QTest::newRow("emptied") << QByteArray("5") << QStringLiteral("5") << QByteArray() << QString();
}

// What a screen reader reads is what the label shows, from its first caption on
// and after each change, not its parent's title.
void ToolkitTest::labelIsNamedByTheTextItShows()
{
    QFETCH(QByteArray, first);
    QFETCH(QString, firstName);
    QFETCH(QByteArray, second);
    QFETCH(QString, secondName);
    LabelStage stage;
    toolkit::Label &label = stage.Add(QRect(5, 5, 100, 20), Sizing::ToText, first);
    // The same interface is asked again after the caption has changed, so the name has to be read
    // from the label's current state and not fixed when the interface was first obtained.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), firstName);
    label.SetCaption(second);
    QCOMPARE(accessible->text(QAccessible::Name), secondName);
    QCOMPARE(accessible->text(QAccessible::Name), label.ShownText());
}

void ToolkitTest::pictureKeyedOnBottomLeftColour_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("transparent") << true;
    QTest::newRow("opaque") << false;
}

void ToolkitTest::pictureKeyedOnBottomLeftColour()
{
    QFETCH(bool, transparent);
    const QImage image = KeyedImage();
    QWidget parent;
    parent.resize(10, 10);
    PaintBackground(parent, kParentColour);
    toolkit::PictureControl control(&parent, QStringLiteral("picture"), QRect(3, 2, 1, 1));
    control.SetTransparent(transparent);
    control.SetPicture(toolkit::Picture::FromImages(image));

    // The expectation starts as bare background and takes over the image at the control's corner
    // (3, 2). In the transparent row the three white pixels (0,3), (1,1) and (3,0) are left out
    // and show the parent at (3,5), (4,3) and (6,2); in the opaque row they are drawn white. The
    // near-white pixel is drawn in both.
    QImage expected = Filled(parent.size(), kParentColour);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb own = image.pixel(x, y);
            if (!transparent || own != kWhite)
                expected.setPixel(3 + x, 2 + y, own);
        }
    }
    QCOMPARE(Grabbed(parent), expected);
}

void ToolkitTest::pictureTakesItsSizeAndEmptyDrawsNothing()
{
    // A file that cannot be read gives an empty picture and raises no error.
    QVERIFY(toolkit::Picture::FromFiles(QStringLiteral("/nonexistent/picture.png"), QString())
                    .IsEmpty());
    QWidget parent;
    parent.resize(20, 20);
    PaintBackground(parent, kParentColour);
    toolkit::PictureControl control(&parent, QStringLiteral("picture"), QRect(2, 2, 9, 7));
    const QImage background = Filled(parent.size(), kParentColour);
    QCOMPARE(Grabbed(parent), background);

    control.SetPicture(toolkit::Picture::FromImages(KeyedImage()));
    QCOMPARE(control.size(), QSize(4, 4));
    QVERIFY(Grabbed(parent) != background);

    // An empty picture has no size to take over, so the control keeps the 4x4 of the one before
    // and merely stops drawing.
    control.SetPicture(toolkit::Picture());
    QVERIFY(control.ShownPicture().IsEmpty());
    QCOMPARE(control.size(), QSize(4, 4));
    QCOMPARE(Grabbed(parent), background);
}

void ToolkitTest::pictureSharedByTwoControls()
{
    QWidget parent;
    parent.resize(20, 20);
    toolkit::PictureControl first(&parent, QStringLiteral("first"), QRect(0, 0, 4, 4));
    toolkit::PictureControl second(&parent, QStringLiteral("second"), QRect(8, 0, 4, 4));
    toolkit::Picture picture = toolkit::Picture::FromImages(KeyedImage());
    const toolkit::Picture copy = picture;
    first.SetPicture(picture);
    second.SetPicture(copy);
    QVERIFY(first.ShownPicture() == second.ShownPicture());

    // Taking the picture from one control and emptying the variable it was set from must leave the
    // other control's picture as it was.
    first.SetPicture(toolkit::Picture());
    picture = toolkit::Picture();
    QVERIFY(!second.ShownPicture().IsEmpty());
    QCOMPARE(Grabbed(second), KeyedImage());
}

void ToolkitTest::pictureFitsPixelRatio_data()
{
    QTest::addColumn<bool>("fromFiles");
    QTest::addColumn<bool>("dense");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    // Both ways of making a picture must choose the same image. At ratio 2 with a twice-size image
    // 8x8 pixels are served; without one the 4x4 image is.
    for (const bool fromFiles : {false, true}) {
        const char *source = fromFiles ? "files" : "images";
        QTest::addRow("%s, normal screen", source) << fromFiles << true << qreal(1) << QSize(4, 4);
        QTest::addRow("%s, dense screen", source) << fromFiles << true << qreal(2) << QSize(8, 8);
        QTest::addRow("%s, dense screen, no dense image", source)
                << fromFiles << false << qreal(2) << QSize(4, 4);
    }
}

// A twice-size image serves dense screens, at the picture's own size and keyed on
// its own bottom-left pixel.
void ToolkitTest::pictureFitsPixelRatio()
{
    QFETCH(bool, fromFiles);
    QFETCH(bool, dense);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QImage image2x(8, 8, QImage::Format_RGB32);
    image2x.fill(qRgb(10, 20, 30));
    // The dense image gets a key of its own, black, which differs from the white one of the small
    // image. Using the key of one image on the other would leave these pixels opaque.
    image2x.setPixel(0, 7, qRgb(0, 0, 0));
    image2x.setPixel(5, 1, qRgb(0, 0, 0));
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    const QString path2x = folder.filePath("picture@2x.png");
    // Without a dense image the second path is still handed to FromFiles but names no file, so
    // that case has to work like a single image.
    QVERIFY(KeyedImage().save(path) && (!dense || image2x.save(path2x)));
    const auto picture = fromFiles
            ? toolkit::Picture::FromFiles(path, path2x)
            : toolkit::Picture::FromImages(KeyedImage(), dense ? image2x : QImage());
    QCOMPARE(picture.Size(), QSize(4, 4));
    for (bool transparent : {false, true}) {
        const QPixmap &pixmap = picture.Pixmap(ratio, transparent);
        QCOMPARE(pixmap.size(), pixels);
        // The size in layout units is the same for each row: 8 pixels at a device pixel ratio of 2
        // are 4 units. This is what keeps a control's size independent of the screen.
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(4, 4));
    }
    const QImage keyed = picture.Pixmap(ratio, true).toImage();
    const QImage source = pixels.width() == 8 ? image2x : KeyedImage();
    for (int y = 0; y < keyed.height(); ++y) {
        for (int x = 0; x < keyed.width(); ++x) {
            // Each pixel is compared with the bottom-left one of the image that was chosen. Alpha
            // must be exactly 0 or 255, so nothing is blended when the drawing is served unscaled.
            const bool key = source.pixel(x, y) == source.pixel(0, source.height() - 1);
            QCOMPARE(qAlpha(keyed.pixel(x, y)), key ? 0 : 255);
        }
    }
}

void ToolkitTest::pictureScalesTheDenseDrawingToFractionalRatios_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    // The number of pixels is the picture's own side of 4 times the ratio: 4 x 1.25 = 5.
    QTest::newRow("1.25") << qreal(1.25) << QSize(5, 5);
    QTest::newRow("1.5") << qreal(1.5) << QSize(6, 6);
    QTest::newRow("1.75") << qreal(1.75) << QSize(7, 7);
}

// Between ratios 1 and 2 the twice-size drawing is scaled down smoothly: a dark
// column of it comes out in shades, not as whole pixels, and the keyed corner
// blends into transparency without a fringe of the key colour.
void ToolkitTest::pictureScalesTheDenseDrawingToFractionalRatios()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    constexpr QRgb kBlue = qRgb(0, 0, 200);
    QImage image2x(8, 8, QImage::Format_RGB32);
    image2x.fill(kBlue);
    // One dark column in an 8-pixel row cannot fall on whole pixels when the row is reduced to 5,
    // 6 or 7. Smooth scaling spreads it over neighbours as values between 0 and 200, while picking
    // the nearest pixel would give only 0 or 200.
    for (int y = 0; y < 8; ++y)
        image2x.setPixel(4, y, qRgb(0, 0, 0));
    image2x.setPixel(0, 7, kWhite);
    const auto picture = toolkit::Picture::FromImages(KeyedImage(), image2x);

    const QPixmap &opaque = picture.Pixmap(ratio, false);
    QCOMPARE(opaque.size(), pixels);
    QCOMPARE(opaque.devicePixelRatio(), ratio);
    const QImage shown = opaque.toImage().convertToFormat(QImage::Format_RGB32);
    // This pixel tells which image was scaled: the small one has (0, 0, 100) here. The check for
    // red in the loop does the same for the rest of the row, where red rises by 40 with each pixel
    // of the small image.
    QCOMPARE(shown.pixel(0, 0), kBlue);
    bool shaded = false;
    for (int x = 0; x < shown.width(); ++x) {
        const int blue = qBlue(shown.pixel(x, 0));
        QCOMPARE(qRed(shown.pixel(x, 0)), 0);
        shaded |= blue > 0 && blue < 200;
    }
    QVERIFY2(shaded, "the dark column is drawn in whole pixels");

    // ARGB32 keeps colour and alpha apart. In a premultiplied format the red of a half transparent
    // pixel would be scaled down by its alpha, and a fringe would be harder to see.
    const QImage keyed =
            picture.Pixmap(ratio, true).toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb corner = keyed.pixel(0, keyed.height() - 1);
    QVERIFY(qAlpha(corner) < 255);
    // The key is white and the drawing around it has no red, so any red in the corner would come
    // from the key colour mixed in while scaling. The key therefore has to be made transparent
    // before the image is reduced, not after.
    QCOMPARE(qRed(corner), 0);
    QCOMPARE(qAlpha(keyed.pixel(keyed.width() - 1, 0)), 255);
}

// Moves and the release after a left press go to the pressed control wherever the
// pointer is, in its own coordinates; the other control gets nothing.
void ToolkitTest::pressCapturesMouseUntilRelease()
{
    TwoControls controls;
    controls.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&controls.window));

    // The press at (20, 25) is (10, 15) for the control at (10, 10). Next the pointer goes over
    // the second control, which is (60, 15) for the first, and then out of the window to (-6, -4),
    // which is (-16, -14). Coordinates thus become negative or exceed the control's size, and they
    // are not clipped.
    QTest::mousePress(controls.Handle(), Qt::LeftButton, {}, kOnFirst);
    QTest::mouseMove(controls.Handle(), QPoint(70, 25));
    QTest::mouseMove(controls.Handle(), QPoint(-6, -4));
    QTest::mouseRelease(controls.Handle(), Qt::LeftButton, {}, QPoint(-6, -4));
    QCOMPARE(controls.log,
             (QStringList {
                     QStringLiteral("first down 1 10,15"),
                     QStringLiteral("first move 60,15"),
                     QStringLiteral("first move -16,-14"),
                     QStringLiteral("first up 1 -16,-14"),
             }));
}

// Qt reports the second press of a quick pair as a double-click, as Windows
// does; a ball pressed twice in quick succession is lifted the second time too.
void ToolkitTest::doubleClickRaisesAPressForEachPress()
{
    TwoControls controls;
    controls.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&controls.window));

    QTest::mouseDClick(controls.Handle(), Qt::LeftButton, {}, kOnFirst);
    QTest::mouseRelease(controls.Handle(), Qt::LeftButton, {}, kOnFirst);
    // Each press has a release of its own in the log, so a handler that lifts on down and drops on
    // up never sees two downs in a row.
    QCOMPARE(controls.log,
             (QStringList {
                     QStringLiteral("first down 1 10,15"),
                     QStringLiteral("first up 1 10,15"),
                     QStringLiteral("first down 1 10,15"),
                     QStringLiteral("first up 1 10,15"),
             }));
}

void ToolkitTest::cancelledCaptureReleasesAtOnce_data()
{
    QTest::addColumn<Canceller>("canceller");
    QTest::newRow("window-modal dialog opened") << Canceller::ModalOpen;
    QTest::newRow("application-modal dialog run") << Canceller::ModalExec;
    QTest::newRow("window deactivated") << Canceller::Deactivation;
    QTest::newRow("control hidden") << Canceller::Hiding;
}

// A capture cancelled while the button is held raises the release at (-1, -1)
// once, before anything else happens; the real release later raises nothing.
void ToolkitTest::cancelledCaptureReleasesAtOnce()
{
    QFETCH(Canceller, canceller);
    TwoControls controls;
    QWidget other;
    other.resize(50, 50);
    controls.window.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&controls.window));
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QCoreApplication::processEvents();
    // Sets the active window from within Qt, so the row that deactivates it starts from a known
    // state whatever the order in which the two windows appeared. The counter is created
    // afterwards and sees only later changes.
    QApplication::setActiveWindow(&controls.window);
    QCOMPARE(QApplication::activeWindow(), &controls.window);
    const EventCounter deactivations(&controls.window, QEvent::WindowDeactivate);

    QTest::mousePress(controls.Handle(), Qt::LeftButton, {}, kOnFirst);
    QStringList atOnce;
    switch (canceller) {
    // open() returns without running an event loop, so the log copied right after it holds a
    // release only if blocking the window raised it. The copy is made before reject(), which might
    // otherwise get the credit.
    case Canceller::ModalOpen: {
        QDialog dialog(&controls.window);
        dialog.open();
        atOnce = controls.log;
        dialog.reject();
        break;
    }
    case Canceller::ModalExec: {
        QDialog dialog;
        // exec() blocks, so the log is copied from a timer that fires inside the dialog's loop.
        // This dialog has no parent and blocks the window by being application-modal.
        QTimer::singleShot(0, &dialog, [&] {
            atOnce = controls.log;
            dialog.reject();
        });
        dialog.exec();
        break;
    }
    case Canceller::Deactivation:
        QApplication::setActiveWindow(&other);
        // Proves that the window really lost its activation, so that a failure below can be put
        // down to the control and not to the setup.
        QCOMPARE(deactivations.count, 1);
        atOnce = controls.log;
        break;
    case Canceller::Hiding:
        controls.first.hide();
        atOnce = controls.log;
        break;
    }
    const QStringList cancelled {QStringLiteral("first down 1 10,15"),
                                 QStringLiteral("first up 1 -1,-1")};
    QCOMPARE(atOnce, cancelled);

    QCoreApplication::processEvents();
    // The button is still held as far as QtTest is concerned. Its release has to find no capture
    // left, or the log would gain a second "up".
    QTest::mouseRelease(controls.Handle(), Qt::LeftButton, {}, kOnFirst);
    QCOMPARE(controls.log, cancelled);
}

void ToolkitTest::inputQueryShowsItsBox()
{
    struct
    {
        QString name, title, prompt, text, selected;
        int maxLength = 0;
        bool okIsDefault = false;
    } seen;
    const Answer answer = AskWith(
            kPlayerNameCp1251,
            [&seen](const QueryBox &box) {
                // Read before Cancel is clicked, as the dialog and its parts may be used only
                // while the callback runs. The defaults of 0 and false would fail the checks if
                // the callback never came.
                seen = {box.dialog->objectName(), box.dialog->windowTitle(), box.prompt->text(),
                        box.field->text(),        box.field->selectedText(), box.field->maxLength(),
                        box.ok->isDefault()};
                box.cancel->click();
            },
            QStringLiteral("New record"), QStringLiteral("You are in the table. Your name:"));
    QVERIFY(answer.boxSeen);
    QVERIFY(!answer.leftOpen);
    QCOMPARE(seen.name, QStringLiteral("InputQuery"));
    QCOMPARE(seen.title, QStringLiteral("New record"));
    QCOMPARE(seen.prompt, QStringLiteral("You are in the table. Your name:"));
    QCOMPARE(seen.text, QStringLiteral("Игрок"));
    // The whole default text is selected when the box opens, so that typing replaces it;
    // inputQueryAnswers relies on this when it clears the field with one Backspace.
    QCOMPARE(seen.selected, QStringLiteral("Игрок"));
    QCOMPARE(seen.maxLength, 255);
    QVERIFY(seen.okIsDefault);
}

// A screen reader names the field after the prompt above it.
void ToolkitTest::inputQueryFieldIsNamedByItsPrompt()
{
    QString fieldName;
    QObject *buddy = nullptr;
    const Answer answer = AskWith(
            kPlayerNameCp1251,
            [&](const QueryBox &box) {
                // Setting the field as the prompt's buddy is how Qt links the two: the field's
                // accessible name is then taken from the prompt. Both are read while the box is
                // open, and only the address of the buddy is used afterwards.
                buddy = box.prompt->buddy();
                fieldName =
                        QAccessible::queryAccessibleInterface(box.field)->text(QAccessible::Name);
                box.cancel->click();
            },
            QStringLiteral("Игрок"), QStringLiteral("Введите ваше имя"));
    QVERIFY(answer.boxSeen);
    QVERIFY(buddy != nullptr);
    QCOMPARE(fieldName, QStringLiteral("Введите ваше имя"));
}

void ToolkitTest::inputQueryAnswers_data()
{
    QTest::addColumn<QByteArray>("defaultText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray player = "Player";
    const QByteArray withNoCharacter = "a\x98z";
    // In the typed column a null string means that the field is left as it is, while an empty but
    // non-null one, as in "field emptied", means that the default text is deleted.
    QTest::newRow("OK, default untouched")
            << kPlayerNameCp1251 << QString() << Closing::OkButton << kPlayerNameCp1251;
    // The expected literal is split because a hexadecimal escape runs on over all hex digits that
    // follow: the digit 1 written directly after \xB9 would become part of the escape.
    QTest::newRow("OK, edited text in Windows-1251")
            << player << QStringLiteral("Иван №1") << Closing::OkButton
            << QByteArray("\xC8\xE2\xE0\xED \xB9"
                          "1");
    QTest::newRow("OK, field emptied")
            << player << QStringLiteral("") << Closing::OkButton << QByteArray("");
    QTest::newRow("OK keeps surrounding spaces") << player << QStringLiteral("  Anna Berg ")
                                                 << Closing::OkButton << QByteArray("  Anna Berg ");
    QTest::newRow("Enter takes OK")
            << player << QStringLiteral("Anna") << Closing::EnterKey << QByteArray("Anna");
    QTest::newRow("Cancel") << player << QStringLiteral("Anna") << Closing::CancelButton << player;
    QTest::newRow("Esc") << player << QStringLiteral("Anna") << Closing::EscapeKey << player;
    QTest::newRow("box closed") << player << QStringLiteral("Anna") << Closing::CloseBox << player;
    // Byte 0x98 is no character of Windows-1251, yet the default text must come back unchanged
    // from both OK, where it goes through the field as Unicode, and Cancel, where the original
    // bytes are returned and what was typed is dropped.
    QTest::newRow("OK keeps byte 0x98")
            << withNoCharacter << QString() << Closing::OkButton << withNoCharacter;
    QTest::newRow("Cancel keeps byte 0x98") << withNoCharacter << QStringLiteral("Anna")
                                            << Closing::CancelButton << withNoCharacter;
}

void ToolkitTest::inputQueryAnswers()
{
    QFETCH(QByteArray, defaultText);
    QFETCH(QString, typed);
    QFETCH(Closing, closing);
    QFETCH(QByteArray, answer);
    const Answer asked = AskWith(defaultText, [&](const QueryBox &box) {
        if (!typed.isNull()) {
            // One Backspace empties the field because its whole text is selected at the start.
            // insert() is used for the new text so that letters outside the keyboard layout can be
            // entered.
            QTest::keyClick(box.field, Qt::Key_Backspace);
            box.field->insert(typed);
        }
        switch (closing) {
        case Closing::OkButton:
            box.ok->click();
            break;
        case Closing::EnterKey:
            QTest::keyClick(box.field, Qt::Key_Return);
            break;
        case Closing::CancelButton:
            box.cancel->click();
            break;
        case Closing::EscapeKey:
            QTest::keyClick(box.field, Qt::Key_Escape);
            break;
        case Closing::CloseBox:
            box.dialog->close();
            break;
        }
    });
    QVERIFY(asked.boxSeen);
    QVERIFY(!asked.leftOpen);
    QCOMPARE(asked.text, answer);
}

void ToolkitTest::inputQueryFieldTakesOneLine_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("defaultText");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("cursorAfter");
    // Carriage return, line feed and 0x1A are to be dropped wherever they stand, leaving "abcd".
    // The literal is split before the d, which is a hex digit and would otherwise extend the
    // escape.
    const QString breaks = QStringLiteral("a\rb\nc\x1A"
                                          "d");
    QTest::newRow("inserted") << Entry::Insert << QByteArray() << 0 << breaks
                              << QStringLiteral("abcd") << 4;
    // The cursor moves on by the characters that were kept and not by those entered: from 1 by two
    // letters to 3, although four characters came in.
    QTest::newRow("inserted inside") << Entry::Insert << QByteArray("XY") << 1
                                     << QStringLiteral("a\r\nb") << QStringLiteral("XabY") << 3;
    QTest::newRow("pasted") << Entry::Paste << QByteArray("XY") << 1 << breaks
                            << QStringLiteral("XabcdY") << 5;
    QTest::newRow("typed through an input method")
            << Entry::InputMethod << QByteArray("XY") << 1 << QStringLiteral("\x1Az\n")
            << QStringLiteral("XzY") << 2;
    QTest::newRow("paste cut at 255")
            << Entry::Paste << QByteArray() << 0 << QString(300, QLatin1Char('a'))
            << QString(255, QLatin1Char('a')) << 255;
}

void ToolkitTest::inputQueryFieldTakesOneLine()
{
    QFETCH(Entry, entry);
    QFETCH(QByteArray, defaultText);
    QFETCH(int, cursor);
    QFETCH(QString, entered);
    QFETCH(QString, field);
    QFETCH(int, cursorAfter);
    QString seenText;
    int seenCursor = -1;
    const Answer asked = AskWith(defaultText, [&](const QueryBox &box) {
        // Placing the cursor also removes the selection made when the box opened. Without it the
        // entered text would replace the default instead of going in at the cursor.
        box.field->setCursorPosition(cursor);
        switch (entry) {
        case Entry::Insert:
            box.field->insert(entered);
            break;
        case Entry::Paste:
            QGuiApplication::clipboard()->setText(entered);
            box.field->paste();
            break;
        // Text from an input method arrives as an event with a commit string and not as key
        // presses, so filtering by key alone would miss it.
        case Entry::InputMethod: {
            QInputMethodEvent event;
            event.setCommitString(entered);
            QCoreApplication::sendEvent(box.field, &event);
            break;
        }
        }
        // Text and cursor are recorded before OK, which ends the dialog. The answer is checked
        // against the filtered text as well, so the removed characters must not come back in it.
        seenText = box.field->text();
        seenCursor = box.field->cursorPosition();
        box.ok->click();
    });
    QVERIFY(asked.boxSeen);
    QVERIFY(!asked.leftOpen);
    QCOMPARE(seenText, field);
    QCOMPARE(seenCursor, cursorAfter);
    QCOMPARE(asked.text, toolkit::ToCp1251(field));
}

void ToolkitTest::pushButtonPressedByReturnEnterAndSpace_data()
{
    QTest::addColumn<int>("key");
    // Keys and modifiers travel as int, which the test data can hold without further registration,
    // and are turned back into Qt's types on use. Enter is the key of the number pad and comes
    // with KeypadModifier.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
}

// Outside a dialog a plain QPushButton ignores Return and Enter.
void ToolkitTest::pushButtonPressedByReturnEnterAndSpace()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    toolkit::Form host(QStringLiteral("host"), QStringLiteral("Host"), QPoint(0, 0), QSize(200, 60));
    auto *button = new toolkit::PushButton(QStringLiteral("Press"), &host);
    host.show();
    // Keyboard focus goes to a widget of the active window, so the window has to be active before
    // the button is given the focus.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    button->setFocus();
    int clicked = 0;
    connect(button, &QPushButton::clicked, this, [&clicked] { ++clicked; });
    // keyClick sends a press and a release, so it does not matter that a button answers Space on
    // the release. The extra press sent below is marked as a repeat and must leave the count
    // unchanged for every key.
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked, clicks);
    // Holding the key down presses the button once.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    QCoreApplication::sendEvent(button, &repeat);
    QCOMPARE(clicked, clicks);
}

void ToolkitTest::formShowHandlerRunsOnHiddenToVisible()
{
    toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                       QSize(100, 80));
    int shows = 0;
    form.OnShow = [&shows] { ++shows; };
    form.ShowForm();
    QVERIFY(form.isVisible());
    QCOMPARE(shows, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The form is visible already, so this call changes nothing from hidden to shown and the count
    // must stay at 1.
    form.ShowForm();
    QCoreApplication::processEvents();
    QCOMPARE(shows, 1);

    // The window system's show, as on restoring a minimised window, is no change
    // from hidden; sendEvent would clear the spontaneous mark.
    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    qApp->notify(&form, &restored);
    QCOMPARE(shows, 1);

    // The handler is tied to each change from hidden to visible and not to the first one only, so
    // after hiding it runs again.
    form.hide();
    form.ShowForm();
    QCOMPARE(shows, 2);
}

void ToolkitTest::formCloseHandler_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("handler raises an error") << true;
    QTest::newRow("handler succeeds") << false;
}

void ToolkitTest::formCloseHandler()
{
    QFETCH(bool, throws);
    toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                       QSize(100, 80));
    int closes = 0;
    // An error in the handler refuses the close: the message is shown, close() returns false and
    // the form stays visible. A handler that returns normally lets the form close. In both cases
    // the handler runs exactly once.
    form.OnClose = [&] {
        ++closes;
        if (throws)
            throw toolkit::Error(QStringLiteral("Not now"));
    };
    form.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    SeenBox seen;
    // The box appears inside close(), which does not return before the box is gone, so the
    // inspector has to be queued beforehand.
    if (throws)
        InspectErrorBox(seen);
    QCOMPARE(form.close(), !throws);
    QCOMPARE(closes, 1);
    QCOMPARE(form.isVisible(), throws);
    if (throws)
        VerifyErrorBox(seen, QStringLiteral("Not now."));
}

void ToolkitTest::handlerErrorsShowTheBox_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("mouse down") << Source::MouseDown;
    QTest::newRow("mouse move") << Source::MouseMove;
    QTest::newRow("mouse up") << Source::MouseUp;
    QTest::newRow("timer") << Source::Timer;
    QTest::newRow("form shown") << Source::Show;
}

// Every handler the toolkit raises runs through Dispatch: its error reaches the
// error box instead of Qt's event dispatch.
void ToolkitTest::handlerErrorsShowTheBox()
{
    QFETCH(Source, source);
    SeenBox seen;
    // The inspector is queued at the moment of the error and not at the start of the test. It
    // fires only once, and the event loop that waits for the window to be exposed would use it up
    // before there is any box.
    const auto raise = [&seen] {
        InspectErrorBox(seen);
        throw toolkit::Error(QStringLiteral("Handler failed"));
    };
    TwoControls controls;
    toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                       QSize(100, 80));
    toolkit::Timer timer(nullptr, QStringLiteral("timer"), 0, false);
    QEventLoop ticked;
    switch (source) {
    case Source::MouseDown:
        controls.first.OnMouseDown = [raise](auto &&...) { raise(); };
        break;
    case Source::MouseMove:
        controls.first.OnMouseMove = [raise](auto &&...) { raise(); };
        break;
    case Source::MouseUp:
        controls.first.OnMouseUp = [raise](auto &&...) { raise(); };
        break;
    case Source::Timer:
        timer.OnTimer = [&] {
            // The box runs an event loop of its own, in which a timer still enabled could tick
            // again and raise a second error. Stopping it and ending the outer loop must both come
            // before raise(), since nothing after the throw is run.
            timer.SetEnabled(false);
            ticked.quit();
            raise();
        };
        timer.SetEnabled(true);
        ticked.exec();
        break;
    case Source::Show:
        form.OnShow = raise;
        form.ShowForm();
        break;
    }
    // The three mouse sources share one sequence of press, move and release. Only the handler
    // under test is set, so the error comes from that one step. The move goes to (70, 25), over
    // the second control, and still reaches the first because the press captured the mouse.
    if (source != Source::Timer && source != Source::Show) {
        controls.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&controls.window));
        QTest::mousePress(controls.Handle(), Qt::LeftButton, {}, kOnFirst);
        QTest::mouseMove(controls.Handle(), QPoint(70, 25));
        QTest::mouseRelease(controls.Handle(), Qt::LeftButton, {}, QPoint(70, 25));
    }
    VerifyErrorBox(seen, QStringLiteral("Handler failed."));
}

// Generates a main that creates the QApplication the widgets need and then runs the tests. The
// class with Q_OBJECT is defined in a .cpp file, which is why the moc output is included below it.
QTEST_MAIN(ToolkitTest)

#include "tst_toolkit.moc"
