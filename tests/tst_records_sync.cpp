// SPDX-License-Identifier: GPL-3.0-or-later
// A save that survives a power cut: the new file's bytes are on the disk before the
// rename puts it in the old one's place, and the folder, which holds the rename, is
// flushed after it. Nothing a test can read shows either, so this suite stands in
// for the C library's fsync, fdatasync, syncfs and rename, which log what they
// reach and then make the real call. Each save runs in a child process, with a log
// of its own.

#include "app/records_format.h"
#include "app/records_store_posix.h"

#include "pipe_io.h"
#include "records_fixture.h"
#include "toolkit/error.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

enum class CallKind { SyncFile, SyncFolder, SyncFileSystem, Rename };

struct Call
{
    CallKind kind;
    FileId file;      // what was synced, or the file the rename moved
    off_t size = 0;   // the synced file's size
    std::string path; // the rename's target
};

// The calls of this process, logged while recording is on. The stand-ins are called
// by the C library's names, so the log cannot be handed to them.
struct CallLog
{
    bool recording = false;
    std::vector<Call> calls;
};

CallLog &Log()
{
    static CallLog log;
    return log;
}

template<typename Function>
Function *RealCall(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

FileId IdOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}

void LogSync(int fd)
{
    struct stat status
    { };
    if (!Log().recording || ::fstat(fd, &status) != 0)
        return;
    Log().calls.push_back({S_ISDIR(status.st_mode) ? CallKind::SyncFolder : CallKind::SyncFile,
                           IdOf(status),
                           status.st_size,
                           {}});
}

} // namespace

extern "C" int fsync(int fd)
{
    LogSync(fd);
    return RealCall<int(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd)
{
    LogSync(fd);
    return RealCall<int(int)>("fdatasync")(fd);
}

extern "C" int syncfs(int fd) noexcept
{
    struct stat status
    { };
    if (Log().recording && ::fstat(fd, &status) == 0)
        Log().calls.push_back({CallKind::SyncFileSystem, {status.st_dev, 0}, 0, {}});
    return RealCall<int(int)>("syncfs")(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    struct stat status
    { };
    if (Log().recording && ::lstat(from, &status) == 0)
        Log().calls.push_back({CallKind::Rename, IdOf(status), 0, to});
    return RealCall<int(const char *, const char *)>("rename")(from, to);
}

namespace {

// Whether call puts the whole new file on the disk, or the folder that holds it.
bool SyncsFile(const Call &call, const FileId &file, off_t size)
{
    return call.kind == CallKind::SyncFile && call.file == file && call.size == size;
}

bool SyncsFolder(const Call &call, const FileId &folder)
{
    return (call.kind == CallKind::SyncFolder && call.file == folder)
            || (call.kind == CallKind::SyncFileSystem && call.file.device == folder.device);
}

// What is wrong with the order of the calls of a save to path that has written
// size bytes; empty when nothing is.
QByteArray OrderFault(const std::vector<Call> &calls, const QByteArray &path, off_t size)
{
    struct stat placed
    { };
    struct stat folder
    { };
    if (::lstat(path.constData(), &placed) != 0
        || ::stat(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()).constData(),
                  &folder)
                != 0)
        return "the table or its folder is missing";
    std::size_t rename = 0;
    while (rename < calls.size()
           && !(calls[rename].kind == CallKind::Rename && calls[rename].path == path.constData()
                && calls[rename].file == IdOf(placed)))
        ++rename;
    if (rename == calls.size())
        return "no rename put the table in place";
    bool fileSynced = false;
    for (std::size_t call = 0; call < rename; ++call)
        fileSynced = fileSynced || SyncsFile(calls[call], IdOf(placed), size);
    bool folderSynced = false;
    for (std::size_t call = rename + 1; call < calls.size(); ++call)
        folderSynced = folderSynced || SyncsFolder(calls[call], IdOf(folder));
    if (!fileSynced)
        return "the whole new file was not synced before the rename";
    if (!folderSynced)
        return "the folder was not flushed after the rename";
    return {};
}

enum class Setting { FirstSave, OverOldTable, KeepingOldTable, UnreadableFolder };

bool PrepareFolder(Setting setting, const QByteArray &folder, const QByteArray &path)
{
    if (setting == Setting::OverOldTable || setting == Setting::KeepingOldTable) {
        QFile old(QFile::decodeName(path));
        if (!old.open(QIODevice::WriteOnly) || old.write(kDefaultRecordsFile) < 0)
            return false;
    }
    if (setting != Setting::UnreadableFolder)
        return true;
    // Root reads every folder: the save runs as nobody, in a folder of nobody's.
    const uid_t saver = ::geteuid() == 0 ? kNobody : ::geteuid();
    const gid_t group = ::geteuid() == 0 ? kNobody : ::getegid();
    return ::chown(folder.constData(), saver, group) == 0 && ::chmod(folder.constData(), 0333) == 0
            && (::geteuid() != 0
                || (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0
                    && ::setresuid(kNobody, kNobody, kNobody) == 0));
}

} // namespace

Q_DECLARE_METATYPE(Setting)
Q_DECLARE_METATYPE(OldFile)

class RecordsSyncTest : public QObject
{
    Q_OBJECT
private slots:
    // The stand-ins must see the store's calls, or the suite would pass on nothing.
    void theStandInsSeeTheCalls()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("probe")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        Log().recording = true;
        ::fsync(file.handle());
        ::syncfs(file.handle());
        std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(folder.filePath(QStringLiteral("moved"))).constData());
        Log().recording = false;
        QCOMPARE(Log().calls.size(), std::size_t(3));
        QCOMPARE(int(Log().calls[0].kind), int(CallKind::SyncFile));
        QCOMPARE(int(Log().calls[1].kind), int(CallKind::SyncFileSystem));
        QCOMPARE(int(Log().calls[2].kind), int(CallKind::Rename));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("moved"))));
        Log().calls.clear();
    }

    void theSaveSyncsBeforeAndAfterTheRename_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<OldFile>("oldFile");
        QTest::newRow("first save") << Setting::FirstSave << OldFile::Replace;
        QTest::newRow("over an old table") << Setting::OverOldTable << OldFile::Replace;
        QTest::newRow("keeping the old table as the backup")
                << Setting::KeepingOldTable << OldFile::KeepAsBackup;
        QTest::newRow("a folder that may not be read, so flushed with its file system")
                << Setting::UnreadableFolder << OldFile::Replace;
    }

    void theSaveSyncsBeforeAndAfterTheRename()
    {
        QFETCH(Setting, setting);
        QFETCH(OldFile, oldFile);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray path = folder + '/' + kRecordsFileName;
        const RecordsTable table = TableOfEntries({"Anna", "412", kPlayerNameCp1251, "377"});
        const off_t size = off_t(SerializeRecords(table).size());

        const std::optional<QByteArray> report = RunInChild([&]() -> QByteArray {
            if (!PrepareFolder(setting, folder, path))
                return "the folder could not be prepared";
            Log().recording = true;
            try {
                SaveRecordsFile(path.constData(), table, oldFile);
            } catch (const toolkit::Error &error) {
                return "the save failed: " + error.Message().toUtf8();
            }
            Log().recording = false;
            const QByteArray fault = OrderFault(Log().calls, path, size);
            return fault.isEmpty() ? QByteArray("in order") : fault;
        });
        ::chmod(folder.constData(), 0755);

        QVERIFY2(report, "the saving child died or hung");
        QCOMPARE(*report, QByteArray("in order"));
        QCOMPARE(ReadFile(path), SerializeRecords(table));
    }
};

QTEST_GUILESS_MAIN(RecordsSyncTest)
#include "tst_records_sync.moc"
