// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit1.h"
#include "board/Unit2.h"
#include "toolkit/label.h"
#include "toolkit/palette.h"
#include "window_fixture.h"

#include <QHash>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include <algorithm>

// Both windows under a desktop that asks for high contrast: every text as drawn
// reads at 4.5:1 or more on its background, in the system's colours. A desktop of
// ordinary contrast keeps the windows' own colours.

namespace {

constexpr double kReadable = 4.5;

// A desktop's palette of one text colour on one face, as high-contrast themes give.
QPalette DesktopPalette(const QColor &text, const QColor &face)
{
    QPalette palette(face);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, text);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, face);
    return palette;
}

// The application's palette as the program sets it on this desktop, for as long
// as it lives.
class ProgramOnDesktop
{
public:
    explicit ProgramOnDesktop(const QPalette &desktop)
        : before_(QApplication::palette())
    {
        QApplication::setPalette(toolkit::WindowPalette(desktop, TForm1::NamesColour()));
    }
    ProgramOnDesktop(const ProgramOnDesktop &) = delete;
    ProgramOnDesktop &operator=(const ProgramOnDesktop &) = delete;
    ~ProgramOnDesktop() { QApplication::setPalette(before_); }

private:
    QPalette before_;
};

// A text as its window draws it, and the colour its control draws it in.
struct DrawnText
{
    QString name;
    QImage image;
    QColor colour;
};

// The Windows theme draws its buttons in its own colours, which under high
// contrast are the system's, whatever the palette a test sets; other styles draw
// them from the palette.
bool DrawsFromThePalette(const QWidget &control)
{
    return control.style()->name() != QLatin1String("windowsvista");
}

QImage Shot(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Every text of both windows: the labels, the buttons' captions and the records'
// title, each cut from its window's picture.
QList<DrawnText> TextsOf(Session &session)
{
    QList<DrawnText> texts;
    for (QWidget *window :
         {static_cast<QWidget *>(&session.form1), static_cast<QWidget *>(&session.form2)}) {
        const QImage shot = Shot(*window);
        const auto cut = [&](const QWidget &widget, const QRect &area) {
            return shot.copy(QRect(widget.mapTo(window, area.topLeft()), area.size()));
        };
        for (toolkit::Label *label : window->findChildren<toolkit::Label *>())
            texts.append({label->objectName(), cut(*label, label->rect()),
                          label->palette().color(QPalette::WindowText)});
        // Inside the frame, where the caption lies.
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (DrawsFromThePalette(*button))
                texts.append({button->objectName(),
                              cut(*button, button->rect().adjusted(3, 3, -3, -3)),
                              button->palette().color(QPalette::ButtonText)});
        }
    }
    const toolkit::GroupBox &box = *session.form1.GroupBox1;
    const QImage shot = Shot(session.form1);
    const QSize title = box.fontMetrics().size(Qt::TextSingleLine, box.title());
    texts.append({box.objectName(), shot.copy(QRect(box.mapTo(&session.form1, QPoint(8, 0)), title)),
                  box.palette().color(QPalette::WindowText)});
    return texts;
}

// The commonest colour of a text's picture: the background it is drawn on.
QColor Background(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    const auto commonest = std::max_element(counts.begin(), counts.end());
    return commonest == counts.end() ? QColor() : QColor(commonest.key());
}

// The colour of a text's picture that stands out most from its background: the
// text's own, where the text is drawn.
QColor Standout(const QImage &image, const QColor &background)
{
    QColor standout = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen(image.pixel(x, y));
            if (toolkit::ContrastRatio(seen, background)
                > toolkit::ContrastRatio(standout, background))
                standout = seen;
        }
    }
    return standout;
}

} // namespace

class HighContrastTest : public QObject
{
    Q_OBJECT

private slots:
    void highContrastPalettes_data();
    void highContrastPalettes();
    void everyTextReadsInTheSystemsColours_data();
    void everyTextReadsInTheSystemsColours();
    void ordinaryContrastKeepsTheWindowsColours_data();
    void ordinaryContrastKeepsTheWindowsColours();
};

void HighContrastTest::highContrastPalettes_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::addColumn<bool>("highContrast");
    QTest::newRow("white on black") << DesktopPalette(Qt::white, Qt::black) << true;
    QTest::newRow("black on white") << DesktopPalette(Qt::black, Qt::white) << true;
    QTest::newRow("yellow on black") << DesktopPalette(Qt::yellow, Qt::black) << true;
    QTest::newRow("light grey") << DesktopPalette(Qt::black, QColor(239, 239, 239)) << false;
    QTest::newRow("near white") << DesktopPalette(Qt::black, QColor(246, 245, 244)) << false;
    QTest::newRow("classic") << DesktopPalette(Qt::black, QColor(212, 208, 200)) << false;
    QTest::newRow("dark") << DesktopPalette(QColor(252, 252, 252), QColor(49, 54, 59)) << false;
    QTest::newRow("green on black") << DesktopPalette(QColor(0, 200, 0), Qt::black) << false;
    QPalette whiteButtonsOnly = DesktopPalette(Qt::black, Qt::white);
    whiteButtonsOnly.setColor(QPalette::Window, QColor(239, 239, 239));
    QTest::newRow("white buttons on a grey window") << whiteButtonsOnly << false;
}

// A high-contrast palette is told by its texts on both faces; the faces of ordinary
// themes, light or dark, are not one.
void HighContrastTest::highContrastPalettes()
{
    QFETCH(QPalette, desktop);
    QFETCH(bool, highContrast);
    QCOMPARE(toolkit::IsHighContrastPalette(desktop), highContrast);
    QCOMPARE(toolkit::WindowPalette(desktop, TForm1::NamesColour()) == desktop,
             highContrast || toolkit::ReadablePalette(desktop, TForm1::NamesColour()) == desktop);
}

void HighContrastTest::everyTextReadsInTheSystemsColours_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("face");
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("yellow on black") << QColor(Qt::yellow) << QColor(Qt::black);
}

// Each control draws its text in the system's text colour, and the text as drawn
// reads on its background at 4.5:1 or more (smoothed strokes of small text fall
// short of their full colour); a label's background is the system's face itself.
void HighContrastTest::everyTextReadsInTheSystemsColours()
{
    QFETCH(QColor, text);
    QFETCH(QColor, face);
    const ProgramOnDesktop program(DesktopPalette(text, face));
    Session session;
    const QList<DrawnText> texts = TextsOf(session);
    // The names, the scores, the board's four labels and the records' title at least.
    QVERIFY(texts.size() >= 2 * kRanks + 4 + 1);
    for (const DrawnText &drawn : texts) {
        const QColor background = Background(drawn.image);
        const double contrast =
                toolkit::ContrastRatio(Standout(drawn.image, background), background);
        QVERIFY2(drawn.colour == text && contrast >= kReadable,
                 qPrintable(QStringLiteral("%1: %2 at %3:1")
                                    .arg(drawn.name, drawn.colour.name())
                                    .arg(contrast)));
    }
    for (const DrawnText &drawn : texts) {
        if (!drawn.name.startsWith(QLatin1String("Button")))
            QCOMPARE(Background(drawn.image), face);
    }
}

void HighContrastTest::ordinaryContrastKeepsTheWindowsColours_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::newRow("light grey") << DesktopPalette(Qt::black, QColor(239, 239, 239));
    QTest::newRow("near white") << DesktopPalette(Qt::black, QColor(246, 245, 244));
    QTest::newRow("dark") << DesktopPalette(QColor(252, 252, 252), QColor(49, 54, 59));
}

// The names' navy, the first and seventh ranks' green and white scores and the
// board's green score stay, whatever the face they are shown on.
void HighContrastTest::ordinaryContrastKeepsTheWindowsColours()
{
    QFETCH(QPalette, desktop);
    const ProgramOnDesktop program(desktop);
    Session session;
    const auto colourOf = [](const QWidget &window, const char *name) {
        return window.findChild<toolkit::Label *>(QLatin1String(name))
                ->palette()
                .color(QPalette::WindowText);
    };
    QCOMPARE(colourOf(session.form1, "n1"), QColor(0, 0, 128));
    QCOMPARE(colourOf(session.form1, "s1"), QColor(0, 255, 0));
    QCOMPARE(colourOf(session.form1, "s7"), QColor(255, 255, 255));
    QCOMPARE(colourOf(session.form2, "score"), QColor(0, 128, 0));
}

KUGELIX_TEST_MAIN(HighContrastTest)
#include "tst_high_contrast.moc"
