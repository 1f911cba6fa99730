// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit1.h"
#include "app/records_format.h"
#include "board/Unit2.h"
#include "game_fixture.h"
#include "records_platform.h"
#include "toolkit/form.h"
#include "toolkit/palette.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

// The main window: its layout and default table, the load of the records file at
// start-up, the difficulty buttons, and the save that ends the program.

namespace {

// The main window's run of the program, started from a records file or none.
struct MainWindowSession : Session
{
    explicit MainWindowSession(const std::optional<RecordsTable> &records = std::nullopt)
        : Session(records ? std::optional<QByteArray>(FileOfTable(*records)) : std::nullopt)
    { }

    // A records file of these bytes, or none.
    explicit MainWindowSession(const std::optional<QByteArray> &fileBytes)
        : Session(fileBytes)
    { }

    toolkit::Label *NameLabel(int rank) const
    {
        return form1.findChild<toolkit::Label *>(QStringLiteral("n%1").arg(rank));
    }
    toolkit::Label *ScoreLabel(int rank) const
    {
        return form1.findChild<toolkit::Label *>(QStringLiteral("s%1").arg(rank));
    }
    QPushButton *Button(int k) const
    {
        return form1.findChild<QPushButton *>(QStringLiteral("Button%1").arg(k));
    }
    QByteArrayList Entries() const { return EntriesOf(Table()); }
};

QByteArray FileBytes()
{
    return ReadFile(QString::fromLatin1(kRecordsFileName));
}

// One past the rightmost column where the widget drew something other than its background.
int InkRight(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    const QRgb background = widget.palette().color(QPalette::Window).rgb();
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background)
                return x + 1;
        }
    }
    return 0;
}

QImage GroupBoxImage(TForm1 &form1)
{
    return form1.grab(form1.GroupBox1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

QSet<QRgb> ColoursOf(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}

// Whether one of the colours is colour, each channel within a few levels: text
// smoothed by subpixels (Windows' font rendering) may tint even its fullest pixels.
bool HoldsColour(const QSet<QRgb> &colours, QRgb colour)
{
    constexpr int kLevels = 4;
    return std::any_of(colours.begin(), colours.end(), [colour](QRgb seen) {
        return std::abs(qRed(seen) - qRed(colour)) <= kLevels
                && std::abs(qGreen(seen) - qGreen(colour)) <= kLevels
                && std::abs(qBlue(seen) - qBlue(colour)) <= kLevels;
    });
}

// The rows, from the top, where column x is not the background.
QList<int> RowsDrawnIn(const QImage &image, int x, QRgb background)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != background)
            rows << y;
    }
    return rows;
}

QRect InkBounds(const QImage &image, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A label sized to its text: as wide as the text's advance, give or take the
// pixel that rounding its bounding box up may add.
bool WidthFitsText(const toolkit::Label &label, const QString &text)
{
    const int advance = label.fontMetrics().horizontalAdvance(text);
    return label.width() >= advance && label.width() <= advance + 1;
}

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void windowAndGroupBox();
    void recordLabelsShowNoBoxOnTheGroupBox();
    void groupBoxFrameRunsThroughItsTitleAboveRankOne();
    void buttons_data();
    void buttons();
    void recordLabels_data();
    void recordLabels();
    void namesAreCutScoresWiden();
    void aDarkDesktopLeavesTheTableReadable();
    void startsWithTheDefaultsWithoutAFile();
    void loadsAFileTheProgramWrote();
    void showsMarkupFromAFileAsPlainText();
    void theLargestFileLoadsAndPaints_data();
    void theLargestFileLoadsAndPaints();
    void anUnreadFileIsKeptBesideTheNewTable_data();
    void anUnreadFileIsKeptBesideTheNewTable();
    void aDifficultyButtonStartsAGameOnlyFromHidden();
    void returnOrEnterOnAFocusedDifficultyButtonStartsPlay_data();
    void returnOrEnterOnAFocusedDifficultyButtonStartsPlay();
    void screenReadersReadEveryLabelAsShown();
    // Last: a successful save ends the program, once per process.
    void closingSavesAndOnlyThenEndsTheProgram();
};

void MainWindowTest::windowAndGroupBox()
{
    MainWindowSession session;
    QCOMPARE(session.form1.windowTitle(), QStringLiteral("Kugelix"));
    QCOMPARE(session.form1.pos(), QPoint(192, 114));
    QCOMPARE(session.form1.size(), QSize(273, 177));
    QVERIFY(session.form2.isHidden());
    auto *groupBox = session.form1.findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    QVERIFY(groupBox);
    QCOMPARE(groupBox->geometry(), QRect(88, 0, 185, 177));
    QCOMPARE(groupBox->title(), Utf8("Рекорды"));
}

// Every label fills its rectangle with the window's colour, so the group box
// must be that colour inside; with the captions emptied nothing but the frame shows.
void MainWindowTest::recordLabelsShowNoBoxOnTheGroupBox()
{
    MainWindowSession session;
    for (int rank = 1; rank <= kRanks; ++rank) {
        session.NameLabel(rank)->SetCaption("");
        session.ScoreLabel(rank)->SetCaption("");
    }
    const QImage box = GroupBoxImage(session.form1);
    // Within the frame's two-pixel lines, from just above rank 1 down.
    const QImage inside = box.copy(3, 14, box.width() - 6, box.height() - 17);
    const QRgb window = session.form1.palette().color(QPalette::Window).rgb();
    QCOMPARE(ColoursOf(inside), QSet<QRgb> {window});
}

// The classic look: the frame's top line halves the title and stands clear above
// the first rank's labels at Top 16.
void MainWindowTest::groupBoxFrameRunsThroughItsTitleAboveRankOne()
{
    MainWindowSession session;
    const QImage box = GroupBoxImage(session.form1);
    const QRgb window = session.form1.palette().color(QPalette::Window).rgb();
    // Down to the bottom of rank 1, only the etched top line crosses these columns.
    const QImage top = box.copy(0, 0, box.width(), 29);
    const QList<int> lineRows = RowsDrawnIn(top, box.width() - 6, window);
    QVERIFY2(!lineRows.isEmpty(), "no top line of the frame");
    QVERIFY2(lineRows.last() < 16,
             qPrintable(QStringLiteral("frame line down to row %1").arg(lineRows.last())));
    QCOMPARE(RowsDrawnIn(top, 4, window), lineRows);
    const int topLine = lineRows.first();
    const int lineBottom = lineRows.last();

    const QRect title = InkBounds(box.copy(8, 0, 60, 16), window);
    QVERIFY2(title.top() < topLine && title.bottom() > lineBottom,
             qPrintable(QStringLiteral("title ink in rows %1 to %2, line at %3")
                                .arg(title.top())
                                .arg(title.bottom())
                                .arg(topLine)));
}

void MainWindowTest::buttons_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Button1") << 1 << QRect(0, 0, 89, 33) << Utf8("Очень легкая");
    QTest::newRow("Button2") << 2 << QRect(0, 32, 89, 41) << Utf8("Легкая");
    QTest::newRow("Button3") << 3 << QRect(0, 72, 89, 33) << Utf8("Нормальная");
    QTest::newRow("Button4") << 4 << QRect(0, 104, 89, 41) << Utf8("Сложная");
    QTest::newRow("Button5") << 5 << QRect(0, 144, 89, 33) << Utf8("Очень сложная");
}

void MainWindowTest::buttons()
{
    QFETCH(int, k);
    MainWindowSession session;
    QPushButton *button = session.Button(k);
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), &session.form1);
    QTEST(button->geometry(), "geometry");
    QTEST(button->text(), "caption");
}

void MainWindowTest::recordLabels_data()
{
    QTest::addColumn<int>("rank");
    QTest::addColumn<QColor>("scoreColour");

    const QColor colours[kRanks] = {{0, 255, 0},     {0, 128, 0}, {128, 128, 0},   {0, 128, 128},
                                    {128, 0, 0},     {255, 0, 0}, {255, 255, 255}, {192, 192, 192},
                                    {128, 128, 128}, {0, 0, 0}};
    for (int rank = 1; rank <= kRanks; ++rank)
        QTest::addRow("rank %d", rank) << rank << colours[rank - 1];
}

// The defaults of a start without a file.
void MainWindowTest::recordLabels()
{
    QFETCH(int, rank);
    QFETCH(QColor, scoreColour);
    MainWindowSession session;
    auto *groupBox = session.form1.findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    toolkit::Label *name = session.NameLabel(rank);
    toolkit::Label *score = session.ScoreLabel(rank);
    QVERIFY(name && score);

    QCOMPARE(name->parentWidget(), groupBox);
    QCOMPARE(name->geometry(), QRect(8, 16 * rank, 65, 13));
    QCOMPARE(name->Caption(), QByteArray("???"));
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QVERIFY(name->font().bold());

    QCOMPARE(score->parentWidget(), groupBox);
    QCOMPARE(score->pos(), QPoint(72, 16 * rank));
    QCOMPARE(score->height(), 13);
    QCOMPARE(score->Caption(), kDefaultScores[rank - 1]);
    QVERIFY(WidthFitsText(*score, QString::fromLatin1(kDefaultScores[rank - 1])));
    QCOMPARE(score->palette().color(QPalette::WindowText), scoreColour);
    QVERIFY(score->font().bold());
}

void MainWindowTest::namesAreCutScoresWiden()
{
    MainWindowSession session;
    toolkit::Label *name = session.NameLabel(1);
    toolkit::Label *score = session.ScoreLabel(1);
    const int scoreWidth = score->width();

    name->SetCaption("A name much wider than its label");
    score->SetCaption("1234567890");

    QCOMPARE(name->width(), 65);
    QVERIFY(score->width() > 3 * scoreWidth);
    QVERIFY(WidthFitsText(*score, QStringLiteral("1234567890")));
}

// On a dark desktop, each name and score label, as the window shows it, holds its
// text's colour on the window's background, and every name reads on it.
void MainWindowTest::aDarkDesktopLeavesTheTableReadable()
{
    const QPalette desktop = QApplication::palette();
    QApplication::setPalette(
            toolkit::ReadablePalette(QPalette(QColor(53, 53, 53)), TForm1::NamesColour()));
    MainWindowSession session;
    const QImage shot = session.form1.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QApplication::setPalette(desktop);

    const QColor background = session.form1.palette().color(QPalette::Window);
    QCOMPARE(background, QColor(212, 208, 200));
    for (int rank = 1; rank <= kRanks; ++rank) {
        for (toolkit::Label *label : {session.NameLabel(rank), session.ScoreLabel(rank)}) {
            const QColor text = label->palette().color(QPalette::WindowText);
            const QSet<QRgb> colours = ColoursOf(
                    shot.copy(QRect(label->mapTo(&session.form1, QPoint()), label->size())));
            QVERIFY2(HoldsColour(colours, text.rgb()) && colours.contains(background.rgb()),
                     qPrintable(label->objectName()));
        }
        QVERIFY(toolkit::ContrastRatio(
                        session.NameLabel(rank)->palette().color(QPalette::WindowText), background)
                >= 4.5);
    }
}

void MainWindowTest::startsWithTheDefaultsWithoutAFile()
{
    MainWindowSession session;
    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("error Kugelix: File not found.")});
    QCOMPARE(session.Entries(), EntriesOf(DefaultTable()));
    QCOMPARE(session.game.PlayerName, QByteArray());
}

void MainWindowTest::loadsAFileTheProgramWrote()
{
    const QByteArrayList entries = {"\xC0\xED\xED\xE0",
                                    "412",
                                    "Anna Berg",
                                    "377",
                                    "",
                                    "201",
                                    "Zoe",
                                    "150",
                                    "Max",
                                    "99",
                                    "Ida",
                                    "42",
                                    "Ole",
                                    "17",
                                    "Pia",
                                    "8",
                                    "Ulf",
                                    "3",
                                    "Eve",
                                    "0"};
    MainWindowSession session(TableOfEntries(entries));
    QCOMPARE(session.answerer.shown, QStringList());
    QCOMPARE(session.Entries(), entries);
    QCOMPARE(session.NameLabel(1)->ShownText(), Utf8("Анна"));
    QCOMPARE(session.game.PlayerName, kPlayerNameCp1251);
}

// Rich text would show only a bold "x" and an italic "9", far narrower.
void MainWindowTest::showsMarkupFromAFileAsPlainText()
{
    RecordsTable saved = DefaultTable();
    saved.names[0] = "<b>x</b>";
    saved.scores[0] = "<i>9</i>";
    MainWindowSession session(saved);
    toolkit::Label *name = session.NameLabel(1);
    toolkit::Label *score = session.ScoreLabel(1);

    QCOMPARE(name->ShownText(), QStringLiteral("<b>x</b>"));
    const QFontMetrics metrics = name->fontMetrics();
    const int inkRight = InkRight(*name);
    QVERIFY2(inkRight > metrics.horizontalAdvance(QStringLiteral("<b>x</b")),
             qPrintable(QString::number(inkRight)));
    QVERIFY2(inkRight <= metrics.horizontalAdvance(QStringLiteral("<b>x</b>")) + 1,
             qPrintable(QString::number(inkRight)));
    QCOMPARE(score->ShownText(), QStringLiteral("<i>9</i>"));
    QVERIFY(WidthFitsText(*score, QStringLiteral("<i>9</i>")));
}

void MainWindowTest::theLargestFileLoadsAndPaints_data()
{
    QTest::addColumn<char>("fill");
    QTest::newRow("letters") << 'W';
    QTest::newRow("NUL bytes") << '\0';
    QTest::newRow("tabs") << '\t';
    QTest::newRow("mnemonic prefixes") << '&';
    QTest::newRow("Cyrillic") << '\xC9';
}

// The largest table the load takes, twenty of the longest entries: all are shown,
// and the window paints them.
void MainWindowTest::theLargestFileLoadsAndPaints()
{
    QFETCH(char, fill);
    RecordsTable saved;
    const QByteArray text(kMaxEntrySize, fill);
    for (int index = 0; index < kRecordEntries; ++index)
        saved.Entry(index) = text;
    QVERIFY(FileOfTable(saved).size() <= kMaxRecordsFileSize);
    MainWindowSession session(saved);
    QCOMPARE(session.answerer.shown, QStringList());
    QCOMPARE(session.Entries(), EntriesOf(saved));

    const QImage window = session.form1.grab().toImage();
    QCOMPARE(window.size(), QSize(273, 177));
    QVERIFY(InkRight(*session.NameLabel(1)) > 0 || fill == '\0' || fill == '\t');
}

void MainWindowTest::anUnreadFileIsKeptBesideTheNewTable_data()
{
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("no file") << std::optional<QByteArray>() << "File not found.";
    QTest::newRow("a file too large")
            << std::optional<QByteArray>(QByteArray(kMaxRecordsFileSize + 1, 'x'))
            << kFileTooLargeMessage + QLatin1Char('.');
}

// After a load that failed on a file that is there, the save keeps that file as
// the backup; without a file there is none.
void MainWindowTest::anUnreadFileIsKeptBesideTheNewTable()
{
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QString, error);
    MainWindowSession session(file);
    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("error Kugelix: ") + error});
    QCOMPARE(session.Entries(), EntriesOf(DefaultTable()));

    session.form1.FormClose();

    QCOMPARE(FileBytes(), kDefaultRecordsFile);
    QFile backup(kRecordsFileName + QStringLiteral(".bak"));
    QCOMPARE(backup.open(QIODevice::ReadOnly), file.has_value());
    if (file)
        QCOMPARE(backup.readAll(), *file);
}

// Showing the hidden board window starts a game at the level; on a visible board
// window another button changes only the level.
void MainWindowTest::aDifficultyButtonStartsAGameOnlyFromHidden()
{
    MainWindowSession session;
    const ScriptedRandom random({1, 2, 4, 6, 7, 0});
    random.Install(session.game);
    session.form2.SetCell(3, 3, 8);
    session.form2.score->SetCaption("77");

    QTest::mouseClick(session.Button(3), Qt::LeftButton);

    QCOMPARE(session.game.Level, std::uint8_t(2));
    QVERIFY(session.form2.isVisible());
    QCOMPARE(random.Ranges(), (std::vector<std::uint32_t> {8, 8, 6, 8, 8, 6}));
    QCOMPARE(RowsOf(session.game.Board()),
             (QStringList {"........", "........", ".5......", "........", "........", "........",
                           "........", "......1."}));
    QCOMPARE(session.game.SpawnCount(), std::uint8_t(2));
    QCOMPARE(session.game.GameActive(), std::uint8_t(1));
    QCOMPARE(session.form2.score->Caption(), QByteArray("0"));
    QVERIFY(session.form2.T->Enabled());

    session.form2.score->SetCaption("37");
    const BoardCells board = session.game.Board();
    QTest::mouseClick(session.Button(5), Qt::LeftButton);

    QCOMPARE(session.game.Level, std::uint8_t(4));
    QVERIFY(session.form2.isVisible());
    QCOMPARE(random.Ranges().size(), std::size_t(6));
    QCOMPARE(session.game.Board(), board);
    QCOMPARE(session.game.SpawnCount(), std::uint8_t(2));
    QCOMPARE(session.form2.score->Caption(), QByteArray("37"));
    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("error Kugelix: File not found.")});
}

void MainWindowTest::returnOrEnterOnAFocusedDifficultyButtonStartsPlay_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void MainWindowTest::returnOrEnterOnAFocusedDifficultyButtonStartsPlay()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MainWindowSession session;
    session.form1.show();
    QVERIFY(QTest::qWaitForWindowActive(&session.form1));
    session.Button(4)->setFocus();
    QTest::keyClick(session.Button(4), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(session.game.Level, std::uint8_t(3));
    QVERIFY(session.form2.isVisible());
}

// Both windows are read as windows, and each of their labels as static text named
// by what it shows; the table's labels are not all named after their group box.
void MainWindowTest::screenReadersReadEveryLabelAsShown()
{
    MainWindowSession session;
    session.NameLabel(2)->SetCaption("A&&B");
    QList<std::pair<toolkit::Label *, QString>> expected = {
            {session.NameLabel(2), QStringLiteral("A&B")},
            {session.form2.score, QStringLiteral("0")},
            {session.form2.dop_, QStringLiteral("0")},
            {session.form2.Label1, Utf8("Ваш счет:")},
            {session.form2.Label2, Utf8("Бонус")},
    };
    for (int rank = 1; rank <= kRanks; ++rank) {
        if (rank != 2)
            expected.append({session.NameLabel(rank), QStringLiteral("???")});
        expected.append({session.ScoreLabel(rank), QString::fromLatin1(kDefaultScores[rank - 1])});
    }
    for (QWidget *form :
         {static_cast<QWidget *>(&session.form1), static_cast<QWidget *>(&session.form2)})
        QCOMPARE(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Window);
    for (const auto &[label, name] : expected) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }
}

// A records file that is a folder with something in it cannot be replaced, not
// even by root: the save fails, and the program goes on until a save succeeds.
// Then the open board window goes without its close handler.
void MainWindowTest::closingSavesAndOnlyThenEndsTheProgram()
{
    MainWindowSession session;
    QTest::mouseClick(session.Button(1), Qt::LeftButton);
    session.form2.score->SetCaption("50");
    QVERIFY(QDir().mkpath(QStringLiteral("%1/inside").arg(kRecordsFileName)));
    QVERIFY(!toolkit::Application::Terminated());

    QVERIFY(!session.form1.close());

    QCOMPARE(session.answerer.shown,
             (QStringList {QStringLiteral("error Kugelix: File not found."),
                           QStringLiteral("error Kugelix: %1.").arg(kSaveOverFolderMessage)}));
    QVERIFY(session.form1.isVisible());
    QVERIFY(!toolkit::Application::Terminated());
    QCOMPARE(session.Entries(), EntriesOf(DefaultTable()));

    QVERIFY(QDir(QString::fromLatin1(kRecordsFileName)).removeRecursively());
    QVERIFY(session.form1.close());

    QCOMPARE(FileBytes(), kDefaultRecordsFile);
    QVERIFY(toolkit::Application::Terminated());
    QVERIFY(session.form2.isVisible());
    QVERIFY(session.form2.close());
    QCOMPARE(session.answerer.shown.size(), 2);
    QVERIFY(session.form2.isHidden());
    QCOMPARE(session.Entries(), EntriesOf(DefaultTable()));
    QCOMPARE(FileBytes(), kDefaultRecordsFile);
}

KUGELIX_TEST_MAIN(MainWindowTest)

#include "tst_main_window.moc"
