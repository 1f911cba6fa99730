// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"
#include "board/cells.h"
#include "board_fixture.h"
#include "toolkit/accessibility.h"
#include "toolkit_fixture.h"

#include <QAccessible>
#include <QtTest>

// The board window's controls and geometry, the cell numbering, the four cell
// operations and what the window draws.
class BoardWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cellsSitOnTheThirtyFivePixelGrid();
    void controlsKeepTheirPlaces();
    void timersKeepTheirPeriodsAndKinds_data();
    void timersKeepTheirPeriodsAndKinds();
    void cellNumbering_data();
    void cellNumbering();
    void setCellStoresAndPaintCellOnlyShows();
    void codesAboveEightAndCellsOffTheBoardChangeNothing();
    void cellsTellScreenReadersTheirColour_data();
    void cellsTellScreenReadersTheirColour();
    void showRunsTheNewGameOnlyFromHidden();
    void drawsBallsOverTheBackgroundWithTealCorners();
    void floatingBallIsDrawnAboveTheCells();
    void floatingBallIsDrawnAboveTheDots();
    void dotsLookAsUnmaskedInEveryCountdownState();
    void hidingADotRepaintsNoOtherDot();
    void showingAllDotsRepaintsTheColumnOnce();
    void dotsShowTheirPixelsInEveryCountdownState_data();
    void dotsShowTheirPixelsInEveryCountdownState();

private:
    // grab() renders a form that was never shown, so pixels can be compared before a new game has
    // put balls on the board. RGB32 keeps alpha out of the comparison.
    QImage Grab() { return form_->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Owns the game and the form that form_ points into. init() replaces both together, so a
    // pointer taken from form_ must not be kept from one test to the next.
    std::unique_ptr<BoardWindow> board_;
    TForm2 *form_ = nullptr;
};

// The cells read as the program's screen readers read them.
void BoardWindowTest::initTestCase()
{
    QAccessible::installFactory(toolkit::ToolkitAccessible);
}

// QtTest runs this before each test function and again before each data row, so nothing painted or
// stored by one row can reach the next.
void BoardWindowTest::init()
{
    board_ = std::make_unique<BoardWindow>();
    form_ = &board_->form;
}

void BoardWindowTest::cellsSitOnTheThirtyFivePixelGrid()
{
    QCOMPARE(form_->size(), QSize(289, 317));
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x) {
            const auto *image = form_->a[RowMajorImageNumber(x, y)];
            QCOMPARE(image->Geometry(), QRect(1 + 35 * x, 1 + 35 * y, 34, 34));
            QCOMPARE(image->Name(), CellImageName(x, y));
            QVERIFY(image->ShownPicture().IsEmpty());
        }
    }
    // Between the cells, the grid shows and stands for Image1 beneath it: no cell is there.
    QCOMPARE(form_->childAt(35, 35), &form_->a[0]->Grid());
    QCOMPARE(form_->childAt(1, 1), &form_->a[0]->Grid());
    QCOMPARE(form_->a[0]->Grid().CellUnder(QPoint(1, 1)), form_->a[0]);
    QCOMPARE(form_->a[0]->Grid().CellUnder(QPoint(279, 279)), form_->a[63]);
    QCOMPARE(form_->a[0]->Grid().CellUnder(QPoint(35, 35)), nullptr);
}

void BoardWindowTest::controlsKeepTheirPlaces()
{
    QCOMPARE(form_->Image1->geometry(), QRect(0, 0, 281, 281));
    // S is indexed from 0 but the dots are named from 1, so S1 is S[0]. The dots are 9 pixels high
    // at a pitch of 8, so neighbours share a row: S1 covers rows 0 to 8, S2 rows 8 to 16, and S35
    // ends at row 280, level with the board's last grid line.
    for (int k = 1; k <= 35; ++k) {
        QCOMPARE(form_->S[k - 1]->Geometry(), QRect(280, 8 * (k - 1), 9, 9));
        QCOMPARE(form_->S[k - 1]->Name(), QStringLiteral("S%1").arg(k));
        QVERIFY(form_->S[k - 1]->Visible());
    }
    QCOMPARE(form_->cur->geometry(), QRect(254, 281, 34, 34));
    QCOMPARE(form_->score->pos(), QPoint(56, 304));
    QCOMPARE(form_->Label1->pos(), QPoint(0, 304));
    QCOMPARE(form_->dop_->pos(), QPoint(56, 288));
    QCOMPARE(form_->Label2->pos(), QPoint(8, 288));
    QCOMPARE(form_->Label1->ShownText(), QString::fromUtf8("Ваш счет:"));
    QCOMPARE(form_->Label2->ShownText(), QString::fromUtf8("Бонус"));
    QCOMPARE(form_->score->Caption(), QByteArray("0"));
    QCOMPARE(form_->dop_->Caption(), QByteArray("0"));
    // The captions before the numbers must not reach over them.
    QVERIFY(form_->Label1->geometry().right() < 56);
    QVERIFY(form_->Label2->geometry().right() < 56);
    QVERIFY(form_->Panel1->isHidden());
    QVERIFY(!form_->T->Enabled());
    GameState freshGame;
    const TForm2 fresh {freshGame, RecordLabels {}};
    QVERIFY(fresh.Timer1->Enabled());
    QVERIFY(!fresh.T->Enabled());
    for (int code = 0; code <= 8; ++code)
        QCOMPARE(form_->C[code]->Name(), QStringLiteral("C%1").arg(code));
    QVERIFY(form_->C[0]->ShownPicture().IsEmpty());
}

void BoardWindowTest::timersKeepTheirPeriodsAndKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("interval");
    QTest::addColumn<Qt::TimerType>("type");
    QTest::addColumn<bool>("onAtCreation");

    QTest::newRow("countdown: precise 500 ms, off") << "T" << 500 << Qt::PreciseTimer << false;
    // Coarse, so that Qt keeps its ticks on multiples of 25 ms of the monotonic clock.
    QTest::newRow("judgement: coarse 25 ms, on") << "Timer1" << 25 << Qt::CoarseTimer << true;
}

void BoardWindowTest::timersKeepTheirPeriodsAndKinds()
{
    QFETCH(QString, name);
    GameState freshGame;
    const TForm2 fresh {freshGame, RecordLabels {}};
    // The timers are looked up by object name, so they have to stay descendants of the form under
    // these names.
    const auto *timer = fresh.findChild<toolkit::Timer *>(name);
    QVERIFY(timer);
    QTEST(timer->Interval(), "interval");
    QTEST(timer->Type(), "type");
    QTEST(timer->Enabled(), "onAtCreation");
}

void BoardWindowTest::cellNumbering_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("boardElement");
    QTest::addColumn<int>("imageNumber");
    QTest::addColumn<QString>("imageName");

    // The two numberings run in different directions. The board is stored column by column,
    // element 8 * x + y, while the images go row by row, 8 * y + x. So (3, 5) is element 8 * 3 + 5
    // = 29 but image 8 * 5 + 3 = 43. The name gives row and column counted from 1, here a64 for
    // row 6, column 4.
    QTest::newRow("top left") << 0 << 0 << 0 << 0 << "a11";
    QTest::newRow("top right") << 7 << 0 << 56 << 7 << "a18";
    QTest::newRow("second row") << 0 << 1 << 1 << 8 << "a21";
    QTest::newRow("bottom left") << 0 << 7 << 7 << 56 << "a81";
    QTest::newRow("(3, 5)") << 3 << 5 << 29 << 43 << "a64";
    QTest::newRow("bottom right") << 7 << 7 << 63 << 63 << "a88";
}

void BoardWindowTest::cellNumbering()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, boardElement);
    QFETCH(int, imageNumber);
    QFETCH(QString, imageName);

    QCOMPARE(ColumnMajorIndex(x, y), boardElement);
    QCOMPARE(form_->CellImage(unsigned(imageNumber))->Name(), imageName);
    QCOMPARE(CellFromImageName(imageName), (Cell {std::uint8_t(x), std::uint8_t(y)}));
    form_->SetCell(std::uint8_t(x), std::uint8_t(y), 2);
    QCOMPARE(board_->game.Board()[boardElement], ColourCode(2));
    QCOMPARE(BallCount(board_->game.Board()), 1);
    QVERIFY(form_->a[imageNumber]->ShownPicture() == form_->C[2]->ShownPicture());
}

void BoardWindowTest::setCellStoresAndPaintCellOnlyShows()
{
    form_->SetCell(3, 5, 2);
    // PaintCell changes the picture alone: element 29 still holds 2 while image 43 shows the ball
    // of code 6. The stored board and the drawn one can thus differ until the next SetCell.
    form_->PaintCell(3, 5, 6);
    QCOMPARE(board_->game.Board()[29], ColourCode(2));
    QVERIFY(form_->a[43]->ShownPicture() == form_->C[6]->ShownPicture());
    form_->SetCell(3, 5, 0);
    QVERIFY(form_->a[43]->ShownPicture().IsEmpty());
    QCOMPARE(board_->game.Board()[29], kEmpty);
}

void BoardWindowTest::codesAboveEightAndCellsOffTheBoardChangeNothing()
{
    form_->SetCell(1, 1, 4);
    form_->SetCellPicture(*form_->a[RowMajorImageNumber(1, 1)], 9);
    QVERIFY(form_->a[RowMajorImageNumber(1, 1)]->ShownPicture() == form_->C[4]->ShownPicture());
    QCOMPARE(form_->CellImage(64), nullptr);
    // Cell (8, 0) would be the byte after the board.
    const JudgedInputs::Values before = board_->game.Judged();
    const std::uint8_t levelBefore = board_->game.Level;
    form_->SetCell(8, 0, 3);
    form_->SetCell(0, 255, 3);
    QCOMPARE(board_->game.Board(), before.board);
    QCOMPARE(board_->game.Level, levelBefore);
    QCOMPARE(board_->game.Bonus(), before.bonus);
}

void BoardWindowTest::cellsTellScreenReadersTheirColour_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    const char *const colours[] = {"красный",   "желтый",  "зеленый", "синий",
                                   "оранжевый", "голубой", "хаки",    "фиолетовый"};
    for (int code = 1; code <= 8; ++code) {
        QTest::addRow("code %d", code)
                << 2 << 5 << code
                << QString::fromUtf8("6, 3: %1").arg(QString::fromUtf8(colours[code - 1]));
    }
    QTest::newRow("top left") << 0 << 0 << 1 << QString::fromUtf8("1, 1: красный");
    QTest::newRow("bottom right") << 7 << 7 << 8 << QString::fromUtf8("8, 8: фиолетовый");
    QTest::newRow("top right emptied") << 7 << 0 << 0 << QString::fromUtf8("1, 8: пусто");
}

// A cell's accessible name follows every painting of it, and emptying it again
// says so; every cell starts empty.
void BoardWindowTest::cellsTellScreenReadersTheirColour()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, code);
    QFETCH(QString, name);
    const toolkit::PictureCell &cell = *form_->CellImage(RowMajorImageNumber(x, y));
    const auto accessibleName = [&cell] {
        return QAccessible::queryAccessibleInterface(&cell.Grid())
                ->child(cell.Index())
                ->text(QAccessible::Name);
    };
    QCOMPARE(accessibleName(), QString::fromUtf8("%1, %2: пусто").arg(y + 1).arg(x + 1));
    form_->SetCell(std::uint8_t(x), std::uint8_t(y), ColourCode(code ? code : 3));
    form_->SetCell(std::uint8_t(x), std::uint8_t(y), ColourCode(code));
    QCOMPARE(accessibleName(), name);
    form_->PaintCell(std::uint8_t(x), std::uint8_t(y), kEmpty);
    QCOMPARE(accessibleName(), QString::fromUtf8("%1, %2: пусто").arg(y + 1).arg(x + 1));
}

void BoardWindowTest::showRunsTheNewGameOnlyFromHidden()
{
    ScriptedRandom random({1, 1, 0, 2, 2, 0});
    random.Install(board_->game);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QCOMPARE(board_->game.GameActive(), std::uint8_t(1));
    QCOMPARE(BallCount(board_->game.Board()), 1);
    form_->SetCell(6, 6, 5);
    form_->ShowForm();
    QCOMPARE(BallCount(board_->game.Board()), 2);
    QCOMPARE(random.Left(), std::size_t(3));
    form_->hide();
    form_->ShowForm();
    QCOMPARE(BallCount(board_->game.Board()), 1);
    QCOMPARE(board_->game.Board()[ColumnMajorIndex(2, 2)], ColourCode(1));
}

void BoardWindowTest::drawsBallsOverTheBackgroundWithTealCorners()
{
    form_->SetCell(2, 4, 5);
    const QImage shot = Grab();
    const QRect ball(1 + 35 * 2, 1 + 35 * 4, 34, 34);
    const QColor teal(0, 102, 102);
    QCOMPARE(shot.pixelColor(ball.topLeft()), teal);
    QCOMPARE(shot.pixelColor(ball.bottomRight()), teal);
    // White fills the undrawn corners of a ball's picture, as floatingBallIsDrawnAboveTheDots
    // reads from the red one, so no white pixel may appear within the cell.
    for (int y = ball.top(); y <= ball.bottom(); ++y) {
        for (int x = ball.left(); x <= ball.right(); ++x)
            QVERIFY(shot.pixelColor(x, y) != QColor(Qt::white));
    }
    QCOMPARE(shot.pixelColor(1 + 35 * 5 + 17, 1 + 35 * 4 + 17), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(35, 100), QColor(153, 153, 204));
    QCOMPARE(shot.pixelColor(284, 4), QColor(128, 128, 128));
}

void BoardWindowTest::floatingBallIsDrawnAboveTheCells()
{
    form_->SetCell(1, 1, 4);
    form_->cur->SetPicture(form_->C[1]->ShownPicture());
    form_->cur->move(form_->a[RowMajorImageNumber(1, 1)]->Geometry().topLeft());
    const QImage shot = Grab();
    const QImage red = form_->C[1]->ShownPicture().Image();
    const QPoint centre =
            form_->a[RowMajorImageNumber(1, 1)]->Geometry().topLeft() + QPoint(17, 17);
    QCOMPARE(shot.pixelColor(centre), red.pixelColor(17, 17));
}

// The dots are masked so that no two of them share a row; the countdown's 36
// states still show exactly the pixels of 35 whole, overlapping dots.
void BoardWindowTest::dotsLookAsUnmaskedInEveryCountdownState()
{
    BoardWindow unmasked;
    for (auto *dot : unmasked.form.S)
        dot->ClearMask();
    const QRect dots(280, 0, 9, 281);
    // Step n hides dots 1 to n, so steps 0 to 35 run from all dots to none. ShowCountdownDot
    // counts dots from 1, unlike the index of S.
    for (std::uint8_t step = 0; step <= 35; ++step) {
        for (std::uint8_t k = 1; k <= 35; ++k) {
            form_->ShowCountdownDot(k, step < k);
            unmasked.form.ShowCountdownDot(k, step < k);
        }
        QVERIFY2(form_->grab(dots).toImage() == unmasked.form.grab(dots).toImage(),
                 qPrintable(QStringLiteral("step %1").arg(step)));
    }
}

// Carried over the countdown's column, the ball hides the dots it covers, and they
// show through its transparent corners.
void BoardWindowTest::floatingBallIsDrawnAboveTheDots()
{
    form_->cur->SetPicture(form_->C[1]->ShownPicture());
    // At x = 256 the ball reaches over the dot column, whose pixels 280 to 288 lie under columns
    // 24 to 32 of the picture. Screen column 284 is thus picture column 28, and with y = 0 the
    // rows agree.
    form_->cur->move(256, 0);
    const QImage shot = Grab();
    const QImage red = form_->C[1]->ShownPicture().Image();
    QCOMPARE(shot.pixelColor(256 + 28, 17), red.pixelColor(28, 17));
    // Corner pixels, left undrawn: S1's outline and fill show.
    QCOMPARE(red.pixelColor(28, 0), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(256 + 28, 0), QColor(Qt::black));
    QCOMPARE(red.pixelColor(30, 4), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(256 + 30, 4), QColor(128, 128, 128));
}

// A countdown tick hides one dot and repaints that dot's rows alone: never the
// next dot's, which would make two successive repaints overlap, and nothing of the
// board picture beneath the column.
void BoardWindowTest::hidingADotRepaintsNoOtherDot()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    auto *countdown = form_->findChild<QWidget *>(QStringLiteral("Countdown"));
    QVERIFY(countdown);
    PaintRecorder dots(countdown);
    PaintRecorder board(form_->Image1);
    for (std::uint8_t k = 1; k <= 35; ++k) {
        // Handling pending events before the reset keeps earlier repaints out of this dot's
        // region; the second processEvents delivers the repaint that hiding the dot requests.
        QCoreApplication::processEvents();
        dots.painted = QRegion();
        form_->ShowCountdownDot(k, false);
        QCoreApplication::processEvents();
        // Paint regions come in the watched widget's own coordinates, so a dot starts at x = 0
        // here and not at 280. S2 begins in the last row of S1, so hiding S1 may repaint rows 0 to
        // 7 but not row 8.
        const QRect dot(0, 8 * (k - 1), 9, 9);
        const QRegion nextDot = k < 35 ? QRegion(dot.translated(0, 8)) : QRegion();
        QVERIFY2(!dots.painted.isEmpty() && dot.contains(dots.painted.boundingRect())
                         && !dots.painted.intersects(nextDot),
                 qPrintable(QStringLiteral("hiding S%1").arg(k)));
    }
    QVERIFY(board.painted.isEmpty());
}

// All 35 dots shown again are one repaint of the column, and none of the board.
void BoardWindowTest::showingAllDotsRepaintsTheColumnOnce()
{
    for (std::uint8_t k = 1; k <= 35; ++k)
        form_->ShowCountdownDot(k, false);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    auto *countdown = form_->findChild<QWidget *>(QStringLiteral("Countdown"));
    QVERIFY(countdown);
    EventCounter dots(countdown, QEvent::Paint);
    PaintRecorder board(form_->Image1);
    // No events are handled between these calls, so Qt can merge the 35 update requests into one
    // paint event.
    for (std::uint8_t k = 1; k <= 35; ++k)
        form_->ShowCountdownDot(k, true);
    QCoreApplication::processEvents();
    QCOMPARE(dots.count, 1);
    QVERIFY(board.painted.isEmpty());
}

void BoardWindowTest::dotsShowTheirPixelsInEveryCountdownState_data()
{
    QTest::addColumn<int>("step");
    for (int step : {0, 1, 2, 17, 34, 35})
        QTest::newRow(qPrintable(QStringLiteral("step %1").arg(step))) << step;
}

// Visible dots are grey discs outlined in black; where no dot is, the board's last
// grid line and the window's background show.
void BoardWindowTest::dotsShowTheirPixelsInEveryCountdownState()
{
    QFETCH(int, step);
    for (std::uint8_t k = 1; k <= 35; ++k)
        form_->ShowCountdownDot(k, step < k);
    const QImage shot = Grab();
    const QColor grey(128, 128, 128);
    const QColor grid(153, 153, 204);
    // (288, 286) is below the column, which ends at row 280, and just right of cur, which ends at
    // column 287, so the plain window background shows there.
    const QColor background = shot.pixelColor(288, 286);
    for (int k = 1; k <= 35; ++k) {
        const int top = 8 * (k - 1);
        const bool shown = k > step;
        QCOMPARE(shot.pixelColor(284, top + 4), shown ? grey : background);
        // The board picture covers columns 0 to 280, so a dot's leftmost column lies on its last
        // grid line and the other eight on the window's background. A hidden dot therefore
        // uncovers two different colours.
        QCOMPARE(shot.pixelColor(280, top + 4), shown ? QColor(Qt::black) : grid);
        QCOMPARE(shot.pixelColor(288, top + 4), shown ? QColor(Qt::black) : background);
        // This row is also the bottom row of the dot above. Dots are hidden from S1 downwards, so
        // a hidden dot has no visible one above it that could still blacken the row.
        QCOMPARE(shot.pixelColor(284, top), shown ? QColor(Qt::black) : background);
        QCOMPARE(shot.pixelColor(280, top + 1), grid);
    }
    QCOMPARE(shot.pixelColor(284, 280), step < 35 ? QColor(Qt::black) : background);
}

QTEST_MAIN(BoardWindowTest)
#include "tst_board_window.moc"
