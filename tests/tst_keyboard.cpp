// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard play on the board: the keys lift and drop through the mouse's own move
// rule, with the same outcomes as the drags of the moves suite; the cursor's frame
// shows only after a key, so a mouse-only game looks as it always did.

#include "board/Unit2.h"
#include "board/geometry.h"
#include "board/pictures.h"
#include "board_fixture.h"
#include "keyed_drawing.h"

#include <QDialog>
#include <QtTest>

namespace {

// Keys as words: L R U D (the arrows), Home, End, Space, Return, Enter, Esc.
QList<int> KeysOf(const QString &words)
{
    static const QHash<QString, int> kKeys = {
            {QStringLiteral("L"), Qt::Key_Left},      {QStringLiteral("R"), Qt::Key_Right},
            {QStringLiteral("U"), Qt::Key_Up},        {QStringLiteral("D"), Qt::Key_Down},
            {QStringLiteral("Home"), Qt::Key_Home},   {QStringLiteral("End"), Qt::Key_End},
            {QStringLiteral("Space"), Qt::Key_Space}, {QStringLiteral("Return"), Qt::Key_Return},
            {QStringLiteral("Enter"), Qt::Key_Enter}, {QStringLiteral("Esc"), Qt::Key_Escape},
    };
    QList<int> keys;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        keys << kKeys.value(word);
    return keys;
}

// The cell holds the keyboard's focus: its grid has it, and the cell is its focused one.
bool HasFocus(const toolkit::PictureCell *cell)
{
    return cell->Grid().hasFocus() && cell->Grid().FocusedCell() == cell;
}

// The board area as the window draws it, short of the countdown's column.
QImage BoardPixels(QWidget &form)
{
    return form.grab(QRect(0, 0, kBoardSide * kCellPitch, kBoardSide * kCellPitch))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
}

// The board area drawn from the pictures alone: the background, and each ball
// keyed over its cell.
QImage ReferencePixels(const BoardCells &board)
{
    QImage image = BoardBackground()
                           .Image()
                           .convertToFormat(QImage::Format_RGB32)
                           .copy(0, 0, kBoardSide * kCellPitch, kBoardSide * kCellPitch);
    for (int x = 0; x < kBoardSide; ++x) {
        for (int y = 0; y < kBoardSide; ++y) {
            if (board[ColumnMajorIndex(x, y)] != kEmpty)
                DrawKeyed(image, CellOrigin(x, y),
                          BallPicture(board[ColumnMajorIndex(x, y)]).Image());
        }
    }
    return image;
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyMoves_data();
    void keyMoves();
    void aBonusPointPaysForAKeyMove();
    void theCarriedBallFollowsTheCursor();
    void theCursorStopsAtTheEdges();
    void theFrameComesWithTheFirstKeyAndGoesWithAPress();
    void aPressPutsBackTheBallCarriedByKeys();
    void aPressOnTheBallCarriedByKeysPutsItBack();
    void mouseAndKeysInterleaved();
    void keysLeaveTheMousesBallAlone();
    void aModalWindowPutsBackTheBallCarriedByKeys();
    void aNewGameTakesTheFocusToTheFirstCell();
    void aMouseOnlyGameLooksAsBefore();
    void theFrameShowsOnEveryColour_data();
    void theFrameShowsOnEveryColour();

private:
    void Keys(const QString &words)
    {
        for (const int key : KeysOf(words))
            QTest::keyClick(form_->windowHandle(), Qt::Key(key));
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(form_->windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(form_->windowHandle(), to);
        QTest::mouseRelease(form_->windowHandle(), Qt::LeftButton, {}, to);
    }
    ColourCode At(int x, int y) const { return board_->At(x, y); }

    std::unique_ptr<BoardWindow> board_;
    TForm2 *form_ = nullptr;
};

// The board of the moves suite: colour 2 on (2, 3) and colour 3 on (4, 4), the
// countdown at step 17, and the cursor on (0, 0).
void KeyboardTest::init()
{
    board_ = std::make_unique<BoardWindow>();
    form_ = &board_->form;
    ScriptedRandom({0, 0, 0}).Install(board_->game);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    form_->SetCell(0, 0, kEmpty);
    form_->SetCell(2, 3, 2);
    form_->SetCell(4, 4, 3);
    board_->game.CountdownStep = 17;
}

void KeyboardTest::cleanup()
{
    QVERIFY(board_->CellsShowTheBoard());
    board_.reset();
}

// The outcomes of the moves suite's releases, reached with keys. The cursor starts
// on (0, 0); "R R D D D" takes it to the ball on (2, 3).
void KeyboardTest::keyMoves_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("ballEndsOn");
    QTest::addColumn<bool>("counts");

    QTest::newRow("dropped on its own cell") << "R R D D D Space Space" << QPoint(2, 3) << false;
    QTest::newRow("dropped on an occupied cell")
            << "R R D D D Space R R D Space" << QPoint(2, 3) << false;
    QTest::newRow("dropped on an empty cell")
            << "R R D D D Space R R R Space" << QPoint(5, 3) << true;
    QTest::newRow("carried back to its cell")
            << "R R D D D Space R L Space" << QPoint(2, 3) << false;
    QTest::newRow("Escape puts it back") << "R R D D D Space R R R Esc" << QPoint(2, 3) << false;
    QTest::newRow("Return lifts and Enter drops")
            << "R R D D D Return U Enter" << QPoint(2, 2) << true;
    QTest::newRow("End takes it to the row's last cell")
            << "R R D D D Space End Space" << QPoint(7, 3) << true;
    QTest::newRow("Home takes it to the row's first cell")
            << "R R D D D Space Home Space" << QPoint(0, 3) << true;
    QTest::newRow("Space on an empty cell lifts nothing")
            << "R R D D Space D R Space" << QPoint(2, 3) << false;
}

void KeyboardTest::keyMoves()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, ballEndsOn);
    QFETCH(bool, counts);
    ScriptedRandom({7, 7, 0}).Install(board_->game);

    Keys(keys);
    QCOMPARE(At(ballEndsOn.x(), ballEndsOn.y()), ColourCode(2));
    QCOMPARE(At(4, 4), ColourCode(3));
    QCOMPARE(BallCount(board_->game.Board()), counts ? 3 : 2);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(counts ? 0 : 17));
    QCOMPARE(form_->cur->Tag(), 0);
    QVERIFY(!form_->Keyboard().KeyCursor().Carrying());
}

void KeyboardTest::aBonusPointPaysForAKeyMove()
{
    board_->game.SetBonus(3);
    Keys(QStringLiteral("R R D D D Space U U U End Space"));
    QCOMPARE(At(7, 0), ColourCode(2));
    QCOMPARE(board_->game.Bonus(), std::uint8_t(2));
    QCOMPARE(BallCount(board_->game.Board()), 2);
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(0));
}

void KeyboardTest::theCarriedBallFollowsTheCursor()
{
    Keys(QStringLiteral("R R D D D Space"));
    QCOMPARE(At(2, 3), kEmpty);
    QVERIFY(form_->cur->isVisible());
    QCOMPARE(form_->cur->Tag(), 1);
    QCOMPARE(form_->cur->pos(), CellOrigin(2, 3));
    QVERIFY(form_->cur->ShownPicture() == form_->C[2]->ShownPicture());
    Keys(QStringLiteral("R D"));
    QCOMPARE(form_->cur->pos(), CellOrigin(3, 4));
    QCOMPARE(form_->Keyboard().KeyCursorFrame().pos(), CellOrigin(3, 4));
    Keys(QStringLiteral("Esc"));
}

void KeyboardTest::theCursorStopsAtTheEdges()
{
    Keys(QStringLiteral("L U"));
    QCOMPARE(form_->Keyboard().KeyCursor().At(), (Cell {0, 0}));
    Keys(QStringLiteral("D D D D D D D D D D R R R R R R R R R R"));
    QCOMPARE(form_->Keyboard().KeyCursor().At(), (Cell {7, 7}));
    Keys(QStringLiteral("Home U"));
    QCOMPARE(form_->Keyboard().KeyCursor().At(), (Cell {0, 6}));
    QVERIFY(HasFocus(form_->a[RowMajorImageNumber(0, 6)]));
}

void KeyboardTest::theFrameComesWithTheFirstKeyAndGoesWithAPress()
{
    QVERIFY(form_->Keyboard().KeyCursorFrame().isHidden());
    Keys(QStringLiteral("R"));
    QVERIFY(form_->Keyboard().KeyCursorFrame().isVisible());
    QCOMPARE(form_->Keyboard().KeyCursorFrame().geometry(), CellRect(1, 0));
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, CellCentre(6, 6));
    QVERIFY(form_->Keyboard().KeyCursorFrame().isHidden());
    QVERIFY(!form_->Keyboard().KeyCursor().Shown());
    // The cursor stays where it was, to show again there.
    Keys(QStringLiteral("D"));
    QCOMPARE(form_->Keyboard().KeyCursorFrame().geometry(), CellRect(1, 1));
}

void KeyboardTest::aPressPutsBackTheBallCarriedByKeys()
{
    ScriptedRandom({7, 7, 0}).Install(board_->game);
    Keys(QStringLiteral("R R D D D Space R"));
    QCOMPARE(At(2, 3), kEmpty);
    Drag(CellCentre(4, 4), CellCentre(6, 6));
    QCOMPARE(At(2, 3), ColourCode(2));
    QCOMPARE(At(6, 6), ColourCode(3));
    QCOMPARE(At(4, 4), kEmpty);
    QCOMPARE(BallCount(board_->game.Board()), 3);
    QVERIFY(!form_->Keyboard().KeyCursor().Carrying());
}

// The floating ball lies over the key cursor's cell: a press there reaches the
// cell beneath it, as any press on the board does.
void KeyboardTest::aPressOnTheBallCarriedByKeysPutsItBack()
{
    Keys(QStringLiteral("R R D D D Space R"));
    QCOMPARE(form_->cur->pos(), CellOrigin(3, 3));
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, CellCentre(3, 3));
    QCOMPARE(At(2, 3), ColourCode(2));
    QCOMPARE(At(3, 3), kEmpty);
    QVERIFY(!form_->cur->isVisible());
    QVERIFY(!form_->Keyboard().KeyCursor().Carrying());
    QVERIFY(form_->Keyboard().KeyCursorFrame().isHidden());
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(17));
}

void KeyboardTest::mouseAndKeysInterleaved()
{
    ScriptedRandom({7, 7, 0, 6, 0, 1}).Install(board_->game);
    Drag(CellCentre(2, 3), CellCentre(5, 5));
    QCOMPARE(At(5, 5), ColourCode(2));
    // The keys lift the ball the mouse put down, and put it on (5, 6).
    Keys(QStringLiteral("R R R R R D D D D D Space D Space"));
    QCOMPARE(At(5, 6), ColourCode(2));
    QCOMPARE(At(5, 5), kEmpty);
    QCOMPARE(At(6, 0), ColourCode(2));
    QCOMPARE(BallCount(board_->game.Board()), 4);
    Drag(CellCentre(5, 6), CellCentre(4, 4));
    QCOMPARE(At(5, 6), ColourCode(2));
    QCOMPARE(BallCount(board_->game.Board()), 4);
}

void KeyboardTest::keysLeaveTheMousesBallAlone()
{
    QTest::mousePress(form_->windowHandle(), Qt::LeftButton, {}, CellCentre(2, 3));
    Keys(QStringLiteral("R R D D D Space Esc"));
    QCOMPARE(form_->cur->Tag(), 1);
    QCOMPARE(At(2, 3), kEmpty);
    QTest::mouseRelease(form_->windowHandle(), Qt::LeftButton, {}, CellCentre(2, 4));
    QCOMPARE(At(2, 4), ColourCode(2));
}

void KeyboardTest::aModalWindowPutsBackTheBallCarriedByKeys()
{
    Keys(QStringLiteral("R R D D D Space R R R"));
    bool backWhileOpen = false;
    QTimer::singleShot(0, this, [&] {
        QDialog dialog(form_);
        QTimer::singleShot(0, &dialog, [&] {
            backWhileOpen = At(2, 3) == 2 && !form_->cur->isVisible();
            dialog.accept();
        });
        dialog.exec();
    });
    QTRY_VERIFY(backWhileOpen);
    QVERIFY(!form_->Keyboard().KeyCursor().Carrying());
    QCOMPARE(board_->game.CountdownStep, std::uint8_t(17));
}

void KeyboardTest::aNewGameTakesTheFocusToTheFirstCell()
{
    Keys(QStringLiteral("R R D D D Space R"));
    form_->hide();
    QCOMPARE(At(2, 3), ColourCode(2));
    // The main window, as in the program, is active while the board is hidden.
    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QCOMPARE(form_->Keyboard().KeyCursor().At(), (Cell {0, 0}));
    QVERIFY(HasFocus(form_->a[0]));
    QVERIFY(form_->Keyboard().KeyCursorFrame().isHidden());
    QVERIFY(!form_->cur->isVisible());
}

// The pixels of the board after mouse moves are the pictures' own, as before the
// keyboard came; and after keys, a press brings them back to that.
void KeyboardTest::aMouseOnlyGameLooksAsBefore()
{
    ScriptedRandom({7, 7, 0, 1, 6, 4}).Install(board_->game);
    Drag(CellCentre(2, 3), CellCentre(5, 5));
    Drag(CellCentre(4, 4), CellCentre(1, 6));
    QCOMPARE(BoardPixels(*form_), ReferencePixels(board_->game.Board()));
    Keys(QStringLiteral("R D"));
    QVERIFY(BoardPixels(*form_) != ReferencePixels(board_->game.Board()));
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, CellCentre(7, 7));
    QCOMPARE(BoardPixels(*form_), ReferencePixels(board_->game.Board()));
}

void KeyboardTest::theFrameShowsOnEveryColour_data()
{
    QTest::addColumn<int>("code");
    for (int code = 0; code <= 8; ++code)
        QTest::addRow("colour %d", code) << code;
}

// Each ring of the frame differs from what lies beneath it somewhere, and the
// black and white rings from each other everywhere.
void KeyboardTest::theFrameShowsOnEveryColour()
{
    QFETCH(int, code);
    form_->SetCell(1, 1, ColourCode(code));
    const QImage before = BoardPixels(*form_);
    Keys(QStringLiteral("R D"));
    const QImage after = BoardPixels(*form_);
    const QPoint corner = CellOrigin(1, 1);
    for (int ring = 0; ring < 3; ++ring) {
        const QPoint top = corner + QPoint(kCellSide / 2, ring);
        QCOMPARE(after.pixel(top), ring == 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    QCOMPARE(after.pixel(corner + QPoint(17, 17)), before.pixel(corner + QPoint(17, 17)));
    QVERIFY(after.copy(CellRect(1, 1)) != before.copy(CellRect(1, 1)));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
