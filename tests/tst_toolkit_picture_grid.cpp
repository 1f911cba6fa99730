// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessibility.h"
#include "toolkit/floating_picture.h"
#include "toolkit/picture_grid.h"
#include "toolkit_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

// The picture grid: cells drawn as transparent picture controls draw, a change
// repainting its cell alone, the capture of the mouse per cell, and the cells as
// a screen reader reads them. The suite also runs at a dense and a fractional scale.

namespace {

// StripedImage never produces this magenta, so finding it in a grab means the window shows
// through.
const QRgb kWindowColour = qRgb(255, 0, 255);

// A 30x30 picture keyed on its white bottom-left pixel, with a white stripe that
// is transparent too and a shade off white that is not.
QImage StripedImage(int side = 30)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        // For a side of 40 the products pass 255, and qRgb keeps the low eight bits: 8 * 39 = 312
        // becomes 56. Blue stays at 100, so no pixel turns white or magenta by this.
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(8 * x, 8 * y, 100));
    }
    for (int y = 0; y < side; ++y)
        image.setPixel(5, y, qRgb(255, 255, 255));
    image.setPixel(0, side - 1, qRgb(255, 255, 255));
    // One step of blue off the key: a keying with any tolerance would wrongly make it transparent.
    image.setPixel(7, 7, qRgb(255, 255, 254));
    return image;
}

// A picture of one colour, drawn opaquely, for a backdrop.
toolkit::Picture TealBackdrop()
{
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 128));
    return toolkit::Picture::FromImages(image);
}

// Returns the window it was given so that TwoCells can prepare it inside its initialiser list,
// before the grid is built on it.
QWidget *ColouredWindow(QWidget &window)
{
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kWindowColour);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(120, 60);
    return &window;
}

// A grid at (5, 0) in a 120x60 window, with the cells "first" at (10, 10) and
// "second" at (60, 10), 30 pixels a side, in one row; the mouse log of the cells.
struct TwoCells
{
    TwoCells()
        : grid(ColouredWindow(window), QStringLiteral("grid"), QRect(5, 0, 100, 50), 2)
    {
        // Cell places are given in the window's coordinates, not the grid's: the grid starts at x
        // = 5, so this cell begins 5 pixels from the grid's left edge.
        first = grid.AddCell(QStringLiteral("first"), QRect(10, 10, 30, 30));
        second = grid.AddCell(QStringLiteral("second"), QRect(60, 10, 30, 30));
        LogMouse(grid, log);
    }
    // Null until the window has a native handle, so tests call Show before they send mouse events
    // through it.
    QWindow *Handle() const { return window.windowHandle(); }
    bool Show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Has to stay declared before the grid. Members are built in this order, and the grid needs
    // its parent; they are destroyed in reverse, so the grid leaves its parent before the window
    // would delete it as a child.
    QWidget window;
    toolkit::PictureGrid grid;
    toolkit::PictureCell *first = nullptr;
    toolkit::PictureCell *second = nullptr;
    QStringList log;
};

// The two cells over a backdrop, with a floating picture over the first cell.
struct FloatingOverFirst
{
    FloatingOverFirst() { cells.grid.SetBackdrop(TealBackdrop(), QPoint()); }
    TwoCells cells;
    toolkit::FloatingPicture floating {cells.grid, QStringLiteral("floating"),
                                       QRect(10, 10, 30, 30)};
};

} // namespace

class PictureGridTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cellsKeepTheirNamesPlacesAndOrder();
    void cellsDrawAsTransparentPictureControls_data();
    void cellsDrawAsTransparentPictureControls();
    void aChangeOfPictureRepaintsItsCellAlone_data();
    void aChangeOfPictureRepaintsItsCellAlone();
    void pressesBetweenTheCellsGoBeneath();
    void aBackdropAndAFloatingPictureDrawAsControlsInTheirPlaces_data();
    void aBackdropAndAFloatingPictureDrawAsControlsInTheirPlaces();
    void pressesOnNoCellOverABackdropRaiseNothing();
    void aPressOnTheFloatingPictureIsOneOnTheCellBeneath();
    void movingTheFloatingPictureRepaintsWhereItWasAndIsOnce();
    void pressCapturesMouseUntilRelease();
    void doubleClickRaisesAPressForEachPress();
    void cancelledCaptureReleasesAtOnce_data();
    void cancelledCaptureReleasesAtOnce();
    void theFirstButtonsCellReceivesTheOthers_data();
    void theFirstButtonsCellReceivesTheOthers();
    void aPressThatNoGrabCarriesCapturesNothing();
    void theGridReadsAsATableOfItsCells();
    void theFocusedCellReadsAsFocused();
};

void PictureGridTest::initTestCase()
{
    // Installed once before the tests run, because the accessibility tests query the grid's
    // interface and expect the toolkit's own table and cells.
    QAccessible::installFactory(toolkit::ToolkitAccessible);
}

void PictureGridTest::cellsKeepTheirNamesPlacesAndOrder()
{
    TwoCells cells;
    QCOMPARE(cells.first->Name(), QStringLiteral("first"));
    QCOMPARE(cells.second->Geometry(), QRect(60, 10, 30, 30));
    QCOMPARE(cells.second->Left(), 60);
    QCOMPARE(cells.second->Top(), 10);
    QCOMPARE(cells.second->Index(), 1);
    QCOMPARE(&cells.first->Grid(), &cells.grid);
    QCOMPARE(cells.grid.CellCount(), 2);
    QCOMPARE(cells.grid.Rows(), 1);
    QCOMPARE(cells.grid.CellAt(0, 1), cells.second);
    // A row or column past the last one gives null: the grid has one row and the columns 0 and 1.
    QCOMPARE(cells.grid.CellAt(1, 0), nullptr);
    QCOMPARE(cells.grid.CellAt(0, 2), nullptr);
    // The last pixel inside the second cell, 60 + 30 - 1 = 89 and 10 + 30 - 1 = 39. The next check
    // falls in the gap from x = 40 to 59.
    QCOMPARE(cells.grid.CellUnder(QPoint(89, 39)), cells.second);
    QCOMPARE(cells.grid.CellUnder(QPoint(50, 20)), nullptr);
    QVERIFY(cells.first->ShownPicture().IsEmpty());
}

void PictureGridTest::cellsDrawAsTransparentPictureControls_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("a picture of the cell's size") << 30;
    QTest::newRow("a smaller picture") << 20;
    QTest::newRow("a larger picture, cut to the cell") << 40;
}

// At the scale the suite runs at, a cell draws its picture pixel for pixel as a
// transparent picture control in its place does, the window showing through.
void PictureGridTest::cellsDrawAsTransparentPictureControls()
{
    QFETCH(int, side);
    const QImage image = StripedImage(side);
    // QImage::scaled picks the nearest pixel by default, so the twice-size image keeps its exact
    // white key; smooth scaling would blend the stripe with its neighbours.
    const auto picture = toolkit::Picture::FromImages(image, image.scaled(image.size() * 2));
    TwoCells cells;
    cells.first->SetPicture(picture);
    cells.second->SetPicture(picture);

    QWidget reference;
    ColouredWindow(reference);
    for (QRect place : {cells.first->Geometry(), cells.second->Geometry()}) {
        auto *control = new toolkit::PictureControl(&reference, QString(), place);
        control->SetTransparent(true);
        control->SetPicture(picture);
        // SetPicture gives the control the picture's size, so the cell's size is restored
        // afterwards. A picture of side 40 is thereby cut to 30, as the cell cuts it.
        control->resize(place.size());
    }
    const QPixmap shot = cells.window.grab();
    // Makes sure the grab really was taken at the scale the suite runs at.
    QCOMPARE(shot.devicePixelRatio(), qApp->devicePixelRatio());
    const QImage expected = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.toImage().convertToFormat(QImage::Format_RGB32), expected);
    const qreal ratio = shot.devicePixelRatio();
    // These two checks keep the comparison from passing on two blank windows: (2,2) lies outside
    // the cells, while (12.5,12.5) falls on an opaque part of the picture, left of the stripe.
    // Both are scaled to device pixels.
    QCOMPARE(expected.pixel((QPointF(2, 2) * ratio).toPoint()), kWindowColour);
    QVERIFY(expected.pixel((QPointF(12.5, 12.5) * ratio).toPoint()) != kWindowColour);
}

void PictureGridTest::aChangeOfPictureRepaintsItsCellAlone_data()
{
    QTest::addColumn<bool>("another");
    QTest::addColumn<bool>("repainted");
    QTest::newRow("the picture shown") << false << false;
    QTest::newRow("another picture") << true << true;
}

void PictureGridTest::aChangeOfPictureRepaintsItsCellAlone()
{
    QFETCH(bool, another);
    QFETCH(bool, repainted);
    const auto shown = toolkit::Picture::FromImages(StripedImage());
    TwoCells cells;
    cells.first->SetPicture(shown);
    cells.second->SetPicture(shown);
    QVERIFY(cells.Show());
    // Lets the first paint finish before the recorder is attached, or it would be counted as a
    // repaint.
    QCoreApplication::processEvents();
    PaintRecorder recorder(&cells.grid);
    // The other picture is built from identical pixels and still has to repaint, so it is not the
    // pixels that decide whether a picture is the one already shown.
    cells.second->SetPicture(another ? toolkit::Picture::FromImages(StripedImage()) : shown);
    QCoreApplication::processEvents();
    // Painted regions are in the grid's coordinates: the second cell at window x = 60 lies at 60 -
    // 5 = 55.
    QCOMPARE(recorder.painted, repainted ? QRegion(55, 10, 30, 30) : QRegion());
    recorder.painted = QRegion();
    // Emptying a cell changes what it shows, so it repaints in both rows, again without touching
    // the first cell.
    cells.second->SetPicture(toolkit::Picture());
    QCoreApplication::processEvents();
    QCOMPARE(recorder.painted, QRegion(55, 10, 30, 30));
}

// The grid takes the presses on its cells only: between them, the control beneath
// it gets them.
void PictureGridTest::pressesBetweenTheCellsGoBeneath()
{
    QWidget window;
    toolkit::PictureControl beneath(&window, QStringLiteral("beneath"), QRect(0, 0, 120, 60));
    // Declared after the window so that it is destroyed first; the grid, soon a child of that
    // window, is then gone before the window deletes its children.
    TwoCells cells;
    cells.grid.setParent(&window);
    // Reparenting hides a widget, so the grid has to be shown again. As the child added last, it
    // lies above the control.
    cells.grid.show();
    QStringList log;
    LogMouse(beneath, log);
    window.resize(120, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The first click falls in the gap between the cells, the second on the first cell. Each log
    // must hold its own click and nothing of the other.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 25));
    QCOMPARE(log,
             (QStringList {QStringLiteral("beneath down 1 50,20"),
                           QStringLiteral("beneath up 1 50,20")}));
    QCOMPARE(cells.log,
             (QStringList {QStringLiteral("first down 1 10,15"),
                           QStringLiteral("first up 1 10,15")}));
}

void PictureGridTest::aBackdropAndAFloatingPictureDrawAsControlsInTheirPlaces_data()
{
    QTest::addColumn<QPoint>("floatingAt");
    QTest::newRow("within the grid, over a cell") << QPoint(20, 15);
    QTest::newRow("across the grid's edge") << QPoint(90, 25);
}

// With the backdrop's picture also shown beneath it, and reaching beyond it, the
// grid and its floating picture show what a picture control of the backdrop, one
// of each cell and one of the floating picture above them show, wherever the
// floating picture lies: drawn by the grid within it, and beyond it by a control
// of its own.
void PictureGridTest::aBackdropAndAFloatingPictureDrawAsControlsInTheirPlaces()
{
    QFETCH(QPoint, floatingAt);
    const QImage image = StripedImage();
    const auto picture = toolkit::Picture::FromImages(image, image.scaled(image.size() * 2));
    const toolkit::Picture backdrop = TealBackdrop();
    const QRect backdropPlace(QPoint(3, 4), backdrop.Size());
    TwoCells cells;
    auto *shownBeneath = new toolkit::PictureControl(&cells.window, QString(), backdropPlace);
    shownBeneath->SetPicture(backdrop);
    shownBeneath->stackUnder(&cells.grid);
    cells.grid.SetBackdrop(backdrop, backdropPlace.topLeft());
    cells.first->SetPicture(picture);
    toolkit::FloatingPicture floating(cells.grid, QStringLiteral("floating"), QRect(0, 0, 1, 1));
    floating.SetPicture(picture);
    floating.move(floatingAt);

    QWidget reference;
    ColouredWindow(reference);
    auto *beneath = new toolkit::PictureControl(&reference, QString(), backdropPlace);
    beneath->SetPicture(backdrop);
    for (QRect place : {cells.first->Geometry(), QRect(floatingAt, image.size())}) {
        auto *control = new toolkit::PictureControl(&reference, QString(), place);
        control->SetTransparent(true);
        control->SetPicture(picture);
    }
    QCOMPARE(floating.geometry(), QRect(floatingAt, image.size()));
    QCOMPARE(Grabbed(cells.window), Grabbed(reference));
}

// The backdrop takes the presses between the cells: the button's moves and release
// then raise nothing either, even over a cell, and a press on a cell still does.
void PictureGridTest::pressesOnNoCellOverABackdropRaiseNothing()
{
    FloatingOverFirst board;
    TwoCells &cells = board.cells;
    QVERIFY(cells.Show());
    QTest::mousePress(cells.Handle(), Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mousePress(cells.Handle(), Qt::RightButton, {}, QPoint(70, 25));
    QTest::mouseMove(cells.Handle(), QPoint(72, 25));
    QTest::mouseRelease(cells.Handle(), Qt::RightButton, {}, QPoint(72, 25));
    QTest::mouseRelease(cells.Handle(), Qt::LeftButton, {}, QPoint(72, 25));
    QCOMPARE(cells.log, QStringList());
    QTest::mouseClick(cells.Handle(), Qt::LeftButton, {}, QPoint(70, 25));
    QCOMPARE(cells.log,
             (QStringList {QStringLiteral("second down 1 10,15"),
                           QStringLiteral("second up 1 10,15")}));
}

// Each move of the floating picture within the grid repaints, in one paint of the
// grid, the pixels it left and those it entered, and nothing else: no control
// beneath, and not the floating picture's own control.
// The floating picture raises nothing of its own: a press on it reaches the cell
// beneath, which then receives that button's events, as a press beside it would.
void PictureGridTest::aPressOnTheFloatingPictureIsOneOnTheCellBeneath()
{
    FloatingOverFirst board;
    TwoCells &cells = board.cells;
    QVERIFY(cells.Show());
    QTest::mousePress(cells.Handle(), Qt::LeftButton, {}, QPoint(20, 25));
    QTest::mouseRelease(cells.Handle(), Qt::LeftButton, {}, QPoint(72, 25));
    QCOMPARE(cells.log,
             (QStringList {QStringLiteral("first down 1 10,15"), QStringLiteral("first move 62,15"),
                           QStringLiteral("first up 1 62,15")}));
}

void PictureGridTest::movingTheFloatingPictureRepaintsWhereItWasAndIsOnce()
{
    FloatingOverFirst board;
    TwoCells &cells = board.cells;
    toolkit::FloatingPicture &floating = board.floating;
    floating.SetPicture(toolkit::Picture::FromImages(StripedImage()));
    QVERIFY(cells.Show());
    QCoreApplication::processEvents();
    PaintRecorder grid(&cells.grid);
    PaintRecorder window(&cells.window);
    PaintRecorder own(cells.window.findChild<QWidget *>(QStringLiteral("floating")));
    EventCounter paints(&cells.grid, QEvent::Paint);
    for (QPoint at : {QPoint(20, 12), QPoint(60, 10)}) {
        const QRect before = floating.geometry();
        grid.painted = QRegion();
        paints.count = 0;
        floating.move(at);
        QCoreApplication::processEvents();
        QCOMPARE(grid.painted,
                 (QRegion(before) + QRegion(floating.geometry())).translated(-cells.grid.pos()));
        QCOMPARE(paints.count, 1);
    }
    QCOMPARE(window.painted, QRegion());
    QCOMPARE(own.painted, QRegion());
}

void PictureGridTest::pressCapturesMouseUntilRelease()
{
    TwoCells cells;
    CheckPressCapturesUntilRelease(cells.window, cells.log);
}

void PictureGridTest::doubleClickRaisesAPressForEachPress()
{
    TwoCells cells;
    CheckDoubleClickRaisesAPressForEachPress(cells.window, cells.log);
}

void PictureGridTest::cancelledCaptureReleasesAtOnce_data()
{
    AddCancellerRows();
}

void PictureGridTest::cancelledCaptureReleasesAtOnce()
{
    QFETCH(Canceller, canceller);
    TwoCells cells;
    // The grid as a whole is passed where the picture control's suite passes one control, since
    // the cells are not widgets of their own.
    CheckCancelledCapture(canceller, cells.window, cells.grid, cells.log);
}

void PictureGridTest::theFirstButtonsCellReceivesTheOthers_data()
{
    QTest::addColumn<QPoint>("leftAt");
    QTest::addColumn<QStringList>("raised");
    // In window coordinates. Measured from the first cell at (10,10) the same point is 60,15,
    // which is how the second row expects it.
    const QPoint onSecond(70, 25);
    QTest::newRow("a left press on the same cell captures")
            << kOnFirst
            << QStringList {QStringLiteral("first down 2 10,15"),
                            QStringLiteral("first down 1 10,15"),
                            QStringLiteral("first up 1 10,15"), QStringLiteral("first up 2 10,15")};
    // The left button leaves no entry in either cell, yet the pointer's move and the right
    // button's release still go to the first cell, even though the pointer is over the second.
    QTest::newRow("a left press on another cell is left out")
            << onSecond
            << QStringList {QStringLiteral("first down 2 10,15"),
                            QStringLiteral("first move 60,15"), QStringLiteral("first up 2 60,15")};
}

// The right button pressed first on a cell makes that cell receive the left
// button's events too; a left press elsewhere lifts nothing there.
void PictureGridTest::theFirstButtonsCellReceivesTheOthers()
{
    QFETCH(QPoint, leftAt);
    QFETCH(QStringList, raised);
    TwoCells cells;
    QVERIFY(cells.Show());
    // The number in a log entry is Qt's button value, 1 for left and 2 for right. The right button
    // goes up last, so the first cell keeps the mouse throughout.
    QTest::mousePress(cells.Handle(), Qt::RightButton, {}, kOnFirst);
    QTest::mousePress(cells.Handle(), Qt::LeftButton, {}, leftAt);
    QTest::mouseRelease(cells.Handle(), Qt::LeftButton, {}, leftAt);
    QTest::mouseRelease(cells.Handle(), Qt::RightButton, {}, leftAt);
    QCOMPARE(cells.log, raised);

    cells.log.clear();
    // With all buttons up the second cell must get its own press, so nothing of the earlier
    // capture may remain.
    QTest::mouseClick(cells.Handle(), Qt::LeftButton, {}, QPoint(70, 25));
    QCOMPARE(cells.log,
             (QStringList {QStringLiteral("second down 1 10,15"),
                           QStringLiteral("second up 1 10,15")}));
}

// A modal window ends Qt's grab of a button held down; a left press made before
// that button is up would never see its release, so it captures nothing, and the
// next press after all buttons are up captures again.
void PictureGridTest::aPressThatNoGrabCarriesCapturesNothing()
{
    TwoCells cells;
    QVERIFY(cells.Show());
    QTest::mousePress(cells.Handle(), Qt::MiddleButton, {}, kOnFirst);
    QDialog dialog;
    // Set before exec, which blocks: the timer fires in the dialog's own event loop and closes it,
    // or the test would hang.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
    QTest::mousePress(cells.Handle(), Qt::LeftButton, {}, QPoint(70, 25));
    QTest::mouseRelease(cells.Handle(), Qt::LeftButton, {}, QPoint(70, 25));
    QTest::mouseRelease(cells.Handle(), Qt::MiddleButton, {}, QPoint(70, 25));
    // With spaces on both sides, " 1 " matches the button field of a left press or release and not
    // a coordinate. Entries of the middle button are allowed.
    QVERIFY2(!cells.log.join(QLatin1Char(';')).contains(QLatin1String(" 1 ")),
             qPrintable(cells.log.join(QLatin1Char(';'))));
    cells.log.clear();
    QTest::mouseClick(cells.Handle(), Qt::LeftButton, {}, kOnFirst);
    QCOMPARE(cells.log,
             (QStringList {QStringLiteral("first down 1 10,15"),
                           QStringLiteral("first up 1 10,15")}));
}

void PictureGridTest::theGridReadsAsATableOfItsCells()
{
    TwoCells cells;
    cells.first->SetAccessibleName(QStringLiteral("one"));
    cells.second->SetAccessibleName(QStringLiteral("two"));
    QVERIFY(cells.Show());
    // QAccessible owns the interface and hands it out again for the same object, so the test does
    // not delete it.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&cells.grid);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->childCount(), 2);
    QCOMPARE(table->tableInterface()->rowCount(), 1);
    QCOMPARE(table->tableInterface()->columnCount(), 2);
    for (const toolkit::PictureCell *shown : {cells.first, cells.second}) {
        QAccessibleInterface *cell = table->tableInterface()->cellAt(0, shown->Index());
        // The table and the child list must give the same interface object for a cell, not two
        // equal ones; the pointers are compared.
        QCOMPARE(cell, table->child(shown->Index()));
        QCOMPARE(table->indexOfChild(cell), shown->Index());
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), shown->AccessibleName());
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 0);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), shown->Index());
        QCOMPARE(cell->tableCellInterface()->table(), table);
        QCOMPARE(cell->parent(), table);
        QVERIFY(cell->state().focusable);
        // Screen readers work in screen coordinates. The cell's place is relative to the window,
        // so the window maps it and not the grid, which would add its offset of 5 a second time.
        const QRect onScreen(cells.window.mapToGlobal(shown->Geometry().topLeft()), QSize(30, 30));
        QCOMPARE(cell->rect(), onScreen);
        QCOMPARE(table->childAt(onScreen.center().x(), onScreen.center().y()), cell);
    }
    // The name is changed after the interface was created and has to be read afresh, not from a
    // stored copy.
    cells.second->SetAccessibleName(QStringLiteral("two again"));
    QCOMPARE(table->child(1)->text(QAccessible::Name), QStringLiteral("two again"));
}

// The grid holds the keyboard focus; its focused cell, not the grid, reads as focused.
void PictureGridTest::theFocusedCellReadsAsFocused()
{
    TwoCells cells;
    QVERIFY(cells.Show());
    // QApplication::focusWidget reports a widget only in the active window, so the window is
    // activated before the focus is checked.
    QApplication::setActiveWindow(&cells.window);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&cells.grid);
    QCOMPARE(table->focusChild(), nullptr);
    // The second cell comes first and the focus then moves back, which also shows that the cell
    // left behind stops reading as focused.
    for (toolkit::PictureCell *focused : {cells.second, cells.first}) {
        cells.grid.FocusCell(*focused);
        QCOMPARE(QApplication::focusWidget(), &cells.grid);
        QCOMPARE(cells.grid.FocusedCell(), focused);
        QCOMPARE(table->focusChild(), table->child(focused->Index()));
        QVERIFY(table->child(focused->Index())->state().focused);
        // With two cells, 1 - index is the other one: 0 for the second cell and 1 for the first.
        QVERIFY(!table->child(1 - focused->Index())->state().focused);
        QVERIFY(!table->state().focused);
    }
}

QTEST_MAIN(PictureGridTest)
#include "tst_toolkit_picture_grid.moc"
