// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows records store, run under Windows (or Wine): the exact bytes on the
// disk, the files it refuses to load, a read-only table, the backup of an unread
// one, leftovers of killed saves, two copies saving at once, and saves killed with
// TerminateProcess. The savers and the killed saves run in child processes: this
// program started again with the arguments of ChildMain.

#include "app/file_io_windows.h"
#include "app/records_format.h"
#include "app/records_store.h"
#include "app/records_store_windows.h"
#include "records_fixture.h"
#include "records_format_cases.h"
#include "seed.h"
#include "toolkit/error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <windows.h>

namespace {

constexpr int kDefaultKills = 200;
// A save of the large tables takes about a millisecond under Wine: the kills are
// spread over several saves in a row.
constexpr int kMaxKillDelayMicroseconds = 8000;
constexpr int kLargeLineLength = 2000;
constexpr int kConcurrentSaves = 300;
constexpr DWORD kChildTimeoutMs = 120000;
constexpr DWORD kStartTimeoutMs = 20000;
constexpr int kStartAttempts = 3;
const QString kSaveManyTimes = QStringLiteral("--save-many-times");
const QString kSaveUntilKilled = QStringLiteral("--save-until-killed");
const QString kNewFileInfix = QStringLiteral(".tmp-");
const QString kRecordsName = QString::fromLatin1(kRecordsFileName);

// A filled table with 8-bit Cyrillic, every byte from 0x80 to 0xFF, a Ctrl-Z and an
// empty name: the bytes a C runtime in text mode would change or stop at.
RecordsTable SampleTable()
{
    return TableOfEntries({"Anna Berg", "412", kPlayerNameCp1251, "377", "", "201", HighBytes(),
                           "150", "Ctrl\x1AZ", "99"});
}

// Twenty lines of 2000 bytes, line i filled with fill + i.
RecordsTable LargeTable(char fill)
{
    RecordsTable table;
    for (int index = 0; index < kRecordEntries; ++index)
        table.Entry(index) = QByteArray(kLargeLineLength, char(fill + index));
    return table;
}

std::wstring Wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool SetReadOnly(const QString &path, bool readOnly)
{
    return ::SetFileAttributesW(Wide(path).c_str(),
                                readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

// What LoadRecordsFile reads from path, or nothing when it fails.
std::optional<RecordsTable> Loaded(const QString &path)
{
    RecordsTable table;
    try {
        LoadRecordsFile(Wide(path), table);
    } catch (const toolkit::Error &) {
        return std::nullopt;
    }
    return table;
}

// A new file a save made: the records file's name, the infix and 16 hex digits.
bool IsLeftoverName(const QString &name)
{
    const QString prefix = kRecordsName + kNewFileInfix;
    return name.startsWith(prefix) && name.size() == prefix.size() + 16;
}

// The same program as a child process, with the handle of an event it may inherit.
class Child
{
public:
    explicit Child(const QStringList &arguments)
    {
        SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
        started_ = Handle(::CreateEventW(&inherited, TRUE, FALSE, nullptr));
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        QString line = QLatin1Char('"') + QString::fromWCharArray(self) + QLatin1Char('"');
        for (const QString &argument : arguments)
            line += QStringLiteral(" \"%1\"").arg(argument);
        line += QStringLiteral(" %1").arg(quintptr(started_.Get()));
        std::wstring command = line.toStdWString();
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process {};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process)) {
            process_ = Handle(process.hProcess);
            ::CloseHandle(process.hThread);
        } else {
            createError_ = ::GetLastError();
        }
    }

    // Why the process was not made; 0 when it was. A child never made has no
    // process handle: its invalid value would stand for this very process.
    DWORD CreateError() const { return createError_; }

    enum class Start { Saving, Ended, Stalled };
    // Whether the child began to save, ended first, or did neither within the time.
    Start WaitForStart(DWORD timeoutMs = kChildTimeoutMs) const
    {
        if (!process_.IsOpen())
            return Start::Ended;
        const HANDLE both[2] = {started_.Get(), process_.Get()};
        switch (::WaitForMultipleObjects(2, both, FALSE, timeoutMs)) {
        case WAIT_OBJECT_0:
            return Start::Saving;
        case WAIT_OBJECT_0 + 1:
            return Start::Ended;
        default:
            return Start::Stalled;
        }
    }
    // The exit code, or nothing when the child has not ended in time.
    std::optional<DWORD> Finish() const
    {
        DWORD code = 0;
        if (!process_.IsOpen()
            || ::WaitForSingleObject(process_.Get(), kChildTimeoutMs) != WAIT_OBJECT_0
            || !::GetExitCodeProcess(process_.Get(), &code))
            return std::nullopt;
        return code;
    }
    bool Terminate() const
    {
        return process_.IsOpen() && ::TerminateProcess(process_.Get(), kKilled);
    }

    static constexpr DWORD kKilled = 99;

private:
    Handle started_;
    Handle process_;
    DWORD createError_ = 0;
};

// A child saving until it is killed. Under a loaded Wine a process start now and
// then stalls before the child's first line of code, or fails; such a start is
// ended and made again, a few times at most. A child that ends before it saves is
// a failure.
std::unique_ptr<Child> StartSaver(const QString &path, int &stalledStarts)
{
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        auto saver = std::make_unique<Child>(QStringList {kSaveUntilKilled, path});
        if (saver->CreateError() != 0) {
            qWarning("the saving child was not made: error %lu", saver->CreateError());
            ++stalledStarts;
            continue;
        }
        switch (saver->WaitForStart(kStartTimeoutMs)) {
        case Child::Start::Saving:
            return saver;
        case Child::Start::Ended:
            return nullptr;
        case Child::Start::Stalled:
            ++stalledStarts;
            saver->Terminate();
            saver->Finish();
            break;
        }
    }
    return nullptr;
}

// Another program's unshared handle on a file, as an antivirus or a backup tool
// takes one, let go of after holdMs by a thread of its own.
class FileHolder
{
public:
    FileHolder(const QString &path, DWORD holdMs)
        : handle_(::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                nullptr))
        , letGo_([this, holdMs] {
            ::Sleep(holdMs);
            handle_.Close();
        })
    { }
    FileHolder(const FileHolder &) = delete;
    FileHolder &operator=(const FileHolder &) = delete;
    ~FileHolder() { letGo_.join(); }

    bool Holds() const { return handle_.IsOpen(); }

private:
    Handle handle_;
    std::thread letGo_;
};

void SpinMicroseconds(int microseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < qint64(microseconds) * 1000) { }
}

} // namespace

Q_DECLARE_METATYPE(RecordsTable)

class RecordsStoreWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsErrorNumbers_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("ERROR_FILE_NOT_FOUND") << 2 << "File not found";
        QTest::newRow("ERROR_PATH_NOT_FOUND") << 3 << "Invalid filename";
        QTest::newRow("ERROR_TOO_MANY_OPEN_FILES") << 4 << "Too many open files";
        QTest::newRow("ERROR_ACCESS_DENIED") << 5 << "File access denied";
        QTest::newRow("ERROR_SHARING_VIOLATION") << 32 << "I/O error 32";
        QTest::newRow("ERROR_DISK_FULL") << 112 << "I/O error 112";
        QTest::newRow("ERROR_FILE_TOO_LARGE") << 223 << "I/O error 223";
    }

    void windowsErrorNumbers()
    {
        QFETCH(int, error);
        QFETCH(QString, message);
        QCOMPARE(ThrownMessage([&] { ThrowSystemError(DWORD(error)); }), message);
    }

    void savedBytes_data()
    {
        QTest::addColumn<RecordsTable>("table");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("loaded");
        QByteArrayList sampleLoaded;
        for (const QByteArray &entry : EntriesOf(SampleTable()))
            sampleLoaded << entry.split('\x1A').first();
        QTest::newRow("default table")
                << DefaultTable() << kDefaultRecordsFile << EntriesOf(DefaultTable());
        QTest::newRow("Cyrillic, high bytes, Ctrl-Z, empty texts")
                << SampleTable() << FileOfTable(SampleTable()) << sampleLoaded;
    }

    // The file holds the bytes of every platform, and loads back by the reading
    // rules, under which a Ctrl-Z ends the text of its line.
    void savedBytes()
    {
        QFETCH(RecordsTable, table);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, loaded);
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        SaveRecordsFile(Wide(path), table);
        QCOMPARE(ReadFile(path), bytes);
        QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});
        const std::optional<RecordsTable> found = Loaded(path);
        QVERIFY(found);
        QCOMPARE(EntriesOf(*found), loaded);
    }

    void load_data() { AddRecordsFormatCases(); }

    // Read in binary: line ends are the records format's, and a Ctrl-Z ends no file.
    // What was loaded saves in the program's own form and loads back the same.
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArrayList, entries);
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        QVERIFY(WriteFile(path, content));
        const std::optional<RecordsTable> loaded = Loaded(path);
        QVERIFY(loaded);
        QCOMPARE(EntriesOf(*loaded), entries);

        SaveRecordsFile(Wide(path), *loaded);
        QCOMPARE(ReadFile(path), FileOfEntries(entries));
        const std::optional<RecordsTable> reloaded = Loaded(path);
        QVERIFY(reloaded);
        QCOMPARE(EntriesOf(*reloaded), entries);
    }

    void loadFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("storedEntries");
        QTest::newRow("no file") << "missing.cdt"
                                 << "File not found" << 0;
        QTest::newRow("no such folder") << "nowhere/4ts8h3.cdt"
                                        << "Invalid filename" << 0;
        QTest::newRow("a folder") << "folder"
                                  << "File access denied" << 0;
        QTest::newRow("a device") << "\\\\.\\NUL"
                                  << "File access denied" << 0;
        QTest::newRow("held by a writer that shares nothing") << "held"
                                                              << "I/O error 32" << 0;
        QTest::newRow("a byte more than the largest file") << "too large"
                                                           << "I/O error 223" << 0;
        QTest::newRow("twenty lines, then too much") << "too much after the table"
                                                     << "I/O error 223" << 20;
        QTest::newRow("an entry a byte longer than the longest") << "entry too long"
                                                                 << "I/O error 223" << 0;
    }

    void loadFailure()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, storedEntries);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(WriteFile(folder.filePath(QStringLiteral("too large")),
                          QByteArray(kMaxRecordsFileSize + 1, 'x')));
        QVERIFY(WriteFile(folder.filePath(QStringLiteral("too much after the table")),
                          kDefaultRecordsFile.leftJustified(kMaxRecordsFileSize + 1, 'x')));
        QVERIFY(WriteFile(folder.filePath(QStringLiteral("entry too long")),
                          QByteArray(kMaxEntrySize + 1, 'x') + "\r\n"));
        QVERIFY(WriteFile(folder.filePath(QStringLiteral("held")), kDefaultRecordsFile));
        const Handle held(::CreateFileW(Wide(folder.filePath(QStringLiteral("held"))).c_str(),
                                        GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        QVERIFY(held.IsOpen());
        const QString path = name.startsWith(QLatin1Char('\\')) ? name : folder.filePath(name);

        RecordsTable table = TableOfEntries({});
        QCOMPARE(ThrownMessage([&] { LoadRecordsFile(Wide(path), table); }), message);
        int stored = 0;
        for (const QByteArray &entry : EntriesOf(table))
            stored += !entry.isEmpty();
        QCOMPARE(stored, storedEntries);
    }

    // The failed save leaves the old table whole and nothing beside it; once the
    // attribute is gone, the next save goes through.
    void aReadOnlyTableIsNotReplaced()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        const QByteArray oldBytes = FileOfTable(SampleTable());
        QVERIFY(WriteFile(path, oldBytes));
        QVERIFY(SetReadOnly(path, true));

        QCOMPARE(ThrownMessage([&] { SaveRecordsFile(Wide(path), DefaultTable()); }),
                 QStringLiteral("File access denied"));
        QCOMPARE(ReadFile(path), oldBytes);
        QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});

        QVERIFY(SetReadOnly(path, false));
        SaveRecordsFile(Wide(path), DefaultTable());
        QCOMPARE(ReadFile(path), kDefaultRecordsFile);
        QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});
    }

    void anUnreadTableIsKeptAsBackup_data()
    {
        QTest::addColumn<QString>("old");
        QTest::newRow("no old file") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a folder and an older backup") << "folder and backup";
    }

    // Through the store, as the main window uses it: the load fails, the table keeps
    // its defaults, and the save moves what it could not read aside as the backup.
    void anUnreadTableIsKeptAsBackup()
    {
        QFETCH(QString, old);
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        const QString backup = path + QStringLiteral(".bak");
        if (old != QLatin1String("missing")) {
            QVERIFY(QDir().mkdir(path));
            QVERIFY(WriteFile(path + QStringLiteral("/inside"), "kept"));
        }
        if (old == QLatin1String("folder and backup"))
            QVERIFY(WriteFile(backup, "older"));
        RecordsStore store(path);
        RecordsTable table = DefaultTable();

        QVERIFY(store.Load(table));
        QCOMPARE(table, DefaultTable());
        store.Save(table);

        QCOMPARE(ReadFile(path), kDefaultRecordsFile);
        if (old == QLatin1String("missing")) {
            QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});
        } else {
            QCOMPARE(ReadFile(backup + QStringLiteral("/inside")), QByteArray("kept"));
            QCOMPARE(FilesIn(folder.path()),
                     QStringList({kRecordsName, kRecordsName + QStringLiteral(".bak")}));
        }
    }

    void aTableHeldForAMomentIsWaitedFor_data()
    {
        QTest::addColumn<bool>("atSave");
        QTest::newRow("at the load") << false;
        QTest::newRow("at the save") << true;
    }

    // Held for 2 s, within the 3 s the store waits: the load reads the table, the
    // save replaces it, and neither reports anything.
    void aTableHeldForAMomentIsWaitedFor()
    {
        QFETCH(bool, atSave);
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        const RecordsTable table = TableOfEntries(SampleLines());
        QVERIFY(WriteFile(path, FileOfTable(table)));
        const FileHolder holder(path, 2000);
        QVERIFY(holder.Holds());

        if (atSave) {
            QCOMPARE(ThrownMessage([&] { SaveRecordsFile(Wide(path), DefaultTable()); }),
                     kNothingThrown);
            QCOMPARE(ReadFile(path), kDefaultRecordsFile);
        } else {
            RecordsTable loaded = DefaultTable();
            QCOMPARE(ThrownMessage([&] { LoadRecordsFile(Wide(path), loaded); }), kNothingThrown);
            QCOMPARE(loaded, table);
        }
    }

    // Held for 5 s, past the wait: the save reports Windows' error with the old
    // table whole, and the next one, once the table is let go, saves.
    void aTableHeldLongerFailsTheSaveUntilLetGo()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        const QByteArray oldBytes = FileOfTable(SampleTable());
        QVERIFY(WriteFile(path, oldBytes));
        {
            const FileHolder holder(path, 5000);
            QVERIFY(holder.Holds());
            const QString message =
                    ThrownMessage([&] { SaveRecordsFile(Wide(path), DefaultTable()); });
            QVERIFY2(message == QStringLiteral("I/O error 32")
                             || message == QStringLiteral("File access denied"),
                     qPrintable(message));
        }
        QCOMPARE(ReadFile(path), oldBytes);
        QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});
        SaveRecordsFile(Wide(path), DefaultTable());
        QCOMPARE(ReadFile(path), kDefaultRecordsFile);
        QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});
    }

    // A folder in the table's place and another in the backup's: the save cannot
    // put either aside, fails alike each time (so that the main window's second
    // close ends the program), and both folders stay as they were.
    void aFolderAtTheTableAndAtTheBackupFailsAlike()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        const QString backup = path + QStringLiteral(".bak");
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QDir().mkpath(backup));
        QVERIFY(WriteFile(path + QStringLiteral("/inside"), "kept"));
        QVERIFY(WriteFile(backup + QStringLiteral("/inside"), "older"));
        RecordsStore store(path);
        RecordsTable table = DefaultTable();
        QVERIFY(store.Load(table));

        const QString first = ThrownMessage([&] { store.Save(table); });
        const QString second = ThrownMessage([&] { store.Save(table); });

        QVERIFY2(first != kNothingThrown, "the save went through");
        QCOMPARE(second, first);
        QCOMPARE(ReadFile(path + QStringLiteral("/inside")), QByteArray("kept"));
        QCOMPARE(ReadFile(backup + QStringLiteral("/inside")), QByteArray("older"));
        QCOMPARE(FilesIn(folder.path()),
                 QStringList({kRecordsName, kRecordsName + QStringLiteral(".bak")}));
    }

    // A table whose path the load takes within 260 characters, where the save's own
    // file, 21 characters longer, would pass them: the save works there too.
    void aTableNearThePathLimitIsSaved()
    {
        QTemporaryDir folder;
        constexpr qsizetype kTablePathLength = 250;
        QString deep = folder.path();
        while (deep.size() + 1 + kRecordsName.size() < kTablePathLength) {
            const qsizetype room = kTablePathLength - deep.size() - 2 - kRecordsName.size();
            deep += QLatin1Char('/')
                    + QString(std::clamp<qsizetype>(room, 1, 40), QLatin1Char('d'));
        }
        QVERIFY(QDir().mkpath(deep));
        const QString path = deep + QStringLiteral("/") + kRecordsName;
        QVERIFY(WriteFile(path, FileOfTable(SampleTable())));
        RecordsStore store(path);
        RecordsTable table = DefaultTable();

        QVERIFY(!store.Load(table));
        QCOMPARE(ThrownMessage([&] { store.Save(DefaultTable()); }), kNothingThrown);
        QCOMPARE(ReadFile(path), kDefaultRecordsFile);
    }

    void leftovers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("removed");
        const QString leftover = kRecordsName + kNewFileInfix + QStringLiteral("0123456789abcdef");
        QTest::newRow("a killed save's file") << leftover << false << true;
        QTest::newRow("a running save's file") << leftover << true << false;
        QTest::newRow("another name")
                << kRecordsName + kNewFileInfix + QStringLiteral("mine") << false << false;
    }

    // A save removes what killed saves left beside the table, and nothing else.
    void leftovers()
    {
        QFETCH(QString, name);
        QFETCH(bool, held);
        QFETCH(bool, removed);
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        QVERIFY(WriteFile(folder.filePath(name), "half a table"));
        // As a running save holds its new file: shared for deletion only.
        const Handle holder(held ? ::CreateFileW(Wide(folder.filePath(name)).c_str(), GENERIC_WRITE,
                                                 FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                                 nullptr)
                                 : INVALID_HANDLE_VALUE);
        QCOMPARE(holder.IsOpen(), held);

        SaveRecordsFile(Wide(path), DefaultTable());

        QCOMPARE(ReadFile(path), kDefaultRecordsFile);
        const QStringList expected =
                removed ? QStringList {kRecordsName} : QStringList {kRecordsName, name};
        QCOMPARE(FilesIn(folder.path()), expected);
    }

    // Two copies of the program saving at the same moment, many times over: every
    // save succeeds, the file is one of the two tables whole, and nothing is left
    // beside it.
    void twoCopiesSavingAtOnce()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        SaveRecordsFile(Wide(path), LargeTable('A'));
        SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
        const Handle go(::CreateEventW(&inherited, TRUE, FALSE, nullptr));
        const QString goArgument = QString::number(quintptr(go.Get()));
        const Child savers[2] = {Child({kSaveManyTimes, path, QStringLiteral("A"), goArgument}),
                                 Child({kSaveManyTimes, path, QStringLiteral("a"), goArgument})};
        QCOMPARE(savers[0].WaitForStart(), Child::Start::Saving);
        QCOMPARE(savers[1].WaitForStart(), Child::Start::Saving);
        QVERIFY(::SetEvent(go.Get()));
        QCOMPARE(savers[0].Finish(), std::optional<DWORD>(0));
        QCOMPARE(savers[1].Finish(), std::optional<DWORD>(0));

        const QByteArray last = ReadFile(path);
        QVERIFY(last == FileOfTable(LargeTable('A')) || last == FileOfTable(LargeTable('a')));
        QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});
    }

    // Kills a process in the middle of saving, again and again: the records file is
    // always one of the two tables whole, at most one new file is left beside it,
    // and the next save removes that.
    void aKilledSaveLeavesOneWholeTable()
    {
        bool ok = false;
        const int requested = qEnvironmentVariableIntValue("KUGELIX_KILLS", &ok);
        const int kills = ok ? requested : kDefaultKills;
        std::mt19937 random(TestSeed("windows kill-during-save", "KUGELIX_KILL_SEED"));
        std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicroseconds);
        QTemporaryDir folder;
        const QString path = folder.filePath(kRecordsName);
        const QByteArray bytes[2] = {FileOfTable(LargeTable('A')), FileOfTable(LargeTable('a'))};
        QCOMPARE(ThrownMessage([&] { SaveRecordsFile(Wide(path), LargeTable('A')); }),
                 kNothingThrown);

        int leftovers = 0;
        int newTables = 0;
        int stalledStarts = 0;
        for (int kill = 0; kill < kills; ++kill) {
            const std::unique_ptr<Child> saver = StartSaver(path, stalledStarts);
            QVERIFY2(saver, "the saving child did not start");
            SpinMicroseconds(delay(random));
            QVERIFY(saver->Terminate());
            QCOMPARE(saver->Finish(), std::optional<DWORD>(Child::kKilled));

            const QByteArray found = ReadFile(path);
            const int table = found == bytes[0] ? 0 : found == bytes[1] ? 1 : -1;
            QVERIFY2(table >= 0,
                     qPrintable(QStringLiteral("kill %1: %2 bytes").arg(kill).arg(found.size())));
            QVERIFY(Loaded(path));
            const QStringList files = FilesIn(folder.path());
            const bool leftover = files.size() == 2 && IsLeftoverName(files.last());
            QVERIFY2(leftover || files == QStringList {kRecordsName},
                     qPrintable(files.join(QLatin1Char(' '))));
            leftovers += leftover;
            newTables += table == 1;

            // A save that fails here, after the kill, is this test's failure with its
            // message, not an exception that ends the test program.
            QCOMPARE(ThrownMessage([&] { SaveRecordsFile(Wide(path), LargeTable('A')); }),
                     kNothingThrown);
            QCOMPARE(ReadFile(path), bytes[0]);
            QCOMPARE(FilesIn(folder.path()), QStringList {kRecordsName});
        }
        std::printf("windows kill-during-save: %d kills, %d found the new table, %d left a new "
                    "file beside it; %d starts stalled or failed and were repeated\n",
                    kills, newTables, leftovers, stalledStarts);
    }
};

// The children's side. A saver sets the event it inherited once it is saving (the
// two that save at once wait for the go of a second event first); a failed save
// ends it with status 1.
int ChildMain(const QStringList &arguments)
{
    const HANDLE started = HANDLE(arguments.last().toULongLong());
    const std::wstring path = Wide(arguments[2]);
    try {
        if (arguments[1] == kSaveManyTimes) {
            const RecordsTable table = LargeTable(arguments[3].at(0).toLatin1());
            ::SetEvent(started);
            ::WaitForSingleObject(HANDLE(arguments[4].toULongLong()), INFINITE);
            for (int save = 0; save < kConcurrentSaves; ++save)
                SaveRecordsFile(path, table);
            return 0;
        }
        const RecordsTable tables[2] = {LargeTable('a'), LargeTable('A')};
        ::SetEvent(started);
        for (int save = 0;; ++save)
            SaveRecordsFile(path, tables[save % 2]);
    } catch (const toolkit::Error &error) {
        std::fprintf(stderr, "child: %s\n", error.what());
    }
    return 1;
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && (arguments[1] == kSaveManyTimes || arguments[1] == kSaveUntilKilled))
        return ChildMain(arguments);
    RecordsStoreWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_records_store_windows.moc"
