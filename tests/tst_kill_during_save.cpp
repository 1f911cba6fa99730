// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records_format.h"
#include "app/records_store_posix.h"

#include "pipe_io.h"
#include "records_fixture.h"
#include "seed.h"
#include "toolkit/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDefaultKills = 200;
// A save of the large tables takes about 2 ms on a disk, most of it in fsync:
// the kills are spread over several saves in a row.
constexpr int kMaxKillDelayMicroseconds = 8000;
constexpr int kLargeLineLength = 2000;
const QByteArray kNewFilePrefix = QByteArray(kRecordsFileName) + ".tmp-";

// KUGELIX_KILLS asks for more kills than the default; KUGELIX_KILL_SEED replays
// the kill delays of an earlier run.
int KillCount()
{
    bool ok = false;
    const int kills = qEnvironmentVariableIntValue("KUGELIX_KILLS", &ok);
    return ok ? kills : kDefaultKills;
}

// Twenty lines of 2000 bytes, line i filled with fill + i.
RecordsTable LargeTable(char fill)
{
    QByteArrayList entries;
    for (int i = 0; i < kRecordEntries; ++i)
        entries << QByteArray(kLargeLineLength, char(fill + i));
    return TableOfEntries(entries);
}

RecordsTable SmallTable()
{
    RecordsTable table;
    for (int rank = 0; rank < kRanks; ++rank) {
        table.names[rank] = "???";
        table.scores[rank] = QByteArray::number(160 >> rank);
    }
    return table;
}

QByteArrayList FilesIn(const QByteArray &folder)
{
    QByteArrayList names;
    const QStringList entries = QDir(QString::fromLocal8Bit(folder))
                                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot,
                                                   QDir::Name);
    for (const QString &entry : entries)
        names << QFile::encodeName(entry);
    return names;
}

// What the load reads from path, or nothing when it fails.
std::optional<RecordsTable> Loaded(const QByteArray &path)
{
    RecordsTable table;
    try {
        LoadRecordsFile(path.constData(), table);
    } catch (const toolkit::Error &) {
        return std::nullopt;
    }
    return table;
}

// How a save makes its new file: unnamed where the system allows, or named, as on
// a system without /proc, through which unnamed files are linked in.
enum class NewFiles { Unnamed, Named };

// Mounts a tmpfs on folder in a mount namespace of this process's own, so that the
// mount ends with it; an empty text on success.
QByteArray MountTmpfs(const char *folder, const char *options)
{
    if (::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", folder, "tmpfs", 0, options) != 0)
        return std::strerror(errno);
    return QByteArray();
}

// Makes this process's saves use named new files by covering /proc; an empty text
// on success.
QByteArray UseNamedNewFiles()
{
    const QByteArray failure = MountTmpfs("/proc", "size=4k");
    if (!failure.isEmpty())
        return failure;
    return ::access("/proc/self/fd/", X_OK) == 0 ? "/proc/self/fd is still there" : "";
}

// Saves the table with new files of the kind asked for: named ones in a child
// process of their own. The message of a failed save, or "saved".
QByteArray SaveWith(NewFiles newFiles, const QByteArray &path, const RecordsTable &table)
{
    const auto save = [&]() -> QByteArray {
        try {
            SaveRecordsFile(path.constData(), table);
        } catch (const toolkit::Error &error) {
            return error.Message().toUtf8();
        }
        return "saved";
    };
    if (newFiles == NewFiles::Unnamed)
        return save();
    return RunInChild([&] {
               const QByteArray failure = UseNamedNewFiles();
               return failure.isEmpty() ? save() : failure;
           })
            .value_or("<the saving child failed>");
}

// The records file alone, or with one new file a killed save left beside it.
bool OnlyRecordsAndALeftover(const QByteArrayList &files)
{
    return files.size() == 2 && files[0] == kRecordsFileName && files[1].startsWith(kNewFilePrefix);
}

// The killed child's loop: saves the two tables in turn until it is killed,
// and dies with its parent should the test end first.
[[noreturn]] void SaveUntilKilled(pid_t parent, const QByteArray &path, NewFiles newFiles,
                                  const RecordsTable &first, const RecordsTable &second)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(1);
    if (newFiles == NewFiles::Named && !UseNamedNewFiles().isEmpty())
        ::_exit(1);
    try {
        for (;;) {
            SaveRecordsFile(path.constData(), first);
            SaveRecordsFile(path.constData(), second);
        }
    } catch (...) { }
    ::_exit(1);
}

// Starts a child that saves, kills it after delay microseconds and reaps it.
// True when it died of the kill rather than of a failed save.
bool KillSaverAfter(int delay, const QByteArray &path, NewFiles newFiles, const RecordsTable &first,
                    const RecordsTable &second)
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
        SaveUntilKilled(parent, path, newFiles, first, second);
    if (child < 0)
        return false;
    ::usleep(useconds_t(delay));
    ::kill(child, SIGKILL);
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status)
            && WTERMSIG(status) == SIGKILL;
}

// Fills the file system with a file at path, then frees size bytes of it again.
bool FillLeaving(const QByteArray &path, off_t size)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    off_t written = 0;
    for (ssize_t count; (count = ::write(fd, block.constData(), size_t(block.size()))) > 0;)
        written += count;
    const bool full = errno == ENOSPC && written > size && ::ftruncate(fd, written - size) == 0;
    return ::close(fd) == 0 && full;
}

// The lines of the full-disk child's report.
enum FullDiskLine {
    kMounted,      // "mounted", or why the tmpfs could not be mounted
    kFailedSave,   // the message of the save that ran out of room
    kAfterFailure, // the records file then, in hexadecimal
    kFilesAfterFailure,
    kRetriedSave, // "saved" once there is room again
    kAfterRetry,
    kFilesAfterRetry,
    kFullDiskLines
};

// The child's side: the old table saved, the disk filled to leave less room than
// the new table needs, the save tried, the room made and the save tried again.
QByteArray SaveOnFullDisk(const QByteArray &folder)
{
    const QByteArray records = folder + '/' + kRecordsFileName;
    const QByteArray filler = folder + "/filler";
    const QByteArray mountFailure = MountTmpfs(folder.constData(), "size=64k");
    QByteArrayList report {mountFailure.isEmpty() ? "mounted" : mountFailure};
    if (mountFailure.isEmpty()) {
        const bool saved = SaveWith(NewFiles::Unnamed, records, SmallTable()) == "saved";
        const bool filled = saved && FillLeaving(filler, 8 * 4096);
        report << (filled ? SaveWith(NewFiles::Unnamed, records, LargeTable('A')) : "setup failed")
               << ReadFile(records).toHex() << FilesIn(folder).join(',');
        ::unlink(filler.constData());
        report << SaveWith(NewFiles::Unnamed, records, LargeTable('A')) << ReadFile(records).toHex()
               << FilesIn(folder).join(',');
    }
    return report.join('\n');
}

// The report of a child that saves on a full tmpfs mounted on folder; empty when
// the child failed.
QByteArrayList RunFullDiskSave(const QByteArray &folder)
{
    const std::optional<QByteArray> report = RunInChild([&] { return SaveOnFullDisk(folder); });
    if (!report || report->isEmpty())
        return {};
    return report->split('\n');
}

} // namespace

Q_DECLARE_METATYPE(NewFiles)

class KillDuringSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void aKilledSaveLeavesOneWholeTable_data()
    {
        QTest::addColumn<NewFiles>("newFiles");
        QTest::newRow("unnamed new file") << NewFiles::Unnamed;
        QTest::newRow("named new file") << NewFiles::Named;
    }

    // Kills a process in the middle of saving, again and again: the records file is
    // always one of the two tables whole, and a leftover new file is never taken for
    // it and goes with the next save. An unnamed new file leaves one only when the
    // kill falls between its linking and its rename.
    void aKilledSaveLeavesOneWholeTable()
    {
        QFETCH(NewFiles, newFiles);
        if (newFiles == NewFiles::Named) {
            if (::geteuid() != 0)
                QSKIP("covering /proc needs root");
            const std::optional<QByteArray> failure = RunInChild(UseNamedNewFiles);
            QVERIFY2(failure, "the child that covers /proc failed");
            if (!failure->isEmpty())
                QSKIP(qPrintable("cannot cover /proc here: " + *failure));
        }
        const QByteArray test = "kill-during-save: " + QByteArray(QTest::currentDataTag());
        std::mt19937 random(TestSeed(test.constData(), "KUGELIX_KILL_SEED"));
        std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicroseconds);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray records = folder + '/' + kRecordsFileName;
        const RecordsTable tables[2] = {LargeTable('A'), LargeTable('a')};
        const QByteArray bytes[2] = {SerializeRecords(tables[0]), SerializeRecords(tables[1])};
        QCOMPARE(SaveWith(newFiles, records, tables[0]), QByteArray("saved"));

        const int kills = KillCount();
        int current = 0;
        int whole = 0;
        int leftovers = 0;
        for (int kill = 0; kill < kills; ++kill) {
            QVERIFY2(KillSaverAfter(delay(random), records, newFiles, tables[1 - current],
                                    tables[current]),
                     "the saving child did not die of the kill");
            const QByteArray found = ReadFile(records);
            const int table = found == bytes[0] ? 0 : found == bytes[1] ? 1 : -1;
            const QByteArrayList files = FilesIn(folder);
            const bool leftover = OnlyRecordsAndALeftover(files);
            if (table >= 0 && Loaded(records) == tables[table]
                && (leftover || files == QByteArrayList {kRecordsFileName}))
                ++whole;
            else
                qWarning("kill %d: %lld bytes, files %s", kill, qlonglong(found.size()),
                         files.join(' ').constData());
            leftovers += leftover;

            current = table == 0 ? 1 : 0;
            QCOMPARE(SaveWith(newFiles, records, tables[current]), QByteArray("saved"));
            QCOMPARE(ReadFile(records), bytes[current]);
            QCOMPARE(FilesIn(folder), QByteArrayList {kRecordsFileName});
        }
        std::printf("%s: %d of %d files whole\n", test.constData(), whole, kills);
        std::printf("%s: %d kills left a new file beside it\n", test.constData(), leftovers);
        QCOMPARE(whole, kills);
    }

    // A save that runs out of room on the disk fails with ENOSPC's message and
    // leaves the old file whole and alone; with room again, it goes through.
    void aFullDiskLeavesTheOldTable()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArrayList report = RunFullDiskSave(folder);
        QVERIFY2(!report.isEmpty(), "the saving child failed");
        if (report[kMounted] != "mounted")
            QSKIP(qPrintable("cannot mount a small tmpfs here: " + report[kMounted]));
        QCOMPARE(report.size(), int(kFullDiskLines));

        QCOMPARE(report[kFailedSave], QByteArray("I/O error 28"));
        QCOMPARE(QByteArray::fromHex(report[kAfterFailure]), SerializeRecords(SmallTable()));
        QCOMPARE(report[kFilesAfterFailure], QByteArray("4ts8h3.cdt,filler"));
        QCOMPARE(report[kRetriedSave], QByteArray("saved"));
        QCOMPARE(QByteArray::fromHex(report[kAfterRetry]), SerializeRecords(LargeTable('A')));
        QCOMPARE(report[kFilesAfterRetry], QByteArray(kRecordsFileName));
        QCOMPARE(FilesIn(folder), QByteArrayList());
    }
};

QTEST_GUILESS_MAIN(KillDuringSaveTest)
#include "tst_kill_during_save.moc"
