// SPDX-License-Identifier: GPL-3.0-or-later
// The records store as the main window uses it, on every platform: a save over a
// table that another copy of the program (or a hand) changed since this copy read
// it keeps the other's records and enters this copy's results among them.

#include "app/records_format.h"
#include "app/records_store.h"

#include "records_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

struct Entered
{
    int rank;
    QByteArray score;
    QByteArray name;
};

RecordsTable WithEntered(RecordsTable table, const QList<Entered> &results)
{
    for (const Entered &result : results)
        EnterRecord(table, result.rank, result.score, result.name);
    return table;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const RecordsTable kHandMade = TableOfEntries(kHandMadeEntries);

} // namespace

Q_DECLARE_METATYPE(RecordsTable)
Q_DECLARE_METATYPE(std::optional<RecordsTable>)

class RecordsStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void aSaveKeepsWhatOthersSavedMeanwhile_data()
    {
        QTest::addColumn<QList<Entered>>("ours");
        QTest::addColumn<std::optional<RecordsTable>>("meanwhile");
        QTest::addColumn<RecordsTable>("saved");

        // The hand-made table's scores: 100, 90, ... 30, -5, -6.
        const QList<Entered> oneOfOurs = {{3, "85", "Ours"}};
        const RecordsTable theirs = WithEntered(kHandMade, {{1, "120", "Theirs"}});
        QTest::newRow("nobody else saved: our table")
                << oneOfOurs << std::optional<RecordsTable>() << WithEntered(kHandMade, oneOfOurs);
        QTest::newRow("another copy entered a record: both records")
                << oneOfOurs << std::optional<RecordsTable>(theirs)
                << WithEntered(theirs, {{4, "85", "Ours"}});
        QTest::newRow("our results, best first, among theirs")
                << QList<Entered> {{1, "200", "First"}, {3, "95", "Second"}}
                << std::optional<RecordsTable>(theirs)
                << WithEntered(theirs, {{1, "200", "First"}, {4, "95", "Second"}});
        QTest::newRow("equal scores: ours below theirs")
                << QList<Entered> {{1, "120", "Ours"}} << std::optional<RecordsTable>(theirs)
                << WithEntered(theirs, {{2, "120", "Ours"}});
        QTest::newRow("a result the other table's ranks all beat drops out")
                << QList<Entered> {{9, "0", "Ours"}}
                << std::optional<RecordsTable>(
                           TableOfEntries({"A", "10", "B", "9", "C", "8", "D", "7", "E", "6",
                                           "F", "5",  "G", "4", "H", "3", "I", "2", "J", "1"}))
                << TableOfEntries({"A", "10", "B", "9", "C", "8", "D", "7", "E", "6",
                                   "F", "5",  "G", "4", "H", "3", "I", "2", "J", "1"});
        RecordsTable renamed = kHandMade;
        renamed.names[0] = "Renamed";
        QTest::newRow("a table changed by hand: kept, with our result")
                << oneOfOurs << std::optional<RecordsTable>(renamed)
                << WithEntered(renamed, oneOfOurs);
        QTest::newRow("an emptied file: our result at rank 1")
                << oneOfOurs << std::optional<RecordsTable>(TableOfEntries({}))
                << WithEntered(TableOfEntries({}), {{1, "85", "Ours"}});
    }

    // The store loaded the hand-made table and our results were entered; meanwhile
    // another table may have been saved. The save writes and returns the table that
    // keeps both, and a later save with nothing changed on the disk writes ours.
    void aSaveKeepsWhatOthersSavedMeanwhile()
    {
        QFETCH(QList<Entered>, ours);
        QFETCH(std::optional<RecordsTable>, meanwhile);
        QFETCH(RecordsTable, saved);
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(kRecordsFileName));
        QVERIFY(WriteFile(path, FileOfTable(kHandMade)));
        RecordsStore store(path);
        RecordsTable table = DefaultTable();
        QVERIFY(!store.Load(table));
        QCOMPARE(table, kHandMade);
        if (meanwhile)
            QVERIFY(WriteFile(path, FileOfTable(*meanwhile)));

        const RecordsTable written = store.Save(WithEntered(table, ours));

        QCOMPARE(written, saved);
        QCOMPARE(ReadFile(path), FileOfTable(saved));
        const RecordsTable later = WithEntered(written, {{1, "500", "Later"}});
        QCOMPARE(store.Save(later), later);
        QCOMPARE(ReadFile(path), FileOfTable(later));
    }

    // A table that another copy saved where there was none at the start.
    void aFileMadeMeanwhileIsKept()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(kRecordsFileName));
        RecordsStore store(path);
        RecordsTable table = DefaultTable();
        QVERIFY(store.Load(table));
        const RecordsTable theirs = WithEntered(DefaultTable(), {{1, "300", "Theirs"}});
        QVERIFY(WriteFile(path, FileOfTable(theirs)));

        const RecordsTable written = store.Save(WithEntered(table, {{2, "100", "Ours"}}));

        const RecordsTable both = WithEntered(theirs, {{3, "100", "Ours"}});
        QCOMPARE(written, both);
        QCOMPARE(ReadFile(path), FileOfTable(both));
    }
};

QTEST_GUILESS_MAIN(RecordsStoreTest)
#include "tst_records_store.moc"
