#include "app/Unit1.h"
#include "app/records_file.h"
#include "board/Unit2.h"
#include "game_fixture.h"
#include "toolkit/form.h"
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

#include <optional>

// The main window: its layout and default table, the load of the records file at
// start-up, the difficulty buttons, and the save that ends the program.

namespace {

const QByteArrayList kDefaultScores = {"160", "80", "40", "20", "10", "5", "0", "0", "0", "0"};
const QByteArray kDefaultFile = "???\r\n160\r\n???\r\n80\r\n???\r\n40\r\n???\r\n20\r\n???\r\n10\r\n"
                                "???\r\n5\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n";

// One run of the program from its start in an empty folder: the main window,
// shown, and the hidden board window.
struct Session
{
    explicit Session(const std::optional<RecordEntries> &records = std::nullopt)
        : folder(records ? std::optional<QByteArray>(SerializeRecords(*records)) : std::nullopt)
        , form2(form1.Records())
    {
        form1.SetBoardWindow(&form2);
        form1.show();
    }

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

    RecordEntries Table() const
    {
        RecordEntries entries;
        for (int k = 0; k < kRanks; ++k) {
            entries[2 * k] = form1.Records().names[k]->Caption();
            entries[2 * k + 1] = form1.Records().scores[k]->Caption();
        }
        return entries;
    }

    Folder folder;
    ModalAnswerer answerer;
    TForm1 form1;
    TForm2 form2;
};

RecordEntries DefaultTable()
{
    RecordEntries entries;
    for (int k = 0; k < kRanks; ++k) {
        entries[2 * k] = "???";
        entries[2 * k + 1] = kDefaultScores[k];
    }
    return entries;
}

QByteArray FileBytes()
{
    QFile file(QString::fromLatin1(kRecordsFileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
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
    void init();
    void windowAndGroupBox();
    void buttons_data();
    void buttons();
    void recordLabels_data();
    void recordLabels();
    void namesAreCutScoresWiden();
    void startsWithTheDefaultsWithoutAFile();
    void loadsAFileTheProgramWrote();
    void showsMarkupFromAFileAsPlainText();
    void aDifficultyButtonStartsAGameOnlyFromHidden();
    void returnOrEnterOnAFocusedDifficultyButtonStartsAGame_data();
    void returnOrEnterOnAFocusedDifficultyButtonStartsAGame();
    void screenReadersReadEveryLabelAsShown();
    // Last: a successful save ends the program, once per process.
    void closingSavesAndOnlyThenEndsTheProgram();
};

void MainWindowTest::init()
{
    Game() = GameState {};
}

void MainWindowTest::windowAndGroupBox()
{
    Session session;
    QCOMPARE(session.form1.windowTitle(), QStringLiteral("Kugelix"));
    QCOMPARE(session.form1.pos(), QPoint(192, 114));
    QCOMPARE(session.form1.size(), QSize(273, 177));
    QVERIFY(session.form2.isHidden());
    auto *groupBox = session.form1.findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    QVERIFY(groupBox);
    QCOMPARE(groupBox->geometry(), QRect(88, 0, 185, 177));
    QCOMPARE(groupBox->title(), Utf8("Рекорды"));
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
    Session session;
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
    Session session;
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
    Session session;
    toolkit::Label *name = session.NameLabel(1);
    toolkit::Label *score = session.ScoreLabel(1);
    const int scoreWidth = score->width();

    name->SetCaption("A name much wider than its label");
    score->SetCaption("1234567890");

    QCOMPARE(name->width(), 65);
    QVERIFY(score->width() > 3 * scoreWidth);
    QVERIFY(WidthFitsText(*score, QStringLiteral("1234567890")));
}

void MainWindowTest::startsWithTheDefaultsWithoutAFile()
{
    Session session;
    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("error Kugelix: File not found.")});
    QCOMPARE(session.Table(), DefaultTable());
    QCOMPARE(Game().PlayerName, QByteArray());
}

void MainWindowTest::loadsAFileTheProgramWrote()
{
    const RecordEntries saved = {"\xC0\xED\xED\xE0",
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
    Session session(saved);
    QCOMPARE(session.answerer.shown, QStringList());
    QCOMPARE(session.Table(), saved);
    QCOMPARE(session.NameLabel(1)->ShownText(), Utf8("Анна"));
    QCOMPARE(Game().PlayerName, QByteArray("\xC8\xE3\xF0\xEE\xEA"));
}

// Rich text would show only a bold "x" and an italic "9", far narrower.
void MainWindowTest::showsMarkupFromAFileAsPlainText()
{
    RecordEntries saved = DefaultTable();
    saved[0] = "<b>x</b>";
    saved[1] = "<i>9</i>";
    Session session(saved);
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

// Showing the hidden board window starts a game at the level; on a visible board
// window another button changes only the level.
void MainWindowTest::aDifficultyButtonStartsAGameOnlyFromHidden()
{
    Session session;
    const ScriptedRandom random({1, 2, 4, 6, 7, 0});
    random.Install(Game());
    session.form2.SetCell(3, 3, 8);
    session.form2.score->SetCaption("77");

    QTest::mouseClick(session.Button(3), Qt::LeftButton);

    QCOMPARE(Game().Level, std::uint8_t(2));
    QVERIFY(session.form2.isVisible());
    QCOMPARE(random.Ranges(), (std::vector<std::uint32_t> {8, 8, 6, 8, 8, 6}));
    QCOMPARE(RowsOf(Game().Board),
             (QStringList {"........", "........", ".5......", "........", "........", "........",
                           "........", "......1."}));
    QCOMPARE(Game().SpawnCount, std::uint8_t(2));
    QCOMPARE(Game().GameActive, std::uint8_t(1));
    QCOMPARE(session.form2.score->Caption(), QByteArray("0"));
    QVERIFY(session.form2.T->Enabled());

    session.form2.score->SetCaption("37");
    const BoardCells board = Game().Board;
    QTest::mouseClick(session.Button(5), Qt::LeftButton);

    QCOMPARE(Game().Level, std::uint8_t(4));
    QVERIFY(session.form2.isVisible());
    QCOMPARE(random.Ranges().size(), std::size_t(6));
    QCOMPARE(Game().Board, board);
    QCOMPARE(Game().SpawnCount, std::uint8_t(2));
    QCOMPARE(session.form2.score->Caption(), QByteArray("37"));
    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("error Kugelix: File not found.")});
}

void MainWindowTest::returnOrEnterOnAFocusedDifficultyButtonStartsAGame_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void MainWindowTest::returnOrEnterOnAFocusedDifficultyButtonStartsAGame()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Session session;
    session.form1.show();
    QVERIFY(QTest::qWaitForWindowActive(&session.form1));
    session.Button(4)->setFocus();
    QTest::keyClick(session.Button(4), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Game().Level, std::uint8_t(3));
    QVERIFY(session.form2.isVisible());
}

// Both windows are read as windows, and each of their labels as static text named
// by what it shows; the table's labels are not all named after their group box.
void MainWindowTest::screenReadersReadEveryLabelAsShown()
{
    Session session;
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
    Session session;
    QTest::mouseClick(session.Button(1), Qt::LeftButton);
    session.form2.score->SetCaption("50");
    QVERIFY(QDir().mkpath(QStringLiteral("%1/inside").arg(kRecordsFileName)));
    QVERIFY(!toolkit::Application::Terminated());

    QVERIFY(!session.form1.close());

    QCOMPARE(session.answerer.shown,
             (QStringList {QStringLiteral("error Kugelix: File not found."),
                           QStringLiteral("error Kugelix: I/O error 21.")}));
    QVERIFY(session.form1.isVisible());
    QVERIFY(!toolkit::Application::Terminated());
    QCOMPARE(session.Table(), DefaultTable());

    QVERIFY(QDir(QString::fromLatin1(kRecordsFileName)).removeRecursively());
    QVERIFY(session.form1.close());

    QCOMPARE(FileBytes(), kDefaultFile);
    QVERIFY(toolkit::Application::Terminated());
    QVERIFY(session.form2.isVisible());
    QVERIFY(session.form2.close());
    QCOMPARE(session.answerer.shown.size(), 2);
    QVERIFY(session.form2.isHidden());
    QCOMPARE(session.Table(), DefaultTable());
    QCOMPARE(FileBytes(), kDefaultFile);
}

int main(int argc, char *argv[])
{
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"));
    application.setAttribute(Qt::AA_Use96Dpi, true);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window.moc"
