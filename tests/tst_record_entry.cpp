// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit1.h"
#include "app/records_format.h"
#include "board/Unit2.h"
#include "board/geometry.h"
#include "toolkit/form.h"
#include "window_fixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

// Closing the board window: the name prompt, the entry of the score at the first
// rank it strictly beats, and the conversion error that abandons the closing.

namespace {

// Ten different names, one per rank, so that a list shifted by one or with the wrong name dropped
// does not equal the expected one.
const QByteArrayList kFileNames = {"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "N10"};

QByteArrayList WithScore(QByteArrayList scores, int rank, const QByteArray &text)
{
    scores[rank - 1] = text;
    return scores;
}

// The file's names with the new name at rank, the rest moved down, the last gone.
QByteArrayList NamesAfterEntry(int rank, const QByteArray &name)
{
    QByteArrayList names = kFileNames;
    // Rank 0 stands for a result that entered nowhere. Rank 3 gives N1, N2, the new name, N3 to
    // N9, and N10 falls off.
    if (rank != 0) {
        names.insert(rank - 1, name);
        names.removeLast();
    }
    return names;
}

QByteArray RecordsFile(const QByteArrayList &names, const QByteArrayList &scores)
{
    RecordsTable table;
    std::copy(names.begin(), names.end(), table.names.begin());
    std::copy(scores.begin(), scores.end(), table.scores.begin());
    return FileOfTable(table);
}

// One run of the program: the main window has loaded the records file with the
// names N1 to N10 and the given scores, and the board window shows a game.
struct EntrySession : Session
{
    // Showing the board starts a game, which sets the score caption back to 0, so a test writes
    // its own score after the session is built.
    explicit EntrySession(const QByteArrayList &scores)
        : Session(RecordsFile(kFileNames, scores))
    {
        form2.show();
    }

    QByteArrayList Scores() const { return List(Table().scores); }
    // The rank whose read-out has the main window's focus, 1 to 10, or 0 for none.
    int FocusedRank() const
    {
        const auto ranks = form1.TableLabels().ranks;
        const auto found = std::find(ranks.begin(), ranks.end(), form1.focusWidget());
        return found == ranks.end() ? 0 : int(found - ranks.begin()) + 1;
    }
    QByteArrayList Names() const { return List(Table().names); }

private:
    static QByteArrayList List(const std::array<QByteArray, kRanks> &texts)
    {
        return QByteArrayList(texts.begin(), texts.end());
    }
};

} // namespace

Q_DECLARE_METATYPE(ModalAnswerer::Reply)

class RecordEntryTest : public QObject
{
    Q_OBJECT
private slots:
    void entersAtTheFirstRankBeaten_data();
    void entersAtTheFirstRankBeaten();
    void theAnswerIsTheName_data();
    void theAnswerIsTheName();
    void aBadScoreTextAbandonsTheClosing_data();
    void aBadScoreTextAbandonsTheClosing();
    void anEmptyRecordsFileTakesTheFirstResult();
    void aHeldBallIsBackOnItsCellWhenThePromptOpens();
};

void RecordEntryTest::entersAtTheFirstRankBeaten_data()
{
    QTest::addColumn<QByteArrayList>("table");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArrayList>("scoresAfter");
    QTest::addColumn<int>("entryRank");

    const QByteArrayList &d = kDefaultScores;
    const QByteArrayList steps = {"160", "80", "40", "20", "10", "5", "4", "3", "2", "1"};
    QTest::newRow("200 beats rank 1")
            << d << QByteArray("200")
            << QByteArrayList {"200", "160", "80", "40", "20", "10", "5", "0", "0", "0"} << 1;
    QTest::newRow("160 equals rank 1, enters rank 2")
            << d << QByteArray("160")
            << QByteArrayList {"160", "160", "80", "40", "20", "10", "5", "0", "0", "0"} << 2;
    QTest::newRow("80 equals rank 2, enters rank 3")
            << d << QByteArray("80")
            << QByteArrayList {"160", "80", "80", "40", "20", "10", "5", "0", "0", "0"} << 3;
    QTest::newRow("21 beats rank 4")
            << d << QByteArray("21")
            << QByteArrayList {"160", "80", "40", "21", "20", "10", "5", "0", "0", "0"} << 4;
    QTest::newRow("0012 beats rank 5 and keeps its text")
            << d << QByteArray("0012")
            << QByteArrayList {"160", "80", "40", "20", "0012", "10", "5", "0", "0", "0"} << 5;
    QTest::newRow("6 beats rank 6")
            << d << QByteArray("6")
            << QByteArrayList {"160", "80", "40", "20", "10", "6", "5", "0", "0", "0"} << 6;
    QTest::newRow("1 beats rank 7")
            << d << QByteArray("1")
            << QByteArrayList {"160", "80", "40", "20", "10", "5", "1", "0", "0", "0"} << 7;
    QTest::newRow("0 beats nothing") << d << QByteArray("0") << d << 0;
    QTest::newRow("4 equals rank 7, enters rank 8")
            << steps << QByteArray("4")
            << QByteArrayList {"160", "80", "40", "20", "10", "5", "4", "4", "3", "2"} << 8;
    QTest::newRow("3 equals rank 8, enters rank 9")
            << steps << QByteArray("3")
            << QByteArrayList {"160", "80", "40", "20", "10", "5", "4", "3", "3", "2"} << 9;
    QTest::newRow("2 equals rank 9, enters rank 10")
            << steps << QByteArray("2")
            << QByteArrayList {"160", "80", "40", "20", "10", "5", "4", "3", "2", "2"} << 10;
    QTest::newRow("1 equals rank 10, beats nothing") << steps << QByteArray("1") << steps << 0;
    QTest::newRow("50 enters above an empty rank 5 text, which moves down")
            << WithScore(d, 5, "") << QByteArray("50")
            << QByteArrayList {"160", "80", "50", "40", "20", "", "5", "0", "0", "0"} << 3;
    QTest::newRow("0 beats -5 at rank 10") << WithScore(d, 10, "-5") << QByteArray("0") << d << 10;
    // A short or empty records file reads its missing entries as empty texts.
    QTest::newRow("3 enters at an empty rank 5 text, which moves down")
            << WithScore(d, 5, "") << QByteArray("3")
            << QByteArrayList {"160", "80", "40", "20", "3", "", "5", "0", "0", "0"} << 5;
    const QByteArrayList empty(kRanks, QByteArray());
    QTest::newRow("0 enters rank 1 of an empty table")
            << empty << QByteArray("0") << QByteArrayList {"0", "", "", "", "", "", "", "", "", ""}
            << 1;
}

void RecordEntryTest::entersAtTheFirstRankBeaten()
{
    QFETCH(QByteArrayList, table);
    QFETCH(QByteArray, result);
    QFETCH(int, entryRank);
    EntrySession session(table);
    session.form2.score->SetCaption(result);
    QVERIFY(session.form2.T->Enabled());
    const BoardCells board = session.game.Board();

    QVERIFY(session.form2.close());

    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("prompt")});
    QVERIFY(session.answerer.allModal);
    QCOMPARE(session.answerer.promptCaptions, QStringList {QString::fromUtf8("Игрок")});
    QCOMPARE(session.answerer.promptTexts, QStringList {QString::fromUtf8("Введите ваше имя")});
    QCOMPARE(session.answerer.promptDefaults, QStringList {QString::fromUtf8("Игрок")});
    QTEST(session.Scores(), "scoresAfter");
    QCOMPARE(session.Names(), NamesAfterEntry(entryRank, "Eve"));
    QCOMPARE(session.game.PlayerName, QByteArray("Eve"));
    QVERIFY(session.form2.isHidden());
    QVERIFY(!session.form2.T->Enabled());
    QCOMPARE(session.game.GameActive(), std::uint8_t(1));
    QCOMPARE(session.game.Board(), board);
    // The rank taken has the main window's focus, for a screen reader to read.
    QCOMPARE(session.FocusedRank(), entryRank);
}

void RecordEntryTest::theAnswerIsTheName_data()
{
    using Reply = ModalAnswerer::Reply;
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("OK takes the typed name")
            << Reply::Ok << QStringLiteral("Eve") << QByteArray("Eve");
    QTest::newRow("OK takes Cyrillic as Windows-1251")
            << Reply::Ok << QString::fromUtf8("Анна") << QByteArray("\xC0\xED\xED\xE0");
    QTest::newRow("OK on an emptied field gives an empty name")
            << Reply::Ok << QString() << QByteArray();
    QTest::newRow("Cancel keeps the name")
            << Reply::Cancel << QStringLiteral("Eve") << QByteArray("Zed");
    QTest::newRow("Esc keeps the name")
            << Reply::Escape << QStringLiteral("Eve") << QByteArray("Zed");
    QTest::newRow("closing the box keeps the name")
            << Reply::CloseBox << QStringLiteral("Eve") << QByteArray("Zed");
    QTest::newRow("the program ending takes the typed name, once")
            << Reply::ProgramEnds << QStringLiteral("Eve") << QByteArray("Eve");
}

// Zed differs from both the default name and the typed one, so each source can be told apart. 200
// beats rank 1, and the score is entered even when the prompt is cancelled, under the kept name.
void RecordEntryTest::theAnswerIsTheName()
{
    QFETCH(ModalAnswerer::Reply, reply);
    QFETCH(QString, typed);
    QFETCH(QByteArray, name);
    EntrySession session(kDefaultScores);
    session.answerer.SetReply(reply, typed);
    session.game.PlayerName = "Zed";
    session.form2.score->SetCaption("200");

    QVERIFY(session.form2.close());

    QCOMPARE(session.answerer.promptDefaults, QStringList {QStringLiteral("Zed")});
    QCOMPARE(session.game.PlayerName, name);
    QCOMPARE(session.Names(), NamesAfterEntry(1, name));
    QCOMPARE(session.Scores().first(), QByteArray("200"));
}

void RecordEntryTest::aBadScoreTextAbandonsTheClosing_data()
{
    QTest::addColumn<QByteArrayList>("table");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("nameAfter");

    const QString prompt = QStringLiteral("prompt");
    QTest::newRow("rank 1 a word: no prompt")
            << WithScore(kDefaultScores, 1, "abc") << QByteArray("200")
            << QStringList {QStringLiteral("error Kugelix: 'abc' is not a valid integer value.")}
            << kPlayerNameCp1251;
    QTest::newRow("rank 1 with a trailing space: no prompt, even for 0")
            << WithScore(kDefaultScores, 1, "160 ") << QByteArray("0")
            << QStringList {QStringLiteral("error Kugelix: '160 ' is not a valid integer value.")}
            << kPlayerNameCp1251;
    QTest::newRow("rank 5 a space, 3 reaches it after the prompt")
            << WithScore(kDefaultScores, 5, " ") << QByteArray("3")
            << QStringList {prompt,
                            QStringLiteral("error Kugelix: ' ' is not a valid integer value.")}
            << QByteArray("Eve");
    QTest::newRow("rank 10 a word, 0 reaches it after the prompt")
            << WithScore(kDefaultScores, 10, "x") << QByteArray("0")
            << QStringList {prompt,
                            QStringLiteral("error Kugelix: 'x' is not a valid integer value.")}
            << QByteArray("Eve");
}

// Every further closing runs the handler again from the start and fails again.
void RecordEntryTest::aBadScoreTextAbandonsTheClosing()
{
    QFETCH(QByteArrayList, table);
    QFETCH(QByteArray, result);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, nameAfter);
    EntrySession session(table);
    session.form2.score->SetCaption(result);

    for (int attempt = 1; attempt <= 2; ++attempt) {
        // The first attempt leaves the timer stopped. Starting it again makes the check at the end
        // of the round show that this attempt stopped it too.
        session.form2.T->SetEnabled(true);
        QVERIFY(!session.form2.close());

        QCOMPARE(session.answerer.shown.size(), attempt * shown.size());
        // The answerer's list keeps growing. With two boxes per attempt the second round has four
        // entries, and mid(2) is what this attempt added.
        QCOMPARE(session.answerer.shown.mid((attempt - 1) * shown.size()), shown);
        QCOMPARE(session.game.PlayerName, nameAfter);
        // The search fails before anything is moved, so names and scores stay whole even where the
        // player's name has changed.
        QCOMPARE(session.Scores(), table);
        QCOMPARE(session.Names(), kFileNames);
        QVERIFY(session.form2.isVisible());
        QVERIFY(!session.form2.T->Enabled());
    }
}

// A 0-byte records file loads as twenty empty entries: the first closing brings the
// prompt, and the result, even 0, enters rank 1.
void RecordEntryTest::anEmptyRecordsFileTakesTheFirstResult()
{
    Session session(QByteArray {});
    session.form2.show();
    session.form2.score->SetCaption("0");

    QVERIFY(session.form2.close());

    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("prompt")});
    RecordsTable expected;
    expected.names[0] = "Eve";
    expected.scores[0] = "0";
    QCOMPARE(session.Table(), expected);
}

void RecordEntryTest::aHeldBallIsBackOnItsCellWhenThePromptOpens()
{
    EntrySession session(kDefaultScores);
    for (std::uint8_t x = 0; x < kBoardSide; ++x) {
        for (std::uint8_t y = 0; y < kBoardSide; ++y)
            session.form2.SetCell(x, y, x == 2 && y == 3 ? 1 : kEmpty);
    }
    const QPoint onBall = CellOrigin(2, 3) + QPoint(10, 10);
    QTest::mousePress(session.form2.windowHandle(), Qt::LeftButton, {}, onBall);
    QCOMPARE(session.game.Board()[ColumnMajorIndex(2, 3)], kEmpty);
    QCOMPARE(session.form2.cur->Tag(), 1);

    ColourCode onCellDuringPrompt = kEmpty;
    int curTagDuringPrompt = -1;
    bool curShownDuringPrompt = true;
    session.answerer.whilePromptOpen = [&] {
        onCellDuringPrompt = session.game.Board()[ColumnMajorIndex(2, 3)];
        curTagDuringPrompt = session.form2.cur->Tag();
        curShownDuringPrompt = session.form2.cur->isVisible();
    };
    QVERIFY(session.form2.close());
    QTest::mouseRelease(session.form2.windowHandle(), Qt::LeftButton, {}, onBall);

    QCOMPARE(session.answerer.shown, QStringList {QStringLiteral("prompt")});
    QCOMPARE(onCellDuringPrompt, ColourCode(1));
    QCOMPARE(curTagDuringPrompt, 0);
    QVERIFY(!curShownDuringPrompt);
    BoardCells expected {};
    expected[ColumnMajorIndex(2, 3)] = 1;
    QCOMPARE(session.game.Board(), expected);
}

KUGELIX_TEST_MAIN(RecordEntryTest)

#include "tst_record_entry.moc"
