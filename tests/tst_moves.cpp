// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"
#include "board/geometry.h"
#include "board_fixture.h"

#include <QDialog>
#include <QPainter>
#include <QtTest>

// Drag-and-drop moves driven through the window, as real input arrives, so that
// the pointer capture of the pressed cell image is the toolkit's own.
class MovesTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test slot, and once per row where a _data
    // slot supplies rows, so no case sees the board another one left.
    void init();
    void cleanup();
    void landingOnAnEmptyCellBringsABatch();
    void releases_data();
    void releases();
    void aBonusPointPaysForTheMove();
    void theHeldBallKeepsItsOffsetFromThePointer();
    void pressesThatLiftNothing_data();
    void pressesThatLiftNothing();
    void aModalDialogCancelsTheDragAndTheBallGoesBack();
    void losingActivationPutsTheHeldBallBack();
    void doubleClickLiftsDropsAndLiftsAgain();
    void otherButtonsNeitherStartNorDisturbADrag();
    void aBallPlacedOnTheOriginDuringAHoldIsReplaced();
    void gameEndingDuringAHoldAllowsOneAttempt();
    void movingTheBallRepaintsOnlyWhereItWas();
    void aPressThatNoGrabCarriesLiftsNoBall();
    void destroyingTheWindowDuringAHoldPutsTheBallBack();

private:
    void Press(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(form_->windowHandle(), button, {}, point);
    }
    void Move(QPoint point) { QTest::mouseMove(form_->windowHandle(), point); }
    void Release(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(form_->windowHandle(), button, {}, point);
    }
    // Points are window pixels, with cells 35 apart. The last Move ends exactly where Release
    // happens, so the held ball is already there when the button goes up.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move((from + to) / 2);
        Move(to);
        Release(to);
    }
    ColourCode At(int x, int y) const { return board_->At(x, y); }

    std::unique_ptr<BoardWindow> board_;
    // Points into board_, so it is valid only from init until cleanup resets board_.
    TForm2 *form_ = nullptr;
    std::unique_ptr<ScriptedRandom> random_;
};

void MovesTest::init()
{
    board_ = std::make_unique<BoardWindow>();
    form_ = &board_->form;
    // The new game's one ball goes to (0, 0) in red; later draws are scripted per test.
    random_ = std::make_unique<ScriptedRandom>(std::vector<std::uint32_t> {0, 0, 0});
    // The script has to be in place before the window is shown, or the opening ball could land
    // anywhere and clearing (0, 0) below would miss it.
    random_->Install(board_->game);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    // With the opening ball gone, exactly two balls remain: colour 2 at (2, 3), the one the tests
    // drag, and colour 3 at (4, 4), the obstacle. Ball counts in the tests start from this 2.
    form_->SetCell(0, 0, kEmpty);
    form_->SetCell(2, 3, 2);
    form_->SetCell(4, 4, 3);
    // A nonzero marker: a counted move sets it to 0, so finding 17 afterwards shows that the move
    // was not counted.
    board_->game.CountdownStep = 17;
}

void MovesTest::cleanup()
{
    // Checked after every case, so each test also proves that the cell images still agree with the
    // game's board.
    QVERIFY(board_->CellsShowTheBoard());
    board_.reset();
}

void MovesTest::landingOnAnEmptyCellBringsABatch()
{
    // Each new ball takes three draws: two for its cell, then its colour less one. Here 6, 6, 3
    // puts colour 4 on (6, 6), which makes three balls with the two already there.
    ScriptedRandom({6, 6, 3}).Install(board_->game);
    Drag(CellCentre(2, 3), CellCentre(5, 5));
    QCOMPARE(At(5, 5), ColourCode(2));
    QCOMPARE(At(2, 3), kEmpty);
    QCOMPARE(At(6, 6), ColourCode(4));
    QCOMPARE(BallCount(board_->game.Board()), 3);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(0));
    QCOMPARE(form_->cur->Tag(), 0);
    QVERIFY(!form_->cur->isVisible());
}

void MovesTest::releases_data()
{
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<QPoint>("ballEndsOn");
    // True when the release is a completed move, which brings a new ball and resets the countdown;
    // false when the ball just goes back to (2, 3).
    QTest::addColumn<bool>("counts");

    QTest::newRow("over its own cell") << CellCentre(2, 3) << QPoint(2, 3) << false;
    QTest::newRow("over an occupied cell") << CellCentre(4, 4) << QPoint(2, 3) << false;
    // x = 284 lies past the last column: 284 / 35 is 8, and columns run from 0 to 7. The labels
    // row fails the same way, since y = 300 gives row 8.
    QTest::newRow("over the countdown dots") << QPoint(284, 100) << QPoint(2, 3) << false;
    QTest::newRow("over the labels") << QPoint(100, 300) << QPoint(2, 3) << false;
    // Expects what division by 35 rounding toward zero gives: -34 / 35 is 0, still a column, while
    // -35 / 35 is -1. A floor division would reject both.
    QTest::newRow("34 px left of the window is column 0")
            << QPoint(-34, 17 + 35 * 6) << QPoint(0, 6) << true;
    QTest::newRow("35 px left of the window is off the board")
            << QPoint(-35, 17 + 35 * 6) << QPoint(2, 3) << false;
    // x = 210 is exactly 6 * 35, so the line left of column 6 counts as part of that column.
    QTest::newRow("on a grid line: the cell to its right")
            << QPoint(35 * 6, 17 + 35 * 1) << QPoint(6, 1) << true;
    // 8960 is 256 * 35, so the column comes out as 256 and is expected to act as column 0. Column
    // 8 in the countdown dots row gets no such wrap.
    QTest::newRow("far off the board wraps onto it")
            << QPoint(8960 + 17, 17) << QPoint(0, 0) << true;
}

void MovesTest::releases()
{
    QFETCH(QPoint, releaseAt);
    QFETCH(QPoint, ballEndsOn);
    QFETCH(bool, counts);
    // The new ball goes to (7, 7), where no row ends its move, so it cannot disturb the cells
    // checked below.
    ScriptedRandom random({7, 7, 0});
    random.Install(board_->game);

    Drag(CellCentre(2, 3), releaseAt);
    QCOMPARE(At(ballEndsOn.x(), ballEndsOn.y()), ColourCode(2));
    QCOMPARE(At(4, 4), ColourCode(3));
    QCOMPARE(BallCount(board_->game.Board()), counts ? 3 : 2);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(counts ? 0 : 17));
}

void MovesTest::aBonusPointPaysForTheMove()
{
    // The move costs one point, 3 to 2, in place of a new ball, so the count stays 2 and no draws
    // are scripted. The countdown is still reset.
    board_->game.SetBonus(3);
    Drag(CellCentre(2, 3), CellCentre(7, 0));
    QCOMPARE(At(7, 0), ColourCode(2));
    QCOMPARE(board_->game.Bonus(), std::uint8_t(2));
    QCOMPARE(BallCount(board_->game.Board()), 2);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(0));
}

void MovesTest::theHeldBallKeepsItsOffsetFromThePointer()
{
    // Cell (2, 3) has its corner at (71, 106), and this point is (30, 31) inside it. That offset
    // must hold for the whole drag, even at negative positions, where the image is not clamped to
    // the window.
    const QPoint nearCorner(1 + 35 * 2 + 30, 1 + 35 * 3 + 31);
    Press(nearCorner);
    QVERIFY(form_->cur->isVisible());
    QCOMPARE(form_->cur->pos(), QPoint(71, 106));
    QVERIFY(form_->cur->ShownPicture() == form_->C[2]->ShownPicture());
    QCOMPARE(At(2, 3), kEmpty);
    Move(nearCorner + QPoint(50, -20));
    QCOMPARE(form_->cur->pos(), QPoint(121, 86));
    Move(QPoint(-40, -60));
    QCOMPARE(form_->cur->pos(), QPoint(-40 - 30, -60 - 31));
    // 105 is three cells of 35, so the pointer, not the image's corner, picks column 5 in the same
    // row.
    Release(nearCorner + QPoint(105, 0));
    QCOMPARE(At(5, 3), ColourCode(2));
}

void MovesTest::pressesThatLiftNothing_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<bool>("gameActive");

    QTest::newRow("an empty cell") << CellCentre(6, 6) << true;
    QTest::newRow("a grid line") << QPoint(35, 35) << true;
    QTest::newRow("a ball after the game has ended") << CellCentre(2, 3) << false;
}

void MovesTest::pressesThatLiftNothing()
{
    QFETCH(QPoint, pressAt);
    QFETCH(bool, gameActive);
    board_->game.SetGameActive(gameActive);
    const BoardCells before = board_->game.Board();
    Press(pressAt);
    QCOMPARE(form_->cur->Tag(), 0);
    // Released over an empty cell, where a ball lifted by mistake would land and change the board.
    Release(CellCentre(7, 7));
    QCOMPARE(board_->game.Board(), before);
}

void MovesTest::aModalDialogCancelsTheDragAndTheBallGoesBack()
{
    Press(CellCentre(2, 3));
    Move(CellCentre(6, 6));
    bool backWhileOpen = false;
    QDialog *seen = nullptr;
    // Runs once QTRY_VERIFY below spins the event loop. exec() then blocks in a loop of its own,
    // so the inner timer must both look at the board while the dialog is open and close it.
    QTimer::singleShot(0, this, [&] {
        QDialog dialog;
        seen = &dialog;
        QTimer::singleShot(0, &dialog, [&] {
            backWhileOpen = At(2, 3) == 2 && form_->cur->Tag() == 0;
            dialog.accept();
        });
        dialog.exec();
    });
    // The dialog is destroyed by now; the pointer serves only as a flag and must not be
    // dereferenced.
    QTRY_VERIFY(seen != nullptr);
    QVERIFY(backWhileOpen);
    Release(CellCentre(6, 6));
    QCOMPARE(At(2, 3), ColourCode(2));
    QCOMPARE(At(6, 6), kEmpty);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(17));
}

void MovesTest::losingActivationPutsTheHeldBallBack()
{
    Press(CellCentre(2, 3));
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // The board window is made active first, so that activating the other one really takes
    // activation away from it.
    QApplication::setActiveWindow(form_);
    QApplication::setActiveWindow(&other);
    QTRY_COMPARE(At(2, 3), ColourCode(2));
    QCOMPARE(form_->cur->Tag(), 0);
    Release(CellCentre(6, 6));
    QCOMPARE(At(6, 6), kEmpty);
}

void MovesTest::doubleClickLiftsDropsAndLiftsAgain()
{
    // The whole sequence ends with the button up and each drop over the ball's own cell, so
    // nothing is held and no move is counted.
    QTest::mouseDClick(form_->windowHandle(), Qt::LeftButton, {}, CellCentre(2, 3));
    QCOMPARE(At(2, 3), ColourCode(2));
    QCOMPARE(form_->cur->Tag(), 0);
    QCOMPARE(BallCount(board_->game.Board()), 2);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(17));
}

void MovesTest::otherButtonsNeitherStartNorDisturbADrag()
{
    Press(CellCentre(4, 4), Qt::RightButton);
    Release(CellCentre(6, 6), Qt::RightButton);
    QCOMPARE(At(4, 4), ColourCode(3));
    QCOMPARE(form_->cur->Tag(), 0);

    ScriptedRandom({7, 7, 0}).Install(board_->game);
    Press(CellCentre(2, 3));
    QTest::mousePress(form_->windowHandle(), Qt::RightButton, Qt::NoModifier, CellCentre(5, 1));
    QTest::mouseRelease(form_->windowHandle(), Qt::RightButton, Qt::NoModifier, CellCentre(5, 1));
    // Tag is 1 while a ball is held: the right button's release over an empty cell must not drop
    // it.
    QCOMPARE(form_->cur->Tag(), 1);
    Release(CellCentre(5, 1));
    QCOMPARE(At(5, 1), ColourCode(2));
    QCOMPARE(BallCount(board_->game.Board()), 3);
}

void MovesTest::aBallPlacedOnTheOriginDuringAHoldIsReplaced()
{
    Press(CellCentre(2, 3));
    // Colour 8 takes the cell that the held ball left. The release at (400, 400) is off the board,
    // so colour 2 returns and overwrites it, leaving two balls, not three.
    form_->SetCell(2, 3, 8);
    Release(QPoint(400, 400));
    QCOMPARE(At(2, 3), ColourCode(2));
    QCOMPARE(BallCount(board_->game.Board()), 2);
}

void MovesTest::gameEndingDuringAHoldAllowsOneAttempt()
{
    board_->game.SetSpawnCount(3);
    Press(CellCentre(2, 3));
    board_->game.SetGameActive(0);
    // Draws for two balls, although the spawn count is 3. Only the first may appear, on (1, 1); a
    // second would make the count 4. The countdown also stays at 17, unlike after a move in a
    // running game.
    ScriptedRandom random({1, 1, 0, 2, 2, 0});
    random.Install(board_->game);
    Release(CellCentre(6, 0));
    QCOMPARE(At(6, 0), ColourCode(2));
    QCOMPARE(At(1, 1), ColourCode(1));
    QCOMPARE(BallCount(board_->game.Board()), 3);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(17));
}

// Counts what a control repaints, and in how many paints.
class PaintRecorder : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
    QRegion painted;
    int paints = 0;
};

// A move over the board repaints the ball's old and new squares alone, in one
// paint of the one control that draws the cells: nothing beneath it is repainted,
// and no control of the ball's own.
void MovesTest::movingTheBallRepaintsOnlyWhereItWas()
{
    Press(CellCentre(2, 3));
    QCoreApplication::processEvents();
    auto *grid = form_->findChild<QWidget *>(QStringLiteral("PictureGrid"));
    auto *ballControl = form_->findChild<QWidget *>(QStringLiteral("cur"));
    QVERIFY(grid && ballControl);
    PaintRecorder recorder;
    PaintRecorder others;
    grid->installEventFilter(&recorder);
    form_->Image1->installEventFilter(&others);
    ballControl->installEventFilter(&others);
    const QRect before = form_->cur->geometry();
    Move(CellCentre(2, 3) + QPoint(20, 10));
    const QRect after = form_->cur->geometry();
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCoreApplication::processEvents();
    const QRegion squares = (QRegion(before) + QRegion(after)).translated(-grid->pos());
    QVERIFY((recorder.painted - squares).isEmpty());
    QVERIFY((squares - recorder.painted).isEmpty());
    QCOMPARE(recorder.paints, 1);
    QVERIFY(others.painted.isEmpty());
    Release(CellCentre(2, 3));
}

// A modal window ends Qt's grab of a button held down; a left press made before
// that button is up would never see its release, so it must not lift the ball.
void MovesTest::aPressThatNoGrabCarriesLiftsNoBall()
{
    Press(CellCentre(6, 6), Qt::MiddleButton);
    QDialog dialog;
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
    Press(CellCentre(2, 3));
    Move(CellCentre(6, 7));
    Release(CellCentre(6, 7));
    Release(CellCentre(6, 7), Qt::MiddleButton);
    QCOMPARE(form_->cur->Tag(), 0);
    // With all buttons up again, a complete click on an empty cell must not move the ball either.
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, CellCentre(0, 0));
    QCOMPARE(At(2, 3), ColourCode(2));
    QCOMPARE(BallCount(board_->game.Board()), 2);
}

// The program ends with the board window still open: a ball held then goes back
// to its cell, and the window's end does not call into what is already gone.
void MovesTest::destroyingTheWindowDuringAHoldPutsTheBallBack()
{
    GameState game;
    game.Rng.SetSourceForTesting([](std::uint32_t) { return 0u; });
    auto form = std::make_unique<TForm2>(game, RecordLabels {});
    form->show();
    // Active before the press: a later activation would cancel the hold it starts.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->SetCell(0, 0, kEmpty);
    form->SetCell(5, 5, 1);
    QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, CellCentre(5, 5));
    QCOMPARE(form->cur->Tag(), 1);
    form.reset();
    QCOMPARE(game.Board()[ColumnMajorIndex(5, 5)], ColourCode(1));
    // The left button is still down for QTest: let go of it elsewhere.
    QWidget other;
    other.show();
    QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
}

// Creates the QApplication that the widgets in these tests need.
QTEST_MAIN(MovesTest)
#include "tst_moves.moc"
