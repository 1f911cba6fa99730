// SPDX-License-Identifier: GPL-3.0-or-later
// A file system without owners or permission bits, such as FAT through FUSE, where
// fchmod fails with ENOSYS and fchown with EPERM: every save still succeeds, each
// over the table the one before it wrote, and the table loads again. This suite
// stands in for such a file system by defining both calls itself, so that they fail
// for everything in its process.

#include "app/records_format.h"
#include "app/records_store_posix.h"

#include "records_fixture.h"
#include "toolkit/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

extern "C" int fchmod(int, mode_t)
{
    errno = ENOSYS;
    return -1;
}

extern "C" int fchown(int, uid_t, gid_t)
{
    errno = EPERM;
    return -1;
}

class RecordsWithoutChmodTest : public QObject
{
    Q_OBJECT
private slots:
    void theCallsFailHere()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("probe")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(::fchmod(file.handle(), 0600), -1);
        QCOMPARE(errno, ENOSYS);
    }

    void everySaveSucceeds_data()
    {
        QTest::addColumn<int>("oldMode");
        QTest::newRow("old table 0644") << 0644;
        QTest::newRow("old table 0600") << 0600;
    }

    void everySaveSucceeds()
    {
        QFETCH(int, oldMode);
        QTemporaryDir folder;
        const QByteArray path =
                QFile::encodeName(folder.filePath(QString::fromLatin1(kRecordsFileName)));
        const RecordsTable tables[] = {DefaultTable(),
                                       TableOfEntries({"Anna", "412", kPlayerNameCp1251, "377"})};

        for (int save = 0; save < 4; ++save) {
            const RecordsTable &table = tables[save % 2];
            QString failure;
            try {
                SaveRecordsFile(path.constData(), table);
            } catch (const toolkit::Error &error) {
                failure = error.Message();
            }
            QVERIFY2(failure.isEmpty(),
                     qPrintable(QStringLiteral("save %1: %2").arg(save).arg(failure)));
            RecordsTable loaded;
            LoadRecordsFile(path.constData(), loaded);
            QVERIFY(loaded == table);
            if (save == 0)
                QCOMPARE(::chmod(path.constData(), mode_t(oldMode)), 0);
        }
    }
};

QTEST_GUILESS_MAIN(RecordsWithoutChmodTest)
#include "tst_records_without_chmod.moc"
