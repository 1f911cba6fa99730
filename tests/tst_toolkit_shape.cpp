// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessibility.h"
#include "toolkit/live_text_accessible.h"
#include "toolkit/shape.h"
#include "toolkit_fixture.h"

#include <QAccessible>
#include <QPainter>
#include <QTest>

// Shapes drawn by their layer: what they draw, over what, and what a change of
// one repaints.

namespace {

const QRgb kWindow = qRgb(10, 20, 30);
const QRgb kFill = qRgb(128, 128, 128);
const QRgb kBackdropColour = qRgb(0, 200, 0);

// A window of the window colour with a layer at (10, 0) holding two overlapping
// 9x9 circles, the second 8 pixels below the first.
struct Scene
{
    Scene()
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, kWindow);
        window.setPalette(palette);
        window.resize(30, 30);
        first = layer->AddShape(QStringLiteral("first"), QRect(10, 0, 9, 9), kFill, Qt::black);
        second = layer->AddShape(QStringLiteral("second"), QRect(10, 8, 9, 9), kFill, Qt::black);
    }
    QImage Shot() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget window;
    toolkit::ShapeLayer *layer =
            new toolkit::ShapeLayer(&window, QStringLiteral("layer"), QRect(10, 0, 9, 17));
    toolkit::Shape *first = nullptr;
    toolkit::Shape *second = nullptr;
};

} // namespace

class ShapeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shapesKeepTheirNamesAndPlaces();
    void visibleShapesDrawOutlinedCircles();
    void aHiddenShapeShowsTheBackdropAndTheWindow();
    void aHiddenShapeShowsANewBackdropAndWindowColour();
    void aMaskLimitsDrawing();
    void shapesMatchCirclesDrawnInPlace();
    void aChangeRepaintsTheShapeAlone();
    void aLayerReadsAsItsLiveTextInItsPlace();
};

void ShapeTest::initTestCase()
{
    QAccessible::installFactory(toolkit::ToolkitAccessible);
}

void ShapeTest::shapesKeepTheirNamesAndPlaces()
{
    Scene scene;
    QCOMPARE(scene.first->Name(), QStringLiteral("first"));
    QCOMPARE(scene.second->Geometry(), QRect(10, 8, 9, 9));
    QVERIFY(scene.first->Visible());
    scene.first->SetVisible(false);
    QVERIFY(!scene.first->Visible());
}

void ShapeTest::visibleShapesDrawOutlinedCircles()
{
    Scene scene;
    const QImage shot = scene.Shot();
    QCOMPARE(shot.pixel(14, 4), kFill);
    QCOMPARE(shot.pixel(10, 4), qRgb(0, 0, 0));
    QCOMPARE(shot.pixel(10, 0), kWindow); // outside the circle, inside the layer
    // The second circle lies above the first: its outline crosses the first's middle.
    QCOMPARE(shot.pixel(14, 8), qRgb(0, 0, 0));
    QCOMPARE(shot.pixel(14, 12), kFill);
}

void ShapeTest::aHiddenShapeShowsTheBackdropAndTheWindow()
{
    Scene scene;
    QImage backdrop(11, 30, QImage::Format_RGB32);
    backdrop.fill(kBackdropColour);
    scene.layer->SetBackdrop(toolkit::Picture::FromImages(backdrop), QPoint(0, 0));
    scene.first->SetVisible(false);
    const QImage shot = scene.Shot();
    QCOMPARE(shot.pixel(10, 4), kBackdropColour); // the picture's last column
    QCOMPARE(shot.pixel(11, 4), kWindow);         // beyond it, the window
    QCOMPARE(shot.pixel(14, 12), kFill);          // the second still drawn
}

// The background beneath the shapes is drawn once and kept: a new backdrop or a
// new window colour, given after the layer has been painted, must still show.
void ShapeTest::aHiddenShapeShowsANewBackdropAndWindowColour()
{
    Scene scene;
    scene.first->SetVisible(false);
    QCOMPARE(scene.Shot().pixel(11, 4), kWindow);
    QImage backdrop(11, 30, QImage::Format_RGB32);
    backdrop.fill(kBackdropColour);
    scene.layer->SetBackdrop(toolkit::Picture::FromImages(backdrop), QPoint(0, 0));
    QCOMPARE(scene.Shot().pixel(10, 4), kBackdropColour);
    const QRgb newWindow = qRgb(200, 100, 50);
    QPalette palette = scene.window.palette();
    palette.setColor(QPalette::Window, newWindow);
    scene.window.setPalette(palette);
    const QImage shot = scene.Shot();
    QCOMPARE(shot.pixel(11, 4), newWindow);
    QCOMPARE(shot.pixel(10, 4), kBackdropColour);
}

void ShapeTest::aMaskLimitsDrawing()
{
    Scene scene;
    scene.second->SetVisible(false);
    scene.first->SetMask(QRegion(0, 0, 9, 8));
    QCOMPARE(scene.Shot().pixel(14, 8), kWindow); // the first's bottom row, masked off
    scene.first->ClearMask();
    QCOMPARE(scene.Shot().pixel(14, 8), qRgb(0, 0, 0));
}

// Each shape, first drawn or repainted, looks as a circle drawn in place through
// its mask, the later above the earlier.
void ShapeTest::shapesMatchCirclesDrawnInPlace()
{
    Scene scene;
    scene.first->SetMask(QRegion(0, 0, 9, 8));
    QImage expected(30, 30, QImage::Format_RGB32);
    expected.fill(kWindow);
    {
        QPainter painter(&expected);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(kFill));
        painter.setClipRect(QRect(10, 0, 9, 8));
        painter.drawEllipse(QRect(10, 0, 8, 8));
        painter.setClipping(false);
        painter.drawEllipse(QRect(10, 8, 8, 8));
    }
    QCOMPARE(scene.Shot(), expected);
    scene.second->SetVisible(false);
    scene.second->SetVisible(true);
    QCOMPARE(scene.Shot(), expected);
}

void ShapeTest::aChangeRepaintsTheShapeAlone()
{
    Scene scene;
    scene.first->SetMask(QRegion(0, 0, 9, 8));
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    QCoreApplication::processEvents();
    PaintRecorder recorder(scene.layer);
    scene.first->SetVisible(false);
    scene.first->SetVisible(false);
    QCoreApplication::processEvents();
    QCOMPARE(recorder.painted, QRegion(0, 0, 9, 8));
    recorder.painted = QRegion();
    scene.second->SetVisible(false);
    QCoreApplication::processEvents();
    QCOMPARE(recorder.painted, QRegion(0, 8, 9, 9));
}

// A screen reader reads the layer's text as it is when asked, word by word, at
// the layer's place on the screen, and no name, which it would keep unchanged.
void ShapeTest::aLayerReadsAsItsLiveTextInItsPlace()
{
    Scene scene;
    int seconds = 18;
    scene.layer->LiveText = [&seconds] { return QStringLiteral("left: %1").arg(seconds); };
    scene.window.show();
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(scene.layer);
    QVERIFY(reader);
    QAccessibleTextInterface *text = reader->textInterface();
    QVERIFY(text);
    QCOMPARE(reader->role(), QAccessible::StaticText);
    QCOMPARE(text->text(0, -1), QStringLiteral("left: 18"));
    seconds = 7;
    QCOMPARE(text->text(0, -1), QStringLiteral("left: 7"));
    QCOMPARE(text->characterCount(), 7);
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(-1, QAccessible::WordBoundary, &start, &end), QStringLiteral("7"));
    QCOMPARE(std::make_pair(start, end), std::make_pair(6, 7));
    // A name a screen reader keeps would go stale.
    QCOMPARE(reader->text(QAccessible::Name),
             toolkit::ScreenReadersKeepNames() ? QString() : QStringLiteral("left: 7"));
    QVERIFY(!reader->rect().isEmpty());
    QCOMPARE(text->characterRect(6), reader->rect());
    QCOMPARE(text->characterRect(7), QRect());
    QCOMPARE(text->offsetAtPoint(reader->rect().center()), 0);
}

QTEST_MAIN(ShapeTest)
#include "tst_toolkit_shape.moc"
