// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in an X server of its own, where the records file must survive
// what only a running program meets: a FIFO at its place while the program starts,
// a signal or the loss of the display after a record was entered or while the name
// prompt is open, a signal while the start-up error box is open, and two copies
// ending at the same moment. The dialogs belong to the windows that opened them.

#include "records_fixture.h"
#include "x11_display.h"

#include <QtTest>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

constexpr QSize kMainClient(273, 177);
constexpr QSize kBoardClient(289, 317);
constexpr QRect kVeryEasyButton(0, 0, 89, 33);
constexpr int kConcurrentRounds = 50;
constexpr int kCloseAttempts = 3;
constexpr int kPromptWaitMs = 3000;
constexpr int kEndAfterSignalMs = 1000;
// A lost display in place of a signal.
constexpr int kLostDisplay = 0;

const QString kTitle = QStringLiteral("Kugelix");
const QString kPromptTitle = QString::fromUtf8("Игрок");
const QString kRecordsFile = QString::fromLatin1(kRecordsFileName);

using Entries = QList<QByteArray>;

// The hand-made table after a game of score 0 was entered under the name.
Entries WithEnteredRecord(const QByteArray &name = kPlayerNameCp1251)
{
    Entries entries = kHandMadeEntries.mid(0, 16);
    entries << name << "0"
            << "I"
            << "-5";
    return entries;
}

// The end signals, a row each, in an int column of the name.
void AddEndSignalRows(const char *column)
{
    QTest::addColumn<int>(column);
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        QTest::addRow("SIG%s", sigabbrev_np(signalNumber)) << signalNumber;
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
    void anEndingWithThePromptOpenEntersTheTypedName_data();
    void anEndingWithThePromptOpenEntersTheTypedName();
    void aSignalDuringTheStartUpBoxEndsTheProgram_data();
    void aSignalDuringTheStartUpBoxEndsTheProgram();
    void dialogsBelongToTheWindowsThatOpenThem();
    void aSecondCloseThatFailsAlikeEndsTheProgram();
    void twoCopiesEndingAtOnceLeaveOneWholeTable();
    void aLaunchFailureIsShownInTheErrorBox();
    void aLowDescriptorLimitStillLetsAGameBePlayed();
    void twoCopiesKeepBothRecords_data();
    void twoCopiesKeepBothRecords();

private:
    QString RecordsPath() const { return folder_->filePath(kRecordsFile); }
    bool WriteRecords(const Entries &entries);
    QByteArray RecordsFile() const;
    QStringList FilesInFolder() const;
    Child StartProgram() const { return display_.StartProgram(binary_, folder_->path()); }
    QString StartOnTable(const Entries &table, Window &main);
    QString OpenPrompt(const Window &main, Window &board, Window &prompt);
    QString EnterRecord(const Window &main, const QString &name = QString());
    QString StartAndEnterRecord();
    QString StartAndOpenPrompt(Window &board, Window &prompt);
    QString WrapProgram(const char *name, const QByteArray &prelude) const;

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

// The program started on the table, its main window shown. Says which step failed;
// empty when the main window is there.
QString X11RecordsSafetyTest::StartOnTable(const Entries &table, Window &main)
{
    if (!WriteRecords(table))
        return QStringLiteral("the records file cannot be written");
    program_ = StartProgram();
    const QList<Window> mains = display_.WaitForWindows(kTitle, kMainClient, 1);
    if (mains.size() != 1)
        return QStringLiteral("no main window");
    main = mains.first();
    return QString();
}

// A very easy game, closed at once: the name prompt opens. Says which step failed;
// empty when the prompt is open.
QString X11RecordsSafetyTest::OpenPrompt(const Window &main, Window &board, Window &prompt)
{
    if (!display_.Focus(main))
        return QStringLiteral("the main window does not take the focus");
    display_.Click(main.client.topLeft() + kVeryEasyButton.center());
    const QList<Window> boards = display_.WaitForWindows(kTitle, kBoardClient, 1);
    if (boards.isEmpty())
        return QStringLiteral("no board window");
    board = boards.first();
    // On a busy machine the window manager now and then drops an Alt+F4 sent right
    // after the focus moved; a second one reaches the board or, should the first
    // have opened the prompt meanwhile, cancels it, which enters the same record.
    std::optional<Window> opened;
    for (int attempt = 0; attempt < kCloseAttempts && !opened; ++attempt) {
        if (!display_.Keys(board, QStringLiteral("alt+F4")))
            return QStringLiteral("the board window does not take the keyboard");
        opened = display_.WaitForWindow(kPromptTitle, kPromptWaitMs);
    }
    if (!opened)
        return QStringLiteral("no name prompt");
    prompt = *opened;
    return QString();
}

// A very easy game, closed at once and its score of 0 entered under the name typed,
// or the offered one. Says which step failed; empty when the record was entered.
QString X11RecordsSafetyTest::EnterRecord(const Window &main, const QString &name)
{
    Window board;
    Window prompt;
    const QString notOpen = OpenPrompt(main, board, prompt);
    if (!notOpen.isEmpty())
        return notOpen;
    if (!name.isEmpty() && !display_.Type(prompt, name))
        return QStringLiteral("the name prompt does not take the name");
    if (!display_.Keys(prompt, QStringLiteral("Return")))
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
    Window main;
    const QString notStarted = StartOnTable(kHandMadeEntries, main);
    return notStarted.isEmpty() ? EnterRecord(main) : notStarted;
}

// The program started on the hand-made table, and the name prompt of a game open.
// Says which step failed; empty when the prompt is open.
QString X11RecordsSafetyTest::StartAndOpenPrompt(Window &board, Window &prompt)
{
    Window main;
    const QString notStarted = StartOnTable(kHandMadeEntries, main);
    return notStarted.isEmpty() ? OpenPrompt(main, board, prompt) : notStarted;
}

// A script that runs the shell commands of prelude, then the program; its path, or
// nothing when it cannot be written.
QString X11RecordsSafetyTest::WrapProgram(const char *name, const QByteArray &prelude) const
{
    const QString path = scratch_.filePath(QString::fromLatin1(name));
    QFile wrapper(path);
    const QByteArray script =
            "#!/bin/sh\n" + prelude + "\nexec '" + QFile::encodeName(binary_) + "' \"$@\"\n";
    if (!wrapper.open(QIODevice::WriteOnly) || wrapper.write(script) != script.size())
        return QString();
    wrapper.close();
    return wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            ? path
            : QString();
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
    AddEndSignalRows("signalNumber");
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

void X11RecordsSafetyTest::anEndingWithThePromptOpenEntersTheTypedName_data()
{
    AddEndSignalRows("ending");
    QTest::newRow("lost display") << kLostDisplay;
}

// The prompt's answer is what OK would give, the name typed into its field; the
// record enters the table, and the table is saved.
void X11RecordsSafetyTest::anEndingWithThePromptOpenEntersTheTypedName()
{
    QFETCH(int, ending);
    Window board;
    Window prompt;
    QString failed = StartAndOpenPrompt(board, prompt);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QImage offered = display_.ClientImage(prompt);
    QVERIFY(display_.Type(prompt, QStringLiteral("Zed")));
    // Until the field shows the typed name and nothing more arrives.
    QImage shown;
    QImage previous;
    QVERIFY2(display_.WaitForClientImage(prompt, shown,
                                         [&](const QImage &shot) {
                                             const bool settled =
                                                     shot != offered && shot == previous;
                                             previous = shot;
                                             return settled;
                                         }),
             "the typed name does not show");

    if (ending == kLostDisplay) {
        display_.KillServer();
        QVERIFY2(program_->waitForFinished(kX11TimeoutMs), "the program outlived its display");
    } else {
        QCOMPARE(::kill(pid_t(program_->processId()), ending), 0);
        QVERIFY2(EndedWith(*program_, 0), "the program did not end well on the signal");
    }
    QCOMPARE(RecordsFile(), FileOfEntries(WithEnteredRecord("Zed")));
    QCOMPARE(FilesInFolder(), QStringList {kRecordsFile});
}

void X11RecordsSafetyTest::aSignalDuringTheStartUpBoxEndsTheProgram_data()
{
    AddEndSignalRows("signalNumber");
}

// The box of a first start without a records file: the signal ends the program at
// once, with nothing to save yet.
void X11RecordsSafetyTest::aSignalDuringTheStartUpBoxEndsTheProgram()
{
    QFETCH(int, signalNumber);
    program_ = StartProgram();
    const auto box = display_.WaitForWindow(kTitle);
    QVERIFY2(box && box->dialog, "no error box at the start");

    QCOMPARE(::kill(pid_t(program_->processId()), signalNumber), 0);
    QVERIFY2(program_->waitForFinished(kEndAfterSignalMs),
             "the program did not end within a second");
    QCOMPARE(program_->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_->exitCode(), 0);
    QCOMPARE(FilesInFolder(), QStringList());
}

// The name prompt is transient for the board window, and so is the error box of a
// closing of the board window that fails (rank 1's score is no number).
void X11RecordsSafetyTest::dialogsBelongToTheWindowsThatOpenThem()
{
    Window board;
    Window prompt;
    QString failed = StartAndOpenPrompt(board, prompt);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(display_.TransientFor(prompt), board.id);
    QVERIFY(display_.Keys(prompt, QStringLiteral("Escape")));
    QVERIFY(display_.WaitUntilGone(kPromptTitle));
    program_.reset();

    Entries badRankOne = kHandMadeEntries;
    badRankOne[1] = "abc";
    Window main;
    failed = StartOnTable(badRankOne, main);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(display_.Focus(main));
    display_.Click(main.client.topLeft() + kVeryEasyButton.center());
    const QList<Window> boards = display_.WaitForWindows(kTitle, kBoardClient, 1);
    QVERIFY2(!boards.isEmpty(), "no board window");
    QVERIFY(display_.Keys(boards.first(), QStringLiteral("alt+F4")));
    const std::optional<Window> box = display_.WaitForDialog(kTitle);
    QVERIFY(box);
    QCOMPARE(display_.TransientFor(*box), boards.first().id);
}

// A records file that a folder with something in it has replaced cannot be saved,
// not even by root. The first close shows the box and the program goes on; the
// next one fails alike, shows the box again and ends the program, with status 1,
// the folder untouched.
void X11RecordsSafetyTest::aSecondCloseThatFailsAlikeEndsTheProgram()
{
    Window main;
    const QString notStarted = StartOnTable(kHandMadeEntries, main);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    QVERIFY(QFile::remove(RecordsPath()));
    QVERIFY(QDir().mkpath(RecordsPath() + QStringLiteral("/inside")));

    for (int close = 1; close <= 2; ++close) {
        QVERIFY(display_.Focus(main));
        QVERIFY(display_.Keys(main, QStringLiteral("alt+F4")));
        const std::optional<Window> box = display_.WaitForDialog(kTitle);
        QVERIFY2(box, qPrintable(QStringLiteral("close %1: no error box").arg(close)));
        QCOMPARE(display_.TransientFor(*box), main.id);
        QVERIFY(display_.Keys(*box, QStringLiteral("Return")));
        if (close == 1) {
            QVERIFY2(display_.WaitUntilGone(kTitle, box->client.size()), "the box stays");
            QVERIFY2(!program_->waitForFinished(0), "the first failed close ended the program");
            QCOMPARE(display_.WaitForWindows(kTitle, kMainClient, 1).size(), 1);
        }
    }
    QVERIFY2(EndedWith(*program_, 1), "the second failed close did not end the program");
    QVERIFY(QFileInfo(RecordsPath() + QStringLiteral("/inside")).isDir());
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

// A failure of the kugelix command to ready the table's folder is shown in the
// error box of the program, which then ends with status 1, having touched nothing.
void X11RecordsSafetyTest::aLaunchFailureIsShownInTheErrorBox()
{
    const QString program = binary_;
    const auto restore = qScopeGuard([&] { binary_ = program; });
    binary_ = WrapProgram("launch-failure",
                          "export KUGELIX_LAUNCH_FAILURE='The folder cannot be written.'");
    QVERIFY(!binary_.isEmpty());

    program_ = StartProgram();
    const std::optional<Window> box = display_.WaitForDialog(kTitle);
    QVERIFY2(box, "no error box");
    QVERIFY(display_.Keys(*box, QStringLiteral("Return")));
    QVERIFY2(EndedWith(*program_, 1), "the program did not end with status 1");
    QCOMPARE(FilesInFolder(), QStringList());
}

// Started with a soft limit of 12 open descriptors, the program raises it: a game
// starts, its record enters, and the table is saved.
void X11RecordsSafetyTest::aLowDescriptorLimitStillLetsAGameBePlayed()
{
    const QString program = binary_;
    const auto restore = qScopeGuard([&] { binary_ = program; });
    binary_ = WrapProgram("low-descriptor-limit", "ulimit -S -n 12 || exit 97");
    QVERIFY(!binary_.isEmpty());

    const QString notEntered = StartAndEnterRecord();
    QVERIFY2(notEntered.isEmpty(), qPrintable(notEntered));
    const QList<Window> main = display_.WaitForWindows(kTitle, kMainClient, 1);
    QVERIFY(main.size() == 1);
    QVERIFY(display_.Focus(main.first()));
    QVERIFY(display_.Keys(main.first(), QStringLiteral("alt+F4")));
    QVERIFY2(EndedWith(*program_, 0), "the program did not end well");
    QCOMPARE(RecordsFile(), FileOfEntries(WithEnteredRecord()));
}

void X11RecordsSafetyTest::twoCopiesKeepBothRecords_data()
{
    QTest::addColumn<int>("closingFirst");
    QTest::newRow("the copy started first closes first") << 0;
    QTest::newRow("the copy started second closes first") << 1;
}

// Two copies started on one table, their main windows one over the other: each
// plays a game and enters its record, and they close one after the other. The
// copy that closes last enters its record into the table the other saved.
void X11RecordsSafetyTest::twoCopiesKeepBothRecords()
{
    QFETCH(int, closingFirst);
    QVERIFY(WriteRecords(kHandMadeEntries));
    Child copies[2];
    Window mains[2];
    copies[0] = StartProgram();
    const QList<Window> first = display_.WaitForWindows(kTitle, kMainClient, 1);
    QVERIFY2(first.size() == 1, "the first copy shows no main window");
    mains[0] = first.first();
    copies[1] = StartProgram();
    const QList<Window> both = display_.WaitForWindows(kTitle, kMainClient, 2);
    QVERIFY2(both.size() == 2, "the second copy shows no main window");
    mains[1] = both.first().id == mains[0].id ? both.last() : both.first();

    const QString names[2] = {QStringLiteral("Ann"), QStringLiteral("Bob")};
    for (const int copy : {closingFirst, 1 - closingFirst}) {
        const QString notEntered = EnterRecord(mains[copy], names[copy]);
        QVERIFY2(notEntered.isEmpty(), qPrintable(names[copy] + QStringLiteral(": ") + notEntered));
        QVERIFY(display_.Focus(mains[copy]));
        QVERIFY(display_.Keys(mains[copy], QStringLiteral("alt+F4")));
        QVERIFY2(EndedWith(*copies[copy], 0),
                 qPrintable(names[copy] + QStringLiteral(" did not end")));
    }

    Entries expected = kHandMadeEntries.mid(0, 16);
    expected << names[closingFirst].toLatin1() << "0" << names[1 - closingFirst].toLatin1() << "0";
    QCOMPARE(RecordsFile(), FileOfEntries(expected));
    QCOMPARE(FilesInFolder(), QStringList {kRecordsFile});
}

QTEST_GUILESS_MAIN(X11RecordsSafetyTest)
#include "x11_records_safety.moc"
