// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in an X server of its own, where the records file must survive
// what only a running program meets: a FIFO at its place while the program starts,
// a signal or the loss of the display after a record was entered, and two copies
// ending at the same moment.

#include "records_fixture.h"
#include "x11_display.h"

#include <QtTest>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

#include <sys/stat.h>

namespace {

constexpr QSize kMainClient(273, 177);
constexpr QSize kBoardClient(289, 317);
constexpr QRect kVeryEasyButton(0, 0, 89, 33);
constexpr int kConcurrentRounds = 50;
constexpr int kCloseAttempts = 3;
constexpr int kPromptWaitMs = 3000;

const QString kTitle = QStringLiteral("Kugelix");
const QString kPromptTitle = QString::fromUtf8("Игрок");
const QString kRecordsFile = QString::fromLatin1(kRecordsFileName);

using Entries = QList<QByteArray>;

// The hand-made table after a game of score 0 was entered under the offered name.
Entries WithEnteredRecord()
{
    Entries entries = kHandMadeEntries.mid(0, 16);
    entries << kPlayerNameCp1251 << "0"
            << "I"
            << "-5";
    return entries;
}

bool EndedWith(QProcess &program, int status)
{
    return program.waitForFinished(kX11TimeoutMs) && program.exitStatus() == QProcess::NormalExit
            && program.exitCode() == status;
}

} // namespace

class X11RecordsSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aFifoAtTheRecordsFileStillLetsTheProgramStart();
    void aSignalAfterARecordSavesIt_data();
    void aSignalAfterARecordSavesIt();
    void aLostDisplayAfterARecordSavesIt();
    void twoCopiesEndingAtOnceLeaveOneWholeTable();

private:
    QString RecordsPath() const { return folder_->filePath(kRecordsFile); }
    bool WriteRecords(const Entries &entries);
    QByteArray RecordsFile() const;
    QStringList FilesInFolder() const;
    Child StartProgram() const { return display_.StartProgram(binary_, folder_->path()); }
    QString EnterRecord(const Window &main);
    QString StartAndEnterRecord();

    QString binary_;
    QTemporaryDir scratch_;
    std::unique_ptr<QTemporaryDir> folder_;
    X11Display display_;
    Child program_;
};

bool X11RecordsSafetyTest::WriteRecords(const Entries &entries)
{
    QFile file(RecordsPath());
    const QByteArray bytes = FileOfEntries(entries);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray X11RecordsSafetyTest::RecordsFile() const
{
    return ReadFile(RecordsPath());
}

QStringList X11RecordsSafetyTest::FilesInFolder() const
{
    return QDir(folder_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
}

// A very easy game, closed at once and its score of 0 entered under the offered
// name. Says which step failed; empty when the record was entered.
QString X11RecordsSafetyTest::EnterRecord(const Window &main)
{
    if (!display_.Focus(main))
        return QStringLiteral("the main window does not take the focus");
    display_.Click(main.client.topLeft() + kVeryEasyButton.center());
    const QList<Window> boards = display_.WaitForWindows(kTitle, kBoardClient, 1);
    if (boards.isEmpty())
        return QStringLiteral("no board window");
    // On a busy machine the window manager now and then drops an Alt+F4 sent right
    // after the focus moved; a second one reaches the board or, should the first
    // have opened the prompt meanwhile, cancels it, which enters the same record.
    std::optional<Window> prompt;
    for (int attempt = 0; attempt < kCloseAttempts && !prompt; ++attempt) {
        if (!display_.Keys(boards.first(), QStringLiteral("alt+F4")))
            return QStringLiteral("the board window does not take the keyboard");
        prompt = display_.WaitForWindow(kPromptTitle, kPromptWaitMs);
    }
    if (!prompt)
        return QStringLiteral("no name prompt");
    if (!display_.Keys(*prompt, QStringLiteral("Return")))
        return QStringLiteral("the name prompt does not take the keyboard");
    if (!display_.WaitUntilGone(kPromptTitle))
        return QStringLiteral("the name prompt stays");
    if (!display_.WaitUntilGone(kTitle, kBoardClient))
        return QStringLiteral("the board window stays");
    return QString();
}

// The program started on the hand-made table, and a record entered. Says which
// step failed; empty when the record was entered.
QString X11RecordsSafetyTest::StartAndEnterRecord()
{
    if (!WriteRecords(kHandMadeEntries))
        return QStringLiteral("the records file cannot be written");
    program_ = StartProgram();
    const QList<Window> main = display_.WaitForWindows(kTitle, kMainClient, 1);
    if (main.size() != 1)
        return QStringLiteral("no main window");
    return EnterRecord(main.first());
}

void X11RecordsSafetyTest::initTestCase()
{
    binary_ = qEnvironmentVariable("KUGELIX_BINARY");
    QVERIFY2(QFileInfo(binary_).isExecutable(), "KUGELIX_BINARY names no program");
    QVERIFY(scratch_.isValid());
}

// Every test has an X server of its own: one of them kills it.
void X11RecordsSafetyTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY2(display_.Start(scratch_.path()), "Xvfb or openbox did not start");
}

void X11RecordsSafetyTest::cleanup()
{
    program_.reset();
    display_.Stop();
    folder_.reset();
}

// The start reports the FIFO in the error box instead of waiting for a writer;
// the closing then keeps the FIFO as the backup beside a new table.
void X11RecordsSafetyTest::aFifoAtTheRecordsFileStillLetsTheProgramStart()
{
    QCOMPARE(::mkfifo(QFile::encodeName(RecordsPath()).constData(), 0644), 0);
    program_ = StartProgram();
    const auto box = display_.WaitForWindow(kTitle);
    QVERIFY2(box, "no window: the start waits on the FIFO");
    QVERIFY2(box->dialog, "the first window is not the error box");
    QVERIFY(display_.Keys(*box, QStringLiteral("Return")));
    const QList<Window> main = display_.WaitForWindows(kTitle, kMainClient, 1);
    QVERIFY2(main.size() == 1, "no main window after the error box");

    QVERIFY(display_.Keys(main.first(), QStringLiteral("alt+F4")));
    QVERIFY2(EndedWith(*program_, 0), "the program did not end when its main window was closed");
    QCOMPARE(RecordsFile(), kDefaultRecordsFile);
    struct stat backup
    { };
    QCOMPARE(::lstat(QFile::encodeName(RecordsPath() + QStringLiteral(".bak")).constData(), &backup),
             0);
    QVERIFY(S_ISFIFO(backup.st_mode));
}

void X11RecordsSafetyTest::aSignalAfterARecordSavesIt_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void X11RecordsSafetyTest::aSignalAfterARecordSavesIt()
{
    QFETCH(int, signalNumber);
    const QString notEntered = StartAndEnterRecord();
    QVERIFY2(notEntered.isEmpty(), qPrintable(notEntered));

    QCOMPARE(::kill(pid_t(program_->processId()), signalNumber), 0);
    QVERIFY2(EndedWith(*program_, 0), "the program did not end well on the signal");
    QCOMPARE(RecordsFile(), FileOfEntries(WithEnteredRecord()));
    QCOMPARE(FilesInFolder(), QStringList {kRecordsFile});
}

// The toolkit ends the program when the X connection breaks; the table is saved first.
void X11RecordsSafetyTest::aLostDisplayAfterARecordSavesIt()
{
    const QString notEntered = StartAndEnterRecord();
    QVERIFY2(notEntered.isEmpty(), qPrintable(notEntered));

    display_.KillServer();
    QVERIFY2(program_->waitForFinished(kX11TimeoutMs), "the program outlived its display");
    QCOMPARE(RecordsFile(), FileOfEntries(WithEnteredRecord()));
    QCOMPARE(FilesInFolder(), QStringList {kRecordsFile});
}

// Both copies get SIGTERM at once, so that their saves overlap: each ends well, and
// the file is the table whole, with nothing beside it.
void X11RecordsSafetyTest::twoCopiesEndingAtOnceLeaveOneWholeTable()
{
    QVERIFY(WriteRecords(kHandMadeEntries));
    for (int round = 0; round < kConcurrentRounds; ++round) {
        const Child copies[2] = {StartProgram(), StartProgram()};
        QVERIFY2(display_.WaitForWindows(kTitle, kMainClient, 2).size() == 2,
                 qPrintable(
                         QStringLiteral("round %1: the two main windows are not shown").arg(round)));
        copies[0]->terminate();
        copies[1]->terminate();
        QVERIFY2(EndedWith(*copies[0], 0) && EndedWith(*copies[1], 0),
                 qPrintable(QStringLiteral("round %1: a copy did not end well").arg(round)));
        QCOMPARE(RecordsFile(), FileOfEntries(kHandMadeEntries));
        QCOMPARE(FilesInFolder(), QStringList {kRecordsFile});
        QVERIFY2(display_.WaitUntilGone(kTitle),
                 qPrintable(QStringLiteral("round %1: a window stays").arg(round)));
    }
}

QTEST_GUILESS_MAIN(X11RecordsSafetyTest)
#include "x11_records_safety.moc"
