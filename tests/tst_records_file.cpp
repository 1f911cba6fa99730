// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_io_posix.h"
#include "app/records_format.h"
#include "app/records_store_posix.h"

#include "pipe_io.h"
#include "records_fixture.h"
#include "records_format_cases.h"
#include "toolkit/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kNoFile = -1;
constexpr int kDeviceLink = -2;
constexpr int kLoadTimeoutMs = 5000;
// Long enough for a save that does not wait to be done, short of the save's own
// wait of 3 s for another copy.
constexpr int kHeldFolderMs = 500;
// Fills the entries before a load, so that those still holding it afterwards were not stored.
const QByteArray kUnread = "<unread>";

// Saves that must meet permission bits run as nobody when the tests run as root,
// since root ignores them; as any other user they run as that user.
uid_t SaverUid()
{
    return geteuid() == 0 ? kNobody : geteuid();
}

gid_t SaverGid()
{
    return geteuid() == 0 ? kNobody : getegid();
}

// Hidden and System are listed too, so that a leftover with a leading dot, a FIFO or a dangling
// link shows up. QDir sorts by name, which the comparisons with a fixed list rely on.
QStringList FilesBeside(const QByteArray &path)
{
    return QDir(QFileInfo(QString::fromLocal8Bit(path)).absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Run as root, this hands the path to nobody; run as another user, it gives the path to the owner
// it already has, which the system allows.
bool GiveToSaver(const QByteArray &path, mode_t mode)
{
    return ::chown(path.constData(), SaverUid(), SaverGid()) == 0
            && ::chmod(path.constData(), mode) == 0;
}

// A temporary folder owned by the saving identity, reachable through /tmp.
class RecordsFolder
{
public:
    // QTemporaryDir makes a folder that its owner alone may use, so a child running as nobody
    // could not save there without the change of owner.
    RecordsFolder() { ok_ = dir_.isValid() && GiveToSaver(Path(), 0755); }
    // Lets the folder be removed even when a failed check left it read-only.
    ~RecordsFolder() { ::chmod(Path().constData(), 0755); }

    bool IsReady() const { return ok_; }
    QByteArray Path() const { return QFile::encodeName(dir_.path()); }
    QByteArray Path(const QByteArray &name) const { return Path() + '/' + name; }

    // Creates or overwrites the file and hands it to the saver with mode 0644. It fails when the
    // folder is not ready, so a test that checks Write need not call IsReady as well.
    bool Write(const QByteArray &name, const QByteArray &bytes) const
    {
        QFile file(QString::fromLocal8Bit(Path(name)));
        return ok_ && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                && file.flush() && GiveToSaver(Path(name), 0644);
    }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

struct SaveOutcome
{
    bool saved = false;
    QString message;
};

// Groups go first and the user id last, because a process that has given up root may no longer
// change its groups. Setting the real, effective and saved ids together leaves no way back, which
// is why this belongs in a child. When the tests do not run as root there is nothing to give up.
void BecomeSaver()
{
    if (geteuid() != 0)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
        || ::setresuid(kNobody, kNobody, kNobody) != 0)
        throw toolkit::Error(QStringLiteral("cannot become nobody"));
}

// The soft limit alone is lowered and the hard one kept as read. No value leaves the limits
// untouched. The limit holds for the calling process, so the test process must not call this for
// itself.
void LimitFileSize(std::optional<rlim_t> bytes)
{
    if (!bytes)
        return;
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw toolkit::Error(QStringLiteral("cannot read the file-size limit"));
    limit.rlim_cur = *bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw toolkit::Error(QStringLiteral("cannot limit the file size"));
}

// Saves in a child process as the saving identity, so that neither the dropped
// privileges nor a file-size limit reach the test process. A save that hangs is
// killed and fails.
SaveOutcome SaveAsSaver(const QByteArray &path, const RecordsTable &table,
                        std::optional<rlim_t> fileSizeLimit = std::nullopt,
                        OldFile oldFile = OldFile::Replace)
{
    // An exception cannot cross from the child to its parent, so the result travels as bytes: 1
    // for a save that went through, 0 and the message for one that threw. A report such as 0File
    // access denied is taken apart again below.
    const std::optional<QByteArray> report = RunInChild([&]() -> QByteArray {
        try {
            BecomeSaver();
            ::signal(SIGXFSZ, SIG_IGN);
            // A write past the limit raises SIGXFSZ, whose default action ends the process. With
            // the signal ignored the write fails with EFBIG instead, and the save can report it as
            // I/O error 27.
            LimitFileSize(fileSizeLimit);
            SaveRecordsFile(path.constData(), table, oldFile);
            return "1";
        } catch (const toolkit::Error &error) {
            return "0" + error.Message().toUtf8();
        }
    });
    // An empty report counts as a dead child too, since even the shortest answer has one byte.
    if (!report || report->isEmpty())
        return {false, QStringLiteral("<child failed or hung>")};
    return {report->startsWith('1'), QString::fromUtf8(report->mid(1))};
}

// The umask belongs to the whole process and children inherit it. Restoring it in the destructor
// also covers a QCOMPARE that fails and returns early, which would otherwise leave the mask to the
// tests that follow.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask)
        : previous_(::umask(mask))
    { }
    ~UmaskScope() { ::umask(previous_); }

private:
    mode_t previous_;
};

enum class Fault { ReadOnlyFile, ReadOnlyFolder, FileAsFolder, FileSizeLimit };

struct SaveAttempt
{
    QByteArray path;
    std::optional<rlim_t> fileSizeLimit;
};

// Sets up the fault beside the records file in folder and returns the save that
// runs into it.
std::optional<SaveAttempt> FaultySave(Fault fault, const RecordsFolder &folder, qsizetype newSize)
{
    const QByteArray records = folder.Path(kRecordsFileName);
    switch (fault) {
    case Fault::ReadOnlyFile:
        // The folder stays writable here, so the refusal has to come from the mode of the old file
        // itself.
        if (::chmod(records.constData(), 0444) != 0)
            return std::nullopt;
        return SaveAttempt {records, std::nullopt};
    case Fault::ReadOnlyFolder:
        if (::chmod(folder.Path().constData(), 0555) != 0)
            return std::nullopt;
        return SaveAttempt {records, std::nullopt};
    case Fault::FileAsFolder:
        // The path runs through the records file as if it were a folder, which the system refuses
        // with ENOTDIR.
        return SaveAttempt {records + '/' + kRecordsFileName, std::nullopt};
    case Fault::FileSizeLimit:
        // Half the new size makes the write break off part-way: the default table takes 86 bytes,
        // so the limit is 43.
        return SaveAttempt {records, static_cast<rlim_t>(newSize / 2)};
    }
    return std::nullopt;
}

// Removes the fault again and returns the same save without it.
std::optional<SaveAttempt> RepairedSave(Fault fault, const RecordsFolder &folder)
{
    const QByteArray records = folder.Path(kRecordsFileName);
    switch (fault) {
    case Fault::ReadOnlyFile:
        if (::chmod(records.constData(), 0644) != 0)
            return std::nullopt;
        break;
    case Fault::ReadOnlyFolder:
        if (::chmod(folder.Path().constData(), 0755) != 0)
            return std::nullopt;
        break;
    case Fault::FileAsFolder:
        // The same path becomes valid once a folder stands where the file was. The folder must be
        // the saver's, or a child running as nobody could not write into it.
        if (::unlink(records.constData()) != 0 || ::mkdir(records.constData(), 0755) != 0
            || !GiveToSaver(records, 0755))
            return std::nullopt;
        return SaveAttempt {records + '/' + kRecordsFileName, std::nullopt};
    case Fault::FileSizeLimit:
        break;
    }
    return SaveAttempt {records, std::nullopt};
}

// What stands at path, found without following a link and without opening anything
// but a regular file: its type and permissions, and its content or link target.
QByteArray Fingerprint(const QByteArray &path)
{
    struct stat status
    { };
    if (::lstat(path.constData(), &status) != 0)
        return "missing";
    // In octal the type leads: a regular file of mode 0644 gives 100644. A change of type or of
    // permissions therefore changes the fingerprint.
    const QByteArray mode = QByteArray::number(uint(status.st_mode), 8);
    if (S_ISREG(status.st_mode))
        return "file " + mode + ' ' + ReadFile(path);
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        // readlink adds no terminating zero, so the length decides how much of the buffer counts;
        // a failure, -1, gives an empty target.
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        return "link " + mode + ' ' + QByteArray(target, length > 0 ? length : 0);
    }
    // Folders, FIFOs and devices are told apart by their mode alone, since opening a FIFO could
    // wait for a writer and a device might never end.
    return "other " + mode;
}

QByteArrayList Fingerprints(const QByteArrayList &paths)
{
    QByteArrayList fingerprints;
    for (const QByteArray &path : paths)
        fingerprints << Fingerprint(path);
    return fingerprints;
}

bool IsRegularFile(const QByteArray &path)
{
    struct stat status
    { };
    return ::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Things left in the records file's folder by an attacker or by older versions.
enum class Plant {
    // The first four sit at the records path with .new added; the last two concern the records
    // file and the folder themselves.
    LinkAtOldNewName,
    FolderAtOldNewName,
    UnwritableFileAtOldNewName,
    FifoAtOldNewName,
    FifoAsRecordsFile,
    FolderWriteAndSearchOnly
};

// Puts the plant into folder, which holds a records file, and returns the paths
// that a save must leave as they are.
std::optional<QByteArrayList> PlantBeside(Plant plant, const RecordsFolder &folder)
{
    const QByteArray records = folder.Path(kRecordsFileName);
    const QByteArray oldNewName = records + ".new";
    switch (plant) {
    case Plant::LinkAtOldNewName: {
        const QByteArray victim = folder.Path("victim");
        if (!folder.Write("victim", "precious\n") || ::chmod(victim.constData(), 0600) != 0
            || ::symlink(victim.constData(), oldNewName.constData()) != 0)
            return std::nullopt;
        // A save that wrote through the link would change the victim's content, and one that
        // replaced the link would change the link's own fingerprint. Both paths are returned for
        // that reason.
        return QByteArrayList {oldNewName, victim};
    }
    case Plant::FolderAtOldNewName:
        if (::mkdir(oldNewName.constData(), 0755) != 0)
            return std::nullopt;
        return QByteArrayList {oldNewName};
    case Plant::UnwritableFileAtOldNewName:
        if (!folder.Write(kRecordsFileName + QByteArray(".new"), "stray\n")
            || ::chmod(oldNewName.constData(), 0444) != 0)
            return std::nullopt;
        return QByteArrayList {oldNewName};
    case Plant::FifoAtOldNewName:
        if (::mkfifo(oldNewName.constData(), 0666) != 0)
            return std::nullopt;
        return QByteArrayList {oldNewName};
    // The FIFO is what the save must replace, so it is not among the paths that have to stay as
    // they are.
    case Plant::FifoAsRecordsFile:
        if (::unlink(records.constData()) != 0 || ::mkfifo(records.constData(), 0644) != 0
            || !GiveToSaver(records, 0644))
            return std::nullopt;
        return QByteArrayList {};
    case Plant::FolderWriteAndSearchOnly: // made so once the folder has been listed
        return QByteArrayList {};
    }
    return std::nullopt;
}

// The table saved and the saves that failed, of a child that saves many times over.
QByteArray SaveManyTimes(const QByteArray &path, const RecordsTable &table, int saves)
{
    // Saving goes on after a failure so that the count covers the whole run. A run without
    // failures gives 0 and a space; two failures give 2, a space and the first message.
    int failures = 0;
    QString firstFailure;
    for (int save = 0; save < saves; ++save) {
        try {
            SaveRecordsFile(path.constData(), table);
        } catch (const toolkit::Error &error) {
            if (failures++ == 0)
                firstFailure = error.Message();
        }
    }
    return QByteArray::number(failures) + ' ' + firstFailure.toUtf8();
}

// What stood at the records file's place and beside it, before a save that keeps it.
enum class OldTable { Missing, Regular, RegularAndOlderBackup, Unreadable, Fifo, Folder };

bool PutOldTable(OldTable old, const RecordsFolder &folder, const QByteArray &bytes)
{
    const QByteArray records = folder.Path(kRecordsFileName);
    switch (old) {
    case OldTable::Missing:
        return true;
    case OldTable::Regular:
        return folder.Write(kRecordsFileName, bytes);
    case OldTable::RegularAndOlderBackup:
        return folder.Write(kRecordsFileName, bytes)
                && folder.Write(kRecordsFileName + QByteArray(".bak"), "older\r\n");
    case OldTable::Unreadable:
        // Root reads a file whatever its mode, so mode 0 has its effect because the save runs as
        // the saver.
        return folder.Write(kRecordsFileName, bytes) && ::chmod(records.constData(), 0) == 0;
    case OldTable::Fifo:
        return ::mkfifo(records.constData(), 0644) == 0 && GiveToSaver(records, 0644);
    case OldTable::Folder:
        // A folder with something inside cannot be unlinked or replaced by renaming a file over
        // it; it has to be moved away as it is.
        return ::mkdir(records.constData(), 0755) == 0 && GiveToSaver(records, 0755)
                && folder.Write(kRecordsFileName + QByteArray("/inside"), bytes);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Plant)
Q_DECLARE_METATYPE(OldTable)

class RecordsFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Errors without a text of their own fall back to I/O error and the errno number, 28 for
    // ENOSPC and 21 for EISDIR on Linux.
    void ioErrorMessage_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
        QTest::newRow("ENOENT") << ENOENT << "File not found";
        QTest::newRow("ENOTDIR") << ENOTDIR << "Invalid filename";
        QTest::newRow("EMFILE") << EMFILE << "Too many open files";
        QTest::newRow("ENFILE") << ENFILE << "Too many open files";
        QTest::newRow("EACCES") << EACCES << "File access denied";
        QTest::newRow("EPERM") << EPERM << "File access denied";
        QTest::newRow("EROFS") << EROFS << "File access denied";
        QTest::newRow("ENOSPC") << ENOSPC << "I/O error 28";
        QTest::newRow("EISDIR") << EISDIR << "I/O error 21";
    }

    void ioErrorMessage()
    {
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        QCOMPARE(ErrnoMessage(errorNumber), message);
    }

    // Line ends, lone CRs and Ctrl-Z split across every possible read boundary.
    void lineReaderAcrossReads_data()
    {
        // With 1 each CR arrives apart from its LF, with 2 and 3 the cuts fall elsewhere, and 4096
        // brings the whole text in one read.
        QTest::addColumn<int>("chunk");
        for (int chunk : {1, 2, 3, 4096})
            QTest::newRow(QByteArray::number(chunk).constData()) << chunk;
    }

    void lineReaderAcrossReads()
    {
        // A lone CR is dropped, so th CR ree CR gives three. Ctrl-Z ends the text of its line but
        // not the file: fo is kept, ur is skipped and reading resumes on the next line. The last
        // line, six, has no line end and still counts.
        QFETCH(int, chunk);
        const QByteArray text = "one\r\ntwo\nth\rree\r\r\nfo\x1A"
                                "ur\r\n\x1A\n\r\nsix";
        qsizetype offset = 0;
        LineReader reader([&](char *buffer, std::size_t size) {
            const qsizetype count =
                    std::min<qsizetype>({qsizetype(size), chunk, text.size() - offset});
            std::copy_n(text.constData() + offset, count, buffer);
            offset += count;
            return static_cast<std::size_t>(count);
        });
        QByteArrayList lines;
        // The text holds seven lines; the eighth and ninth reads are past its end and give empty
        // strings instead of an error.
        for (int line = 0; line < 9; ++line)
            lines << reader.ReadLine();
        QCOMPARE(lines, QByteArrayList({"one", "two", "three", "fo", "", "", "six", "", ""}));
    }

    // Each entry is stored as soon as it is read: a read that fails part-way leaves
    // the entries before the failure stored and the others as they were.
    void readStoresEachEntryAsItIsRead()
    {
        const QByteArray text = "Anna\r\n412\r\nBo\r\n";
        bool given = false;
        LineReader reader([&](char *buffer, std::size_t) -> std::size_t {
            // The first read brings three whole lines; the fourth entry needs a second read, and
            // that one throws.
            if (given)
                throw toolkit::Error(QStringLiteral("I/O error 5"));
            given = true;
            std::copy_n(text.constData(), text.size(), buffer);
            return std::size_t(text.size());
        });
        RecordsTable table = DefaultTable();
        QVERIFY_THROWS_EXCEPTION(toolkit::Error, static_cast<void>(ReadRecords(reader, table)));
        QByteArrayList expected = EntriesOf(DefaultTable());
        expected[0] = "Anna";
        expected[1] = "412";
        expected[2] = "Bo";
        QCOMPARE(EntriesOf(table), expected);
    }

    void load_data() { AddRecordsFormatCases(); }

    // Loads each file, then saves what was loaded: the save writes it in the
    // program's own form, which loads back to the same entries.
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArrayList, entries);
        RecordsFolder folder;
        QVERIFY(folder.Write(kRecordsFileName, content));
        const QByteArray path = folder.Path(kRecordsFileName);

        RecordsTable loaded;
        LoadRecordsFile(path.constData(), loaded);
        QCOMPARE(EntriesOf(loaded), entries);

        SaveRecordsFile(path.constData(), loaded);
        // The saved bytes are compared with the entries in CR LF form, not with the content
        // loaded: LF line ends, lone CRs and extra lines do not survive a save.
        QCOMPARE(ReadFile(path), FileOfEntries(entries));
        RecordsTable reloaded;
        LoadRecordsFile(path.constData(), reloaded);
        QCOMPARE(EntriesOf(reloaded), entries);
    }

    void loadFailure_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("storedEntries");
        QTest::newRow("no file") << QByteArray("missing.cdt") << "File not found" << 0;
        QTest::newRow("folder part is a file")
                << QByteArray("plain/4ts8h3.cdt") << "Invalid filename" << 0;
        QTest::newRow("a folder") << QByteArray(".") << "I/O error 21" << 0;
        // Opening a FIFO for reading waits for a writer by default, and none ever comes here.
        QTest::newRow("a FIFO") << QByteArray("fifo") << "File access denied" << 0;
        QTest::newRow("a link to a device") << QByteArray("zeros") << "File access denied" << 0;
        QTest::newRow("a byte more than the largest file")
                << QByteArray("too large") << "I/O error 27" << 0;
        // All twenty entries are stored before the size limit is found exceeded, so a failed load
        // can still leave a complete table behind.
        QTest::newRow("twenty lines, then too much")
                << QByteArray("too much after the table") << "I/O error 27" << 20;
        // Anna and 412 are stored; the third entry is refused for its length although the file is
        // well below the size limit.
        QTest::newRow("an entry a byte longer than the longest")
                << QByteArray("long entry") << "I/O error 27" << 2;
    }

    // Each load runs in a child process, so that one that hangs or grows without
    // end fails alone.
    void loadFailure()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, message);
        QFETCH(int, storedEntries);
        RecordsFolder folder;
        const QByteArray table = SerializeRecords(DefaultTable());
        QVERIFY(folder.Write("plain", "Anna\r\n412\r\n"));
        QVERIFY(folder.Write("too large", QByteArray(kMaxRecordsFileSize + 1, 'x')));
        QVERIFY(folder.Write("too much after the table",
                             table.leftJustified(kMaxRecordsFileSize + 1, 'x')));
        QVERIFY(folder.Write("long entry",
                             "Anna\r\n412\r\n" + QByteArray(kMaxEntrySize + 1, 'L') + "\r\n"));
        QCOMPARE(::mkfifo(folder.Path("fifo").constData(), 0644), 0);
        // A load that read through the link would get zeros without end, as /dev/zero has no end
        // of file.
        QCOMPARE(::symlink("/dev/zero", folder.Path("zeros").constData()), 0);

        const std::optional<QByteArray> report = RunInChild(
                [&] {
                    // This table lives and dies with the child, so the count of stored entries is
                    // worked out there and sent back with the message. For the long entry 18 of 20
                    // still hold the marker, which gives 2 and I/O error 27.
                    RecordsTable loaded = TableOfEntries(QByteArrayList(kRecordEntries, kUnread));
                    const QString thrown = ThrownMessage(
                            [&] { LoadRecordsFile(folder.Path(name).constData(), loaded); });
                    const int stored = kRecordEntries - int(EntriesOf(loaded).count(kUnread));
                    return QByteArray::number(stored) + ' ' + thrown.toUtf8();
                },
                kLoadTimeoutMs);
        QVERIFY2(report, "the load hung or died");
        QCOMPARE(*report, QByteArray::number(storedEntries) + ' ' + message.toUtf8());
    }

    void saveDefaultTable()
    {
        const QByteArray expected =
                "???\r\n160\r\n???\r\n80\r\n???\r\n40\r\n???\r\n20\r\n???\r\n10\r\n"
                "???\r\n5\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n???\r\n0\r\n";
        QCOMPARE(SerializeRecords(DefaultTable()), expected);

        RecordsFolder folder;
        QVERIFY(folder.IsReady());
        const QByteArray path = folder.Path(kRecordsFileName);
        SaveRecordsFile(path.constData(), DefaultTable());
        QCOMPARE(ReadFile(path), expected);
        QCOMPARE(FilesBeside(path), QStringList({kRecordsFileName}));
    }

    void savedFilePermissions_data()
    {
        QTest::addColumn<int>("oldMode");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        // A new file gets 0666 less the umask: 0666 without the bits of 027 is 0640.
        QTest::newRow("first save") << kNoFile << 027 << 0640;
        QTest::newRow("old file 0600") << 0600 << 022 << 0600;
        // A file made under umask 022 would come out as 0644, so the save has to set the old mode
        // itself.
        QTest::newRow("old file 0666, umask 022") << 0666 << 022 << 0666;
        // The link is replaced by a regular file with default permissions; the device's own mode
        // is not taken over.
        QTest::newRow("old file a link to a device") << kDeviceLink << 022 << 0644;
    }

    void savedFilePermissions()
    {
        QFETCH(int, oldMode);
        QFETCH(int, umask);
        QFETCH(int, mode);
        RecordsFolder folder;
        QVERIFY(folder.IsReady());
        const QByteArray path = folder.Path(kRecordsFileName);
        if (oldMode == kDeviceLink) {
            QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
        } else if (oldMode != kNoFile) {
            QVERIFY(folder.Write(kRecordsFileName, "old\r\n"));
            QCOMPARE(::chmod(path.constData(), oldMode), 0);
        }
        // The mask is set once the old file exists, so that it acts on the save alone.
        const UmaskScope mask(umask);
        SaveRecordsFile(path.constData(), DefaultTable());
        struct stat status
        { };
        QCOMPARE(::stat(path.constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), mode);
    }

    void aSaveByRootLeavesTheTableItsOwners_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0640") << 0640;
        QTest::newRow("0600") << 0600;
    }

    // Root playing once in a player's folder must not leave the table root's, or the
    // player's next start could not read it.
    void aSaveByRootLeavesTheTableItsOwners()
    {
        QFETCH(int, mode);
        if (::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        RecordsFolder folder;
        QVERIFY(folder.Write(kRecordsFileName, kDefaultRecordsFile));
        const QByteArray path = folder.Path(kRecordsFileName);
        QCOMPARE(::chmod(path.constData(), mode), 0);

        // This save runs in the test process itself, which is root here, and not through
        // SaveAsSaver, which would have dropped to nobody, the very owner expected.
        SaveRecordsFile(path.constData(), TableOfEntries(SampleLines()));
        struct stat status
        { };
        QCOMPARE(::stat(path.constData(), &status), 0);
        QCOMPARE(status.st_uid, SaverUid());
        QCOMPARE(status.st_gid, SaverGid());
        QCOMPARE(int(status.st_mode & 07777), mode);
        QCOMPARE(ReadFile(path), FileOfEntries(SampleLines()));
    }

    void aTableTheLoadTookLoadsAgainWithARecord_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rank");
        const QByteArray longest(kMaxEntrySize, 'L');
        const QByteArrayList longestEntries(kRecordEntries, longest);
        QByteArrayList longestOverEmptyRank10 = longestEntries.mid(0, kRecordEntries - 2);
        longestOverEmptyRank10 << QByteArray() << QByteArray();
        // Exactly the largest file, its line ends LF alone where the save writes CR LF,
        // and as many lone CRs, which the load drops, as fill it up.
        QByteArray lineFeedsOnly = FileOfEntries(longestOverEmptyRank10, "\n");
        lineFeedsOnly.prepend(QByteArray(kMaxRecordsFileSize - lineFeedsOnly.size(), '\r'));
        const QByteArray longestAndMore =
                FileOfEntries(longestEntries).leftJustified(kMaxRecordsFileSize, 'x');
        QCOMPARE(longestAndMore.size(), kMaxRecordsFileSize);
        QCOMPARE(lineFeedsOnly.size(), kMaxRecordsFileSize);

        QTest::newRow("256 KiB, the longest entries, record at rank 1") << longestAndMore << 1;
        QTest::newRow("256 KiB, the longest entries, record at rank 10") << longestAndMore << 10;
        QTest::newRow("256 KiB, LF line ends, empty rank 10, record at rank 10")
                << lineFeedsOnly << 10;
        QTest::newRow("256 KiB, LF line ends, empty rank 10, record at rank 1")
                << lineFeedsOnly << 1;
    }

    // Whatever table the load took, once a result with the longest name the prompt
    // takes has entered it, the save writes a file that the next start loads.
    void aTableTheLoadTookLoadsAgainWithARecord()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rank);
        RecordsFolder folder;
        QVERIFY(folder.Write(kRecordsFileName, file));
        const QByteArray path = folder.Path(kRecordsFileName);
        RecordsTable table;
        LoadRecordsFile(path.constData(), table);

        EnterRecord(table, rank, "-2147483648", QByteArray(255, '\xDF'));
        SaveRecordsFile(path.constData(), table);
        RecordsTable again;
        const QString failure = ThrownMessage([&] { LoadRecordsFile(path.constData(), again); });

        QCOMPARE(failure, kNothingThrown);
        QVERIFY(again == table);
    }

    void saveAmongPlantedFiles_data()
    {
        QTest::addColumn<Plant>("plant");
        QTest::newRow("old new-file name a link to another file") << Plant::LinkAtOldNewName;
        QTest::newRow("old new-file name a folder") << Plant::FolderAtOldNewName;
        QTest::newRow("old new-file name a file the player may not write")
                << Plant::UnwritableFileAtOldNewName;
        QTest::newRow("old new-file name a FIFO") << Plant::FifoAtOldNewName;
        QTest::newRow("records file a FIFO") << Plant::FifoAsRecordsFile;
        QTest::newRow("folder that may be written and searched, not read")
                << Plant::FolderWriteAndSearchOnly;
    }

    // Whatever else lies in the folder, the player's save goes through without
    // waiting, puts a regular file with the table in place, and neither changes nor
    // follows anything it did not make, nor leaves anything behind.
    void saveAmongPlantedFiles()
    {
        QFETCH(Plant, plant);
        RecordsFolder folder;
        QVERIFY(folder.Write(kRecordsFileName, SerializeRecords(TableOfEntries(SampleLines()))));
        const QByteArray records = folder.Path(kRecordsFileName);
        const std::optional<QByteArrayList> planted = PlantBeside(plant, folder);
        QVERIFY(planted);
        // Taken before the save, and before the folder loses its read permission, or the later
        // comparison would have nothing to go by.
        const QByteArrayList before = Fingerprints(*planted);
        const QStringList filesBefore = FilesBeside(records);
        if (plant == Plant::FolderWriteAndSearchOnly)
            QCOMPARE(::chmod(folder.Path().constData(), 0333), 0);

        const SaveOutcome outcome = SaveAsSaver(records, DefaultTable());
        // Read permission returns before any check, because a failing check leaves the function at
        // once and the listing below needs it.
        QCOMPARE(::chmod(folder.Path().constData(), 0755), 0);

        QCOMPARE(outcome.message, QString());
        QVERIFY(outcome.saved);
        QVERIFY(IsRegularFile(records));
        QCOMPARE(ReadFile(records), SerializeRecords(DefaultTable()));
        QCOMPARE(Fingerprints(*planted), before);
        QCOMPARE(FilesBeside(records), filesBefore);
    }

    // Two copies of the program saving at the same moment, many times over: every
    // save succeeds, whoever reads the file meanwhile finds one of the two tables
    // whole, and nothing is left beside it.
    void concurrentSavesKeepOneWholeTable()
    {
        constexpr int kSaves = 300;
        RecordsFolder folder;
        QVERIFY(folder.IsReady());
        const QByteArray records = folder.Path(kRecordsFileName);
        const RecordsTable tables[2] = {DefaultTable(), TableOfEntries(SampleLines())};
        const QByteArray bytes[2] = {SerializeRecords(tables[0]), SerializeRecords(tables[1])};
        // A first table stands before the children start, so the reader finds no missing file that
        // it would count as torn.
        SaveRecordsFile(records.constData(), tables[0]);

        const ChildProcess savers[2] = {
                StartChild([&] { return SaveManyTimes(records, tables[0], kSaves); }),
                StartChild([&] { return SaveManyTimes(records, tables[1], kSaves); })};
        int reads = 0;
        int torn = 0;
        // Reads go on while either child is still saving, and anything but one of the two whole
        // tables counts as torn, a short or empty read too.
        while (!HasReported(savers[0]) || !HasReported(savers[1])) {
            const QByteArray found = ReadFile(records);
            torn += found != bytes[0] && found != bytes[1];
            ++reads;
        }
        // Both children are collected before any check, since a failing check returns and would
        // leave one running.
        const std::optional<QByteArray> reports[2] = {FinishChild(savers[0], 60000),
                                                      FinishChild(savers[1], 60000)};

        QCOMPARE(reports[0], std::optional<QByteArray>("0 "));
        QCOMPARE(reports[1], std::optional<QByteArray>("0 "));
        QVERIFY2(torn == 0, qPrintable(QStringLiteral("%1 of %2 reads torn").arg(torn).arg(reads)));
        const QByteArray last = ReadFile(records);
        QVERIFY(last == bytes[0] || last == bytes[1]);
        QCOMPARE(FilesBeside(records), QStringList({kRecordsFileName}));
    }

    // Another copy's save holds the folder: this copy's save, from its read of the
    // table to its rename, waits until that one lets go, and then goes through.
    void aSaveWaitsWhileAnotherCopySaves()
    {
        RecordsFolder folder;
        QVERIFY(folder.IsReady());
        const QByteArray records = folder.Path(kRecordsFileName);
        const Descriptor otherCopy(::open(folder.Path().constData(), O_RDONLY | O_DIRECTORY));
        QCOMPARE(::flock(otherCopy.Get(), LOCK_EX), 0);

        const ChildProcess saver = StartChild([&] {
            ExcludingOtherSaves(QFile::decodeName(records),
                                [&] { SaveRecordsFile(records.constData(), DefaultTable()); });
            return QByteArray("saved");
        });
        pollfd report {saver.channel, POLLIN, 0};
        const int reportedWhileHeld = ::poll(&report, 1, kHeldFolderMs);
        const bool savedWhileHeld = QFileInfo::exists(QFile::decodeName(records));
        QCOMPARE(::flock(otherCopy.Get(), LOCK_UN), 0);

        QCOMPARE(FinishChild(saver, 10000), std::optional<QByteArray>("saved"));
        QCOMPARE(reportedWhileHeld, 0);
        QVERIFY(!savedWhileHeld);
        QCOMPARE(ReadFile(records), kDefaultRecordsFile);
    }

    void anUnreadFileIsKeptAsBackup_data()
    {
        QTest::addColumn<OldTable>("old");
        QTest::newRow("no old file") << OldTable::Missing;
        QTest::newRow("a regular file") << OldTable::Regular;
        QTest::newRow("a regular file and an older backup") << OldTable::RegularAndOlderBackup;
        QTest::newRow("a file the player may not read") << OldTable::Unreadable;
        QTest::newRow("a FIFO") << OldTable::Fifo;
        QTest::newRow("a folder") << OldTable::Folder;
    }

    // A save after a failed load moves what it could not read aside, whole, as the
    // backup, in place of an older one; the new table gets the default permissions.
    // Where there was nothing, there is no backup.
    void anUnreadFileIsKeptAsBackup()
    {
        QFETCH(OldTable, old);
        RecordsFolder folder;
        const QByteArray records = folder.Path(kRecordsFileName);
        const QByteArray backup = records + ".bak";
        QVERIFY(PutOldTable(old, folder, SerializeRecords(TableOfEntries(SampleLines()))));
        const QByteArray oldFingerprint = Fingerprint(records);
        // With 022 the default permissions are 0644, which the fixed 100644 in the check below
        // depends on.
        const UmaskScope mask(022);

        const SaveOutcome outcome =
                SaveAsSaver(records, DefaultTable(), std::nullopt, OldFile::KeepAsBackup);

        QCOMPARE(outcome.message, QString());
        QVERIFY(outcome.saved);
        QCOMPARE(Fingerprint(records), "file 100644 " + SerializeRecords(DefaultTable()));
        // Type, mode and content all travel with the old file. With no old file both sides are
        // missing; with an older backup, its text must have given way to the table.
        QCOMPARE(Fingerprint(backup), oldFingerprint);
        const QStringList expected = old == OldTable::Missing
                ? QStringList {kRecordsFileName}
                : QStringList {kRecordsFileName, kRecordsFileName + QStringLiteral(".bak")};
        QCOMPARE(FilesBeside(records), expected);
    }

    void saveFailure_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only records file") << Fault::ReadOnlyFile << "File access denied";
        QTest::newRow("read-only folder") << Fault::ReadOnlyFolder << "File access denied";
        QTest::newRow("folder part is a file") << Fault::FileAsFolder << "Invalid filename";
        QTest::newRow("file-size limit") << Fault::FileSizeLimit << "I/O error 27";
    }

    // A failed save leaves the old file whole and nothing beside it; once the
    // cause is gone, the next save goes through.
    void saveFailure()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        const QByteArray oldBytes = SerializeRecords(TableOfEntries(SampleLines()));
        const RecordsTable newTable = DefaultTable();
        RecordsFolder folder;
        QVERIFY(folder.IsReady());
        QVERIFY(folder.Write(kRecordsFileName, oldBytes));
        const QByteArray records = folder.Path(kRecordsFileName);

        const std::optional<SaveAttempt> faulty =
                FaultySave(fault, folder, SerializeRecords(newTable).size());
        QVERIFY(faulty);
        const SaveOutcome failed = SaveAsSaver(faulty->path, newTable, faulty->fileSizeLimit);
        QVERIFY(!failed.saved);
        QCOMPARE(failed.message, message);
        // The records path is checked, not the attempted one, because in the case of the file used
        // as a folder the two differ.
        QCOMPARE(ReadFile(records), oldBytes);
        QCOMPARE(FilesBeside(records), QStringList({kRecordsFileName}));

        const std::optional<SaveAttempt> repaired = RepairedSave(fault, folder);
        QVERIFY(repaired);
        // Saving the same table again shows that the failure came from the fault and left nothing
        // that blocks the next save.
        const SaveOutcome saved = SaveAsSaver(repaired->path, newTable, repaired->fileSizeLimit);
        QCOMPARE(saved.message, QString());
        QVERIFY(saved.saved);
        QCOMPARE(ReadFile(repaired->path), SerializeRecords(newTable));
        // For the file turned folder this lists the new folder, where the saved file must lie
        // alone.
        QCOMPARE(FilesBeside(repaired->path), QStringList({kRecordsFileName}));
    }
};

// These tests open no window, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(RecordsFileTest)
#include "tst_records_file.moc"
