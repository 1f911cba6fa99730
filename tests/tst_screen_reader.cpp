// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads of the board window and what it is told: the board
// as one table of 8 by 8 cells, the cursor's cell as the focus, and each event of
// the game as a notification shown anew with its words; with no screen reader,
// nothing of it is made.

#include "app/Unit1.h"
#include "board/Unit2.h"
#include "board/announcements.h"
#include "board/countdown.h"
#include "board_fixture.h"
#include "toolkit/screen_reader_table.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QtTest>

namespace {

// The words of the notification each time it is shown.
class ShownNames : public QObject
{
public:
    // Only the notices the announcer has at this moment are watched, so it must be listening
    // before this object is made.
    explicit ShownNames(const toolkit::Announcer &announcer)
    {
        for (toolkit::Notice *notice : announcer.Notices())
            notice->installEventFilter(this);
    }
    // The name is read as the show event arrives, so it must be set before the notice is shown.
    // The cast holds because the filter is installed on notices alone.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            names << static_cast<QWidget *>(object)->accessibleName();
        // False passes the event on, so the notice is shown as it would be without the filter.
        return false;
    }
    QStringList names;
};

} // namespace

class ScreenReaderTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theBoardIsOneTableOfCells();
    void theCursorsCellHasTheFocus();
    void announcements_data();
    void announcements();
    void theCountdownIsToldOnceARound();
    void newsCutOffByAKeyIsToldAgain_data();
    void newsCutOffByAKeyIsToldAgain();
    void newsIsToldAgainOnceTheCellMovedToIsRead_data();
    void newsIsToldAgainOnceTheCellMovedToIsRead();
    void aNewMessageCarriesTheNewsItCutsOff();
    void theLiftCarriesTheNewsTheArrowsCutOffOnce();
    void aMessageIsSpokenAfterTheLastOne();
    void sameWordsAreToldAgain();
    void aNewGameTellsItsFirstBalls_data();
    void aNewGameTellsItsFirstBalls();
    void aNewGameShowsNoNewsOfTheLastOne();
    void aRunIsToldWithItsColourCellsAndScore_data();
    void aRunIsToldWithItsColourCellsAndScore();
    void theCountdownTellsTheBonusPointItSpends();
    void theEndIsToldAgainAtAnyKey();
    void surveyKeys_data();
    void surveyKeys();
    void aColoursBallsAreToldRowByRow_data();
    void aColoursBallsAreToldRowByRow();
    void theBoardDescribesItsKeys();
    void nothingIsToldWithoutAScreenReader();
    void theWindowsHaveNamesOfTheirOwn();
    void theScoreAndTheBonusAreLabelledByTheirCaptions_data();
    void theScoreAndTheBonusAreLabelledByTheirCaptions();
    void theRecordsReadAsTenRanksAfterTheButtons();

private:
    void Keys(const QString &words);
    // The countdown runs out and brings a red ball to 2, 7, which is spoken.
    void SpeakCountdownBatch() { SpeakCountdownBatch({6, 1, 0}); }
    void SpeakCountdownBatch(std::vector<std::uint32_t> draws);
    QStringList Spoken() const { return shown_->names; }

    std::unique_ptr<BoardWindow> board_;
    TForm2 *form_ = nullptr;
    std::unique_ptr<ShownNames> shown_;
    std::int64_t now_ = 0; // the narrator's clock, in milliseconds
};

void ScreenReaderTest::init()
{
    board_ = std::make_unique<BoardWindow>();
    form_ = &board_->form;
    form_->Announcements().ListenForTesting();
    form_->Narration().SetClockForTesting([this] { return now_; });
    ScriptedRandom({0, 0, 0}).Install(board_->game);
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    form_->SetCell(0, 0, kEmpty);
    form_->SetCell(2, 3, 2);
    form_->SetCell(4, 4, 3);
    form_->Announcements().Speak();
    // Long enough for the new game's news to have been spoken.
    now_ += 60000;
    shown_ = std::make_unique<ShownNames>(form_->Announcements());
}

void ScreenReaderTest::cleanup()
{
    // The filter goes before the window, so nothing that happens while the window is torn down is
    // recorded.
    shown_.reset();
    board_.reset();
}

void ScreenReaderTest::Keys(const QString &words)
{
    static const QHash<QString, Qt::Key> kKeys = {
            {QStringLiteral("R"), Qt::Key_Right},     {QStringLiteral("D"), Qt::Key_Down},
            {QStringLiteral("Space"), Qt::Key_Space}, {QStringLiteral("1"), Qt::Key_1},
            {QStringLiteral("2"), Qt::Key_2},         {QStringLiteral("3"), Qt::Key_3},
            {QStringLiteral("4"), Qt::Key_4},         {QStringLiteral("5"), Qt::Key_5},
            {QStringLiteral("6"), Qt::Key_6},
    };
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QTest::keyClick(form_->windowHandle(), kKeys.value(word));
}

void ScreenReaderTest::SpeakCountdownBatch(std::vector<std::uint32_t> draws)
{
    ScriptedRandom(std::move(draws)).Install(board_->game);
    board_->game.CountdownStep = kCountdownDots;
    form_->TTimer();
    form_->Announcements().Speak();
}

void ScreenReaderTest::theBoardIsOneTableOfCells()
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(
            form_->findChild<toolkit::PictureGrid *>(QStringLiteral("PictureGrid")));
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->childCount(), kCellCount);
    QAccessibleTableInterface *grid = table->tableInterface();
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), kBoardSide);
    QCOMPARE(grid->columnCount(), kBoardSide);
    for (int row = 0; row < kBoardSide; ++row) {
        for (int column = 0; column < kBoardSide; ++column) {
            QAccessibleInterface *cell = grid->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->text(QAccessible::Name),
                     form_->a[RowMajorImageNumber(column, row)]->AccessibleName());
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
            QVERIFY(cell->state().focusable);
            QCOMPARE(cell->parent()->object(), table->object());
        }
    }
    QCOMPARE(grid->cellAt(3, 2)->text(QAccessible::Name), QString::fromUtf8("4, 3: желтый"));
}

void ScreenReaderTest::theCursorsCellHasTheFocus()
{
    Keys(QStringLiteral("R D"));
    const toolkit::PictureCell &focused = *form_->a[RowMajorImageNumber(1, 1)];
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&focused.Grid());
    QAccessibleInterface *cell = table->tableInterface()->cellAt(1, 1);
    QVERIFY(cell->state().focused);
    QVERIFY(!table->tableInterface()->cellAt(0, 0)->state().focused);
    QCOMPARE(table->focusChild(), cell);
    QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8("2, 2: пусто"));
    QCOMPARE(QApplication::focusWidget(), &focused.Grid());
    QCOMPARE(focused.Grid().FocusedCell(), &focused);
}

void ScreenReaderTest::announcements_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<QString>("told");

    QTest::newRow("a lift") << "R R D D D Space" << 0 << "Взят шар 4, 3: желтый";
    QTest::newRow("a drop with its new ball")
            << "R R D D D Space R R R Space" << 0
            << "Взят шар 4, 3: желтый. Шар поставлен 4, 6: желтый. Новый шар 8, 8: красный";
    QTest::newRow("a drop refused")
            << "R R D D D Space R R D Space" << 0
            << "Взят шар 4, 3: желтый. Клетка занята 5, 5: зеленый. Шар возвращен 4, 3: желтый";
    QTest::newRow("a bonus point spent")
            << "R R D D D Space D Space" << 3
            << "Взят шар 4, 3: желтый. Шар поставлен 5, 3: желтый. Потрачено очко бонуса, "
               "осталось: 2";
}

void ScreenReaderTest::announcements()
{
    QFETCH(QString, keys);
    QFETCH(int, bonus);
    QFETCH(QString, told);
    ScriptedRandom({7, 7, 0}).Install(board_->game);
    board_->game.SetBonus(std::uint8_t(bonus));

    Keys(keys);
    // The keys only gather words. Nothing is shown until Speak(), which puts all the sentences
    // into one notification and leaves nothing gathered.
    QCOMPARE(Spoken(), QStringList());
    form_->Announcements().Speak();
    QCOMPARE(Spoken(), QStringList {told});
    QCOMPARE(form_->Announcements().Gathered(), QString());
}

// Once a round, briefly, early enough for a move before the batch.
void ScreenReaderTest::theCountdownIsToldOnceARound()
{
    QStringList told;
    board_->game.CountdownStep = 0;
    // A round, and the next one up to its warning.
    for (int tick = 0; tick < kCountdownDots + 1 + 28; ++tick) {
        now_ += 500;
        form_->TTimer();
        told << form_->Announcements().Gathered();
        form_->Announcements().Speak();
    }
    told.removeAll(QString());
    QCOMPARE(told.size(), 3);
    QCOMPARE(told[0], QString::fromUtf8("5 секунд"));
    QVERIFY(told[1].startsWith(QString::fromUtf8("Новый шар 1, 1: ")));
    QCOMPARE(told[2], QString::fromUtf8("5 секунд"));
}

// News a key cuts off while it may still be spoken is told again when the keys
// pause, until a key finds it heard to its end, three times in all at most.
void ScreenReaderTest::newsCutOffByAKeyIsToldAgain_data()
{
    QTest::addColumn<QList<int>>("keysAfter");
    QTest::addColumn<int>("toldAgain");
    QTest::newRow("a key at once") << QList<int> {100} << 1;
    QTest::newRow("a key while it is spoken") << QList<int> {2500} << 1;
    QTest::newRow("cut off again while told again") << QList<int> {100, 500} << 2;
    QTest::newRow("told three times at most") << QList<int> {100, 500, 500} << 2;
    QTest::newRow("a key after it was spoken") << QList<int> {60000} << 0;
}

void ScreenReaderTest::newsCutOffByAKeyIsToldAgain()
{
    QFETCH(QList<int>, keysAfter);
    QFETCH(int, toldAgain);
    SpeakCountdownBatch();
    for (const int after : keysAfter) {
        now_ += after;
        Keys(QStringLiteral("R"));
        QCOMPARE(form_->Announcements().Gathered(), QString());
        form_->Narration().TellUnheardNews();
        form_->Announcements().Speak();
    }
    // Heard to its end at last: a later key and pause tell nothing.
    now_ += 60000;
    Keys(QStringLiteral("R"));
    QVERIFY(!form_->Narration().NewsDue());
    form_->Narration().TellUnheardNews();
    form_->Announcements().Speak();
    QCOMPARE(Spoken(), QStringList(toldAgain + 1, QString::fromUtf8("Новый шар 2, 7: красный")));
}

// News a key cuts off is told again only when the screen reader has read the cell
// the key moved to, or the whole row it entered: told sooner, it would wait behind
// that reading for the next key to cut it off. Each cell takes 1.5 s and more.
void ScreenReaderTest::newsIsToldAgainOnceTheCellMovedToIsRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("leastPause");
    QTest::newRow("a cell of the row") << "R" << 1500;
    QTest::newRow("another row") << "D" << kBoardSide * 1500;
}

void ScreenReaderTest::newsIsToldAgainOnceTheCellMovedToIsRead()
{
    QFETCH(QString, key);
    QFETCH(int, leastPause);
    SpeakCountdownBatch();
    now_ += 1000;
    Keys(key);
    QVERIFY(form_->Narration().NewsDue());
    QVERIFY2(form_->Narration().NewsPause() >= leastPause,
             qPrintable(QString::number(form_->Narration().NewsPause())));
}

// A lift while the news is spoken cuts it off: the lift's message carries it.
void ScreenReaderTest::aNewMessageCarriesTheNewsItCutsOff()
{
    Keys(QStringLiteral("R R D D D"));
    SpeakCountdownBatch();
    now_ += 1000;
    Keys(QStringLiteral("Space"));
    QCOMPARE(form_->Announcements().Gathered(),
             QString::fromUtf8("Взят шар 4, 3: желтый. Новый шар 2, 7: красный"));
}

// Arrows cut the news off and a lift follows: the lift carries it, and the pause
// of the keys tells it no more.
void ScreenReaderTest::theLiftCarriesTheNewsTheArrowsCutOffOnce()
{
    SpeakCountdownBatch();
    now_ += 1000;
    Keys(QStringLiteral("R R D D D"));
    QVERIFY(form_->Narration().NewsDue());
    Keys(QStringLiteral("Space"));
    QCOMPARE(form_->Announcements().Gathered(),
             QString::fromUtf8("Взят шар 4, 3: желтый. Новый шар 2, 7: красный"));
    form_->Announcements().Speak();
    QVERIFY(!form_->Narration().NewsDue());
    form_->Narration().TellUnheardNews();
    QCOMPARE(form_->Announcements().Gathered(), QString());
}

// A screen reader speaks a message after the one before: the second batch, told
// while the first is spoken, waits behind it, carries nothing of it, and a key
// that comes after the first was heard cuts off the second alone.
void ScreenReaderTest::aMessageIsSpokenAfterTheLastOne()
{
    SpeakCountdownBatch();
    now_ += 1000;
    SpeakCountdownBatch({5, 3, 0});
    QCOMPARE(Spoken().size(), 2);
    const QString second = Spoken().last();
    QVERIFY2(!second.contains(QString::fromUtf8("2, 7")), qPrintable(second));
    now_ += 4000;
    Keys(QStringLiteral("R"));
    QVERIFY(form_->Narration().NewsDue());
    form_->Narration().TellUnheardNews();
    QCOMPARE(form_->Announcements().Gathered(), second);
}

// A run cleared, and the end of the game, come from the judgement; the same words
// twice are shown, and so spoken, twice.
void ScreenReaderTest::sameWordsAreToldAgain()
{
    board_->Load({"11111...", "........", "........", "........", "........", "........",
                  "........", "........"});
    board_->game.SetGameActive(1);
    form_->Timer1Timer();
    form_->Announcements().Speak();
    now_ += 60000;
    board_->Load({"11111...", "........", "........", "........", "........", "........",
                  "........", "........"});
    form_->score->SetCaption("0");
    board_->game.SetBonus(0);
    form_->Timer1Timer();
    form_->Announcements().Speak();
    now_ += 60000;
    const QString run = QString::fromUtf8(
            "Убран ряд из 5 шаров, красный, с 1, 1 по 1, 5. Очков: 1, счет: 1, бонус: 1");
    QCOMPARE(Spoken(), (QStringList {run, run}));

    // Full, with no two neighbours of one colour.
    board_->Load({"12345612", "34561234", "56123456", "12345612", "34561234", "56123456",
                  "12345612", "34561234"});
    form_->Timer1Timer();
    form_->Announcements().Speak();
    QCOMPARE(Spoken().last(),
             QString::fromUtf8("Игра окончена. Ваш счет: 1. Чтобы записать результат, "
                               "закройте окно: Alt+F4"));
}

// The screen reader reads the window and the cursor's row when the window comes
// to the front, and speaks the first balls after them: a key before their end
// cuts them off. News shown before the activation is cut off by it.
void ScreenReaderTest::aNewGameTellsItsFirstBalls_data()
{
    QTest::addColumn<bool>("activatedWhenShown");
    QTest::addColumn<int>("keyAfter"); // milliseconds; none if negative
    QTest::addColumn<bool>("toldAgain");
    QTest::newRow("activated before they are shown") << false << -1 << false;
    QTest::newRow("a key while the row is read") << false << 6000 << true;
    QTest::newRow("a key once they were heard") << false << 30000 << false;
    QTest::newRow("activated when they are shown") << true << -1 << true;
}

void ScreenReaderTest::aNewGameTellsItsFirstBalls()
{
    QFETCH(bool, activatedWhenShown);
    QFETCH(int, keyAfter);
    QFETCH(bool, toldAgain);
    form_->hide();
    board_->game.Level = 4;
    ScriptedRandom({2, 4, 1, 7, 0, 7, 2, 4, 5}).Install(board_->game);
    form_->show();
    // The third ball replaces the first, as the first balls of a game may.
    const QString told = QString::fromUtf8("Новая игра. Шары: 1, 8: фиолетовый; 5, 3: голубой");
    QCOMPARE(form_->Announcements().Gathered(), told);
    if (!activatedWhenShown)
        form_->Narration().TellWindowActivated(form_->accessibleName(), Cell {0, 0});
    form_->Announcements().Speak();
    if (activatedWhenShown)
        form_->Narration().TellWindowActivated(form_->accessibleName(), Cell {0, 0});
    if (keyAfter >= 0) {
        now_ += keyAfter;
        Keys(QStringLiteral("R"));
    }
    QCOMPARE(form_->Narration().NewsDue(), toldAgain);
    form_->Narration().TellUnheardNews();
    QCOMPARE(form_->Announcements().Gathered(), toldAgain ? told : QString());
}

// Shown again for a new game, the window shows none of the last game's messages
// again, which a screen reader would read as news.
void ScreenReaderTest::aNewGameShowsNoNewsOfTheLastOne()
{
    SpeakCountdownBatch();
    form_->hide();
    ScriptedRandom({0, 0, 0}).Install(board_->game);
    form_->show();
    QCOMPARE(Spoken(), QStringList {QString::fromUtf8("Новый шар 2, 7: красный")});
    form_->Announcements().Speak();
    QCOMPARE(Spoken().size(), 2);
    QVERIFY(Spoken().last().startsWith(QString::fromUtf8("Новая игра. Шары: ")));
}

void ScreenReaderTest::aRunIsToldWithItsColourCellsAndScore_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("told");
    QTest::newRow("down a column")
            << QStringList {"........", "..3.....", "..3.....", "..3.....",
                            "..3.....", "..3.....", "..3.....", "........"}
            << "Убран ряд из 6 шаров, зеленый, с 2, 3 по 7, 3. Очков: 2, счет: 12, бонус: 3";
    QTest::newRow("along a diagonal, down to the left")
            << QStringList {"........", "........", "........", ".......8",
                            "......8.", ".....8..", "....8...", "...8...."}
            << "Убран ряд из 5 шаров, фиолетовый, с 4, 8 по 8, 4. Очков: 1, счет: 11, бонус: 2";
}

void ScreenReaderTest::aRunIsToldWithItsColourCellsAndScore()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, told);
    board_->Load(rows);
    board_->game.SetGameActive(1);
    board_->game.SetBonus(1);
    form_->score->SetCaption("10");
    form_->Timer1Timer();
    QCOMPARE(form_->Announcements().Gathered(), told);
}

void ScreenReaderTest::theCountdownTellsTheBonusPointItSpends()
{
    board_->game.SetBonus(2);
    board_->game.CountdownStep = kCountdownDots;
    form_->TTimer();
    QCOMPARE(form_->Announcements().Gathered(),
             QString::fromUtf8("Потрачено очко бонуса, осталось: 1"));
}

// A key after the end tells it again, with how to enter the result; a modifier
// pressed on its way to Alt+F4 does not.
void ScreenReaderTest::theEndIsToldAgainAtAnyKey()
{
    form_->score->SetCaption("7");
    board_->game.SetGameActive(0);
    QTest::keyClick(form_->windowHandle(), Qt::Key_Alt);
    QCOMPARE(form_->Announcements().Gathered(), QString());
    const QString end = QString::fromUtf8(
            "Игра окончена. Ваш счет: 7. Чтобы записать результат, закройте окно: Alt+F4");
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Space, Qt::Key_A}) {
        QTest::keyClick(form_->windowHandle(), key);
        QCOMPARE(form_->Announcements().Gathered(), end);
        form_->Announcements().Speak();
    }
    QCOMPARE(Spoken(), (QStringList {end, end, end}));
}

// A board window of its own, which no screen reader listens to.
void ScreenReaderTest::nothingIsToldWithoutAScreenReader()
{
    BoardWindow unheard;
    // Listening belongs to a window's own announcer: the one switched on in init() does not reach
    // this window.
    QVERIFY(!unheard.form.Announcements().Listening());
    ScriptedRandom({7, 7, 0}).Install(unheard.game);
    unheard.form.show();
    unheard.Load({"11111...", "2.......", "........", "........", "........", "........",
                  "........", "........"});
    unheard.game.SetGameActive(1);
    // A click, a key, a judgement and a countdown tick give the window occasions to speak.
    QTest::mouseClick(unheard.form.windowHandle(), Qt::LeftButton, {}, QPoint(17, 52));
    QTest::keyClick(unheard.form.windowHandle(), Qt::Key_Space);
    unheard.form.Timer1Timer();
    unheard.game.CountdownStep = 30;
    unheard.form.TTimer();
    // The run has gone from the top row, so the tick did its work and the empty text below is not
    // for want of an event. The scripted 7, 7 keeps new balls out of this corner.
    QCOMPARE(unheard.At(0, 0), kEmpty);
    QCOMPARE(unheard.form.Announcements().Gathered(), QString());
}

void ScreenReaderTest::theWindowsHaveNamesOfTheirOwn()
{
    // The title is the bare program name. The accessible name adds which window it is, so that a
    // reader can tell it from the one with levels and records.
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kugelix"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form_)->text(QAccessible::Name),
             QString::fromUtf8("Kugelix: игра"));
}

void ScreenReaderTest::theScoreAndTheBonusAreLabelledByTheirCaptions_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    // Both columns hold object names, which the test looks up among the window's children.
    QTest::newRow("score") << "score"
                           << "Label1";
    QTest::newRow("bonus") << "dop_"
                           << "Label2";
}

void ScreenReaderTest::theScoreAndTheBonusAreLabelledByTheirCaptions()
{
    QFETCH(QString, value);
    QFETCH(QString, caption);
    QAccessibleInterface *shown =
            QAccessible::queryAccessibleInterface(form_->findChild<QWidget *>(value));
    QAccessibleInterface *label =
            QAccessible::queryAccessibleInterface(form_->findChild<QWidget *>(caption));
    // Each pair names what the other object is: the caption is the value's label.
    const auto labels = shown->relations(QAccessible::Label);
    // The relation is checked from both ends, and each end must have exactly one partner before
    // the first entry is read.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0].first->object(), label->object());
    const auto labelled = label->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled[0].first->object(), shown->object());
}

void ScreenReaderTest::theRecordsReadAsTenRanksAfterTheButtons()
{
    const Folder folder(kDefaultRecordsFile);
    GameState game;
    TForm1 form1(game);
    QCOMPARE(QAccessible::queryAccessibleInterface(&form1)->text(QAccessible::Name),
             QString::fromUtf8("Kugelix: уровни и рекорды"));
    form1.TableLabels().names[1]->SetCaption("&&Z");

    auto *ranks = form1.findChild<toolkit::ScreenReaderTable *>(QStringLiteral("Ranks"));
    QVERIFY(ranks);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(ranks);
    QCOMPARE(table->text(QAccessible::Name), QString::fromUtf8("Рекорды"));
    QCOMPARE(table->tableInterface()->rowCount(), 10);
    QCOMPARE(table->tableInterface()->columnCount(), 1);
    QCOMPARE(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
             QStringLiteral("1. ??? 160"));
    QCOMPARE(table->tableInterface()->cellAt(1, 0)->text(QAccessible::Name),
             QStringLiteral("2. &Z 80"));
    QCOMPARE(table->tableInterface()->cellAt(9, 0)->text(QAccessible::Name),
             QStringLiteral("10. ??? 0"));

    form1.show();
    form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form1));
    form1.findChild<QWidget *>(QStringLiteral("Button5"))->setFocus();
    QTest::keyClick(form1.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ranks->CellAt(0, 0));
    QTest::keyClick(form1.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ranks->CellAt(1, 0));
}

// The board holds yellow on 4, 3 and green on 5, 5; the key cursor is on 1, 1.
void ScreenReaderTest::surveyKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("told");
    QTest::newRow("an empty row") << ""
                                  << "2"
                                  << "Ряд 1: пусто";
    QTest::newRow("the key cursor's row") << "D D D D"
                                          << "2"
                                          << "Ряд 5: 5 зеленый";
    QTest::newRow("its column") << "R R"
                                << "3"
                                << "Столбец 3: 4 желтый";
    QTest::newRow("the colour under it") << "R R R R D D D D"
                                         << "4"
                                         << "зеленый 5 5";
    QTest::newRow("the colour carried") << "R R D D D Space R"
                                        << "4"
                                        << "желтый: нет";
    QTest::newRow("every ball, from an empty cell") << ""
                                                    << "4"
                                                    << "Шары: желтый 4 3. зеленый 5 5";
    QTest::newRow("the free cells") << ""
                                    << "5"
                                    << "Свободно клеток: 62";
    QTest::newRow("the score, the bonus and the seconds")
            << ""
            << "6"
            << "Счет: 0, бонус: 0, осталось секунд: 18";
    QTest::newRow("the new game's news") << ""
                                         << "1"
                                         << "Новая игра. Шары: 1, 1: красный";
    QTest::newRow("a batch's news, not the drop") << "R R D D D Space R Space"
                                                  << "1"
                                                  << "Новый шар 1, 1: красный";
}

void ScreenReaderTest::surveyKeys()
{
    QFETCH(QString, before);
    QFETCH(QString, key);
    QFETCH(QString, told);
    Keys(before);
    form_->Announcements().Speak();
    now_ += 60000;
    const BoardCells board = board_->game.Board();
    Keys(key);
    QCOMPARE(form_->Announcements().Gathered(), told);
    QCOMPARE(board_->game.Board(), board);
}

void ScreenReaderTest::aColoursBallsAreToldRowByRow_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("told");
    // Red twice in row 2 and once in row 4, blue at 1, 1 and 8, 8.
    const QStringList board = {"4.......", "...1.1..", "........", "..1.....",
                               "........", "........", "........", ".......4"};
    QTest::newRow("a row's number once, its columns in order")
            << board << 1 << QString::fromUtf8("красный 2 4 6 и 4 3");
    QTest::newRow("the first and the last cell")
            << board << 4 << QString::fromUtf8("синий 1 1 и 8 8");
    QTest::newRow("a colour with no ball") << board << 2 << QString::fromUtf8("желтый: нет");
    QTest::newRow("every ball, colour by colour")
            << board << 0 << QString::fromUtf8("Шары: красный 2 4 6 и 4 3. синий 1 1 и 8 8");
    QTest::newRow("no ball at all") << QStringList {} << 0 << QString::fromUtf8("Шаров нет");
}

void ScreenReaderTest::aColoursBallsAreToldRowByRow()
{
    QFETCH(QStringList, rows);
    QFETCH(int, colour);
    QFETCH(QString, told);
    QCOMPARE(ColourText(BoardFromRows(rows), ColourCode(colour)), told);
}

void ScreenReaderTest::theBoardDescribesItsKeys()
{
    const QString description =
            QAccessible::queryAccessibleInterface(
                    form_->findChild<toolkit::PictureGrid *>(QStringLiteral("PictureGrid")))
                    ->text(QAccessible::Description);
    for (int key = 1; key <= 6; ++key)
        QVERIFY2(description.contains(QStringLiteral("%1: ").arg(key)), qPrintable(description));
}

KUGELIX_TEST_MAIN(ScreenReaderTest)
#include "tst_screen_reader.moc"
