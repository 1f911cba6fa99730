// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/error.h"
#include "toolkit/font.h"
#include "toolkit/form.h"
#include "toolkit/input_query.h"
#include "toolkit_fixture.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <stdexcept>

// The error box: its text, its look, and the handlers whose errors it shows.

namespace {

// The family and pixel size a font resolves to on this system.
QString FontName(const QFont &font)
{
    // QFontInfo gives the font the system matched, while a QFont only holds what was asked for.
    // Fonts requested in different ways, in points or in pixels, give equal strings if they
    // resolve alike.
    const QFontInfo info(font);
    return QStringLiteral("%1 %2 px").arg(info.family()).arg(info.pixelSize());
}

// The runs of rows that hold something other than the background: lines of text.
int InkBands(const QImage &image, QRgb background)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        // A band is counted on its first inked row, so neighbouring inked rows count once: blank,
        // ink, ink, blank, ink adds 0, 1, 0, 0, 1 and gives 2.
        bands += ink && !inBand;
        inBand = ink;
    }
    return bands;
}

} // namespace

// Each _data slot fills a table, and QtTest runs the slot of the same name once per row. A box
// blocks the call that opens it, so a test first registers what is to look at the box, then opens
// it, and compares after the call has returned. The callbacks copy values out for that reason, and
// because a failing QVERIFY inside a lambda would merely return from the lambda.
class ErrorBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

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
    void boxesBelongToTheirWindow_data();
    void boxesBelongToTheirWindow();
};

void ErrorBoxTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kugelix"));
}

void ErrorBoxTest::errorBoxText_data()
{
    // The rows fit one rule: a full stop is added if the last character's code is above that of
    // '.', 0x2E. So '/' (0x2F) and '1' (0x31) get one, while '-' (0x2D), '!' (0x21) and '.' itself
    // do not.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << QStringLiteral("File not found")
                            << QStringLiteral("File not found.");
    QTest::newRow("full stop") << QStringLiteral("x.") << QStringLiteral("x.");
    QTest::newRow("'!' sorts below '.'") << QStringLiteral("Hi!") << QStringLiteral("Hi!");
    QTest::newRow("'-' sorts below '.'") << QStringLiteral("a-") << QStringLiteral("a-");
    QTest::newRow("'/' sorts above '.'") << QStringLiteral("abc/") << QStringLiteral("abc/.");
    QTest::newRow("digit") << QStringLiteral("1") << QStringLiteral("1.");
    QTest::newRow("Cyrillic") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    // There is no last character to judge, and the result stays empty instead of becoming a lone
    // full stop.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("integer error") << QStringLiteral("'' is not a valid integer value")
                                   << QStringLiteral("'' is not a valid integer value.");
}

void ErrorBoxTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(toolkit::ErrorBoxText(message), text);
}

void ErrorBoxTest::dispatchShowsTheErrorBox_data()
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
    // toStdString encodes as UTF-8, so what() holds two bytes for each Cyrillic letter here.
    // Reading them as Latin-1 would garble the text and fail this row.
    QTest::newRow("standard exception in UTF-8")
            << true << QStringLiteral("нет места") << QStringLiteral("нет места.");
}

// An error ends the handler where it is raised, keeps what it did before, and is
// shown in the error box.
void ErrorBoxTest::dispatchShowsTheErrorBox()
{
    QFETCH(bool, standard);
    QFETCH(QString, message);
    QFETCH(QString, boxText);
    const auto fail = [&] {
        if (standard)
            throw std::runtime_error(message.toStdString());
        throw toolkit::Error(message);
    };
    QStringList done;
    SeenBox seen;
    // Has to come before Dispatch, since the box opens and closes while Dispatch is still running.
    InspectErrorBox(seen);
    const bool ok = toolkit::Dispatch(nullptr, [&] {
        done << QStringLiteral("before");
        fail();
        done << QStringLiteral("after");
    });
    // The return value tells a caller whether the handler reached its end; the list shows that the
    // throw skipped the last step.
    QVERIFY(!ok);
    QCOMPARE(done, QStringList {QStringLiteral("before")});
    VerifyErrorBox(seen, boxText);

    // After a failure the next handler runs as usual, and true is returned when nothing was
    // thrown.
    QVERIFY(toolkit::Dispatch(nullptr, [&] { done << QStringLiteral("clean"); }));
    QCOMPARE(done.last(), QStringLiteral("clean"));
}

void ErrorBoxTest::errorBoxWrapsWithinTheScreen_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("wholeMessageFits");
    QTest::newRow("short") << QStringLiteral("I/O error 21") << true;
    QTest::newRow("many words") << QStringLiteral("a few words of text ").repeated(60) << true;
    QTest::newRow("400 digits") << NotAnInteger(QString(400, QLatin1Char('9'))) << true;
    // 10 << 20 is 10,485,760 digits without a space to break at. With false the message is not
    // measured, textAdvance stays 0, fewestLines becomes 0, and the row tests the size of the box
    // alone.
    QTest::newRow("10 MB of digits") << NotAnInteger(QString(10 << 20, QLatin1Char('7'))) << false;
}

// A word wider than the screen once ran past the box's edge, cut off, and the box
// past the screen's edge.
void ErrorBoxTest::errorBoxWrapsWithinTheScreen()
{
    QFETCH(QString, message);
    QFETCH(bool, wholeMessageFits);
    QSize boxSize;
    QRect screen;
    QImage text;
    int textAdvance = 0;
    WhenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Leaves boxSize at its invalid default, which the first check after the call reports as a
        // missing box.
        if (!box)
            return;
        boxSize = box->size();
        screen = box->screen()->availableGeometry();
        // The icon is the visible label with a pixmap; the message's label has none. Its right
        // edge is where the search for text begins, or the icon would count as ink.
        int iconRight = 0;
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->pixmap().isNull())
                iconRight = label->geometry().right();
        }
        // The button's own position is relative to its direct parent, so its corner is mapped into
        // the box's coordinates.
        const int buttonsTop = box->button(QMessageBox::Ok)->mapTo(box, QPoint()).y();
        // Keeps what lies right of the icon and above the buttons. With iconRight 50 and a box 300
        // wide, the strip starts at 51 and is 249 wide.
        text = Grabbed(*box).copy(iconRight + 1, 0, box->width() - iconRight - 1, buttonsTop);
        if (wholeMessageFits)
            textAdvance = box->fontMetrics().horizontalAdvance(message);
        box->done(QDialog::Rejected);
    });
    toolkit::ShowErrorBox(message);

    QVERIFY2(!boxSize.isEmpty(), "no error box");
    QVERIFY2(boxSize.width() <= screen.width() && boxSize.height() <= screen.height(),
             qPrintable(QStringLiteral("box %1 by %2").arg(boxSize.width()).arg(boxSize.height())));
    // The strip's top right corner lies in the box's margin, so its colour serves as the
    // background.
    const int lines = InkBands(text, text.pixel(text.width() - 1, 0));
    // Division rounded up: an advance of 1000 in a strip 300 wide needs at least 1299 / 300 = 4
    // lines. The strip includes margins, so this is a lower bound; a message cut off at the edge
    // would show fewer bands.
    const int fewestLines = (textAdvance + text.width() - 1) / text.width();
    QVERIFY2(lines >= fewestLines,
             qPrintable(QStringLiteral("%1 lines shown, the message needs %2")
                                .arg(lines)
                                .arg(fewestLines)));
}

void ErrorBoxTest::windowFontIsLiberationSans_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold") << true;
}

// The captions keep their widths on every system: the windows' font is Liberation
// Sans in both its weights, the system's on Linux, the program's own on Windows.
void ErrorBoxTest::windowFontIsLiberationSans()
{
    QFETCH(bool, bold);
    QFont font = toolkit::WindowFont();
    font.setBold(bold);
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(info.pixelSize(), 11);
    QCOMPARE(info.bold(), bold);
    QFont other = font;
    other.setBold(!bold);
    // Both rows state that bold is wider: in the bold row the comparison must be true, in the
    // regular row false. If both weights drew equally wide, the bold row would fail.
    QCOMPARE(QFontMetrics(font).horizontalAdvance(QStringLiteral("Рекорды"))
                     > QFontMetrics(other).horizontalAdvance(QStringLiteral("Рекорды")),
             bold);
}

void ErrorBoxTest::boxesUseTheWindowFont_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::newRow("name prompt") << true;
    QTest::newRow("error box") << false;
}

// The windows' 11-pixel stand-in for the 8-point font, not the system's larger one.
void ErrorBoxTest::boxesUseTheWindowFont()
{
    QFETCH(bool, prompt);
    // Never shown; it only supplies the font the boxes are compared with.
    const toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                             QSize(100, 80));
    QStringList fonts;
    WhenModalOpens([&fonts](QWidget *modal) {
        if (!modal)
            return;
        fonts << FontName(modal->font());
        for (const QWidget *child : modal->findChildren<QWidget *>()) {
            if (child->isVisible())
                fonts << FontName(child->font());
        }
        // One entry is left only if the box and its visible children all resolve to the same font.
        // A box that never opened leaves the list empty, which fails the comparison too.
        fonts.removeDuplicates();
        qobject_cast<QDialog *>(modal)->done(QDialog::Rejected);
    });
    if (prompt)
        toolkit::InputQuery(nullptr, QStringLiteral("Caption"), QStringLiteral("Prompt"), "text",
                            [](const QByteArray &) {});
    else
        toolkit::ShowErrorBox(QStringLiteral("Message"));
    QCOMPARE(fonts, QStringList {FontName(form.font())});
}

void ErrorBoxTest::boxesBelongToTheirWindow_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("belongs");
    QTest::newRow("name prompt") << true << true << true;
    QTest::newRow("error box") << false << true << true;
    QTest::newRow("error box of a hidden window") << false << false << false;
}

// Raised by a control inside a window, the box is transient for that window, which
// is what X11's WM_TRANSIENT_FOR and Wayland's xdg_toplevel parent are made from.
void ErrorBoxTest::boxesBelongToTheirWindow()
{
    QFETCH(bool, prompt);
    QFETCH(bool, windowShown);
    toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                       QSize(100, 80));
    // The control is a child and not a window itself, so the box has to be tied to the window
    // around it. The form deletes it.
    auto *control = new QWidget(&form);
    if (windowShown)
        form.show();
    // For a hidden window the expected parent is null, which is also the starting value of parent.
    // Without this flag a box that never opened would pass that row.
    bool seen = false;
    QWindow *parent = nullptr;
    WhenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        seen = true;
        parent = dialog->windowHandle()->transientParent();
        dialog->done(QDialog::Rejected);
    });
    if (prompt)
        toolkit::InputQuery(control, QStringLiteral("Caption"), QStringLiteral("Prompt"), "text",
                            [](const QByteArray &) {});
    else
        toolkit::ShowErrorBox(QStringLiteral("Message"), control);
    QVERIFY(seen);
    QCOMPARE(parent, windowShown ? form.windowHandle() : nullptr);
}

QTEST_MAIN(ErrorBoxTest)

#include "tst_toolkit_error_box.moc"
