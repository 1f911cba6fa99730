// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/picture.h"
#include "toolkit_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

// The picture control: keyed pictures at every pixel ratio, and the mouse capture.

namespace {

// The key colour of KeyedImage. The tests compare pixels with it exactly, so the near-white pixel
// at (2,2) counts as an ordinary one.
const QRgb kWhite = qRgb(255, 255, 255);

// Magenta occurs nowhere in KeyedImage, so a pixel of this colour in a grab is the parent showing
// through and not part of the picture.
const QRgb kParentColour = qRgb(255, 0, 255);

// A 4x4 image keyed on its white bottom-left pixel, white also at (1,1) and (3,0),
// and one pixel a shade off white, which is no key.
QImage KeyedImage()
{
    // RGB32 carries no alpha, so any transparency a test sees has to come from the keying.
    QImage image(4, 4, QImage::Format_RGB32);
    // Each pixel starts with a colour of its own, from (0,0,100) to (120,180,100), so a shifted or
    // mirrored picture fails an exact comparison.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(40 * x, 60 * y, 100));
    }
    image.setPixel(0, 3, kWhite);
    image.setPixel(1, 1, kWhite);
    image.setPixel(3, 0, kWhite);
    image.setPixel(2, 2, qRgb(255, 255, 254));
    return image;
}

void PaintBackground(QWidget &widget, QRgb colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // With this set, Qt fills the widget with its Window colour before the paint event; the tests
    // rely on that fill behind the control.
    widget.setAutoFillBackground(true);
}

} // namespace

// The drawing tests compare grabs or pixmaps with images worked out pixel by pixel. The three
// mouse tests hand a fresh TwoControls to checks from the shared fixture, the same checks the
// picture grid's suite runs on its cells.
class PictureTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pictureKeyedOnBottomLeftColour_data();
    void pictureKeyedOnBottomLeftColour();
    void pictureTakesItsSizeAndEmptyDrawsNothing();
    void pictureSharedByTwoControls();
    void pictureFitsPixelRatio_data();
    void pictureFitsPixelRatio();
    void pictureScalesTheDenseDrawingToFractionalRatios_data();
    void pictureScalesTheDenseDrawingToFractionalRatios();
    void pressCapturesMouseUntilRelease();
    void doubleClickRaisesAPressForEachPress();
    void cancelledCaptureReleasesAtOnce_data();
    void cancelledCaptureReleasesAtOnce();
};

void PictureTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kugelix"));
}

void PictureTest::pictureKeyedOnBottomLeftColour_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("transparent") << true;
    QTest::newRow("opaque") << false;
}

void PictureTest::pictureKeyedOnBottomLeftColour()
{
    QFETCH(bool, transparent);
    const QImage image = KeyedImage();
    QWidget parent;
    parent.resize(10, 10);
    PaintBackground(parent, kParentColour);
    // The control starts at 1x1, yet all 4x4 pixels are expected below, so SetPicture has to grow
    // it to the picture's size.
    toolkit::PictureControl control(&parent, QStringLiteral("picture"), QRect(3, 2, 1, 1));
    control.SetTransparent(transparent);
    control.SetPicture(toolkit::Picture::FromImages(image));

    QImage expected = Filled(parent.size(), kParentColour);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb own = image.pixel(x, y);
            // In the transparent row the white pixels keep the parent's colour: (0,3), (1,1) and
            // (3,0) of the image land on (3,5), (4,3) and (6,2) of the parent. The opaque row
            // expects them in white.
            if (!transparent || own != kWhite)
                expected.setPixel(3 + x, 2 + y, own);
        }
    }
    // The whole parent is compared, so paint that strays outside the picture's 4x4 pixels fails as
    // well.
    QCOMPARE(Grabbed(parent), expected);
}

void PictureTest::pictureTakesItsSizeAndEmptyDrawsNothing()
{
    QVERIFY(toolkit::Picture::FromFiles(QStringLiteral("/nonexistent/picture.png"), QString())
                    .IsEmpty());
    QWidget parent;
    parent.resize(20, 20);
    PaintBackground(parent, kParentColour);
    // The 9x7 size differs from the picture's 4x4 on purpose of the size checks below; until a
    // picture is set, the control must leave the background untouched.
    toolkit::PictureControl control(&parent, QStringLiteral("picture"), QRect(2, 2, 9, 7));
    const QImage background = Filled(parent.size(), kParentColour);
    QCOMPARE(Grabbed(parent), background);

    control.SetPicture(toolkit::Picture::FromImages(KeyedImage()));
    QCOMPARE(control.size(), QSize(4, 4));
    QVERIFY(Grabbed(parent) != background);

    control.SetPicture(toolkit::Picture());
    QVERIFY(control.ShownPicture().IsEmpty());
    // An empty picture has no size to pass on: the control stays at 4x4 and does not return to
    // 9x7.
    QCOMPARE(control.size(), QSize(4, 4));
    QCOMPARE(Grabbed(parent), background);
}

void PictureTest::pictureSharedByTwoControls()
{
    QWidget parent;
    parent.resize(20, 20);
    toolkit::PictureControl first(&parent, QStringLiteral("first"), QRect(0, 0, 4, 4));
    toolkit::PictureControl second(&parent, QStringLiteral("second"), QRect(8, 0, 4, 4));
    toolkit::Picture picture = toolkit::Picture::FromImages(KeyedImage());
    const toolkit::Picture copy = picture;
    first.SetPicture(picture);
    second.SetPicture(copy);
    QVERIFY(first.ShownPicture() == second.ShownPicture());

    // Emptying the first control and the variable must not reach the picture the second control
    // shows.
    first.SetPicture(toolkit::Picture());
    picture = toolkit::Picture();
    QVERIFY(!second.ShownPicture().IsEmpty());
    // SetTransparent was not called, so the control draws opaquely and its white key pixels appear
    // as they are.
    QCOMPARE(Grabbed(second), KeyedImage());
}

void PictureTest::pictureFitsPixelRatio_data()
{
    QTest::addColumn<bool>("fromFiles");
    QTest::addColumn<bool>("dense");
    QTest::addColumn<qreal>("ratio");
    // The expected size in device pixels. The size in logical pixels is 4x4 in every row, so the
    // test function holds it as a constant.
    QTest::addColumn<QSize>("pixels");
    for (const bool fromFiles : {false, true}) {
        const char *source = fromFiles ? "files" : "images";
        QTest::addRow("%s, normal screen", source) << fromFiles << true << qreal(1) << QSize(4, 4);
        QTest::addRow("%s, dense screen", source) << fromFiles << true << qreal(2) << QSize(8, 8);
        // Without a twice-size image the 4x4 pixmap is handed out unscaled even at ratio 2.
        QTest::addRow("%s, dense screen, no dense image", source)
                << fromFiles << false << qreal(2) << QSize(4, 4);
    }
}

// A twice-size image serves dense screens, at the picture's own size and keyed on
// its own bottom-left pixel.
void PictureTest::pictureFitsPixelRatio()
{
    QFETCH(bool, fromFiles);
    QFETCH(bool, dense);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QImage image2x(8, 8, QImage::Format_RGB32);
    image2x.fill(qRgb(10, 20, 30));
    // This image is keyed on black and the normal one on white, so keying the dense image with the
    // normal image's colour would leave (0,7) and (5,1) opaque.
    image2x.setPixel(0, 7, qRgb(0, 0, 0));
    image2x.setPixel(5, 1, qRgb(0, 0, 0));
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    const QString path2x = folder.filePath("picture@2x.png");
    // In the rows without a dense image nothing is saved at path2x, so FromFiles is given the name
    // of a file that does not exist. PNG is lossless, which keeps the key colours exact.
    QVERIFY(KeyedImage().save(path) && (!dense || image2x.save(path2x)));
    const auto picture = fromFiles
            ? toolkit::Picture::FromFiles(path, path2x)
            : toolkit::Picture::FromImages(KeyedImage(), dense ? image2x : QImage());
    QCOMPARE(picture.Size(), QSize(4, 4));
    for (bool transparent : {false, true}) {
        const QPixmap &pixmap = picture.Pixmap(ratio, transparent);
        QCOMPARE(pixmap.size(), pixels);
        // Eight device pixels at ratio 2 make four logical ones, so the pixmap has to carry the
        // right device pixel ratio as well as the right size.
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(4, 4));
    }
    const QImage keyed = picture.Pixmap(ratio, true).toImage();
    const QImage source = pixels.width() == 8 ? image2x : KeyedImage();
    for (int y = 0; y < keyed.height(); ++y) {
        for (int x = 0; x < keyed.width(); ++x) {
            const bool key = source.pixel(x, y) == source.pixel(0, source.height() - 1);
            // At ratios 1 and 2 no pixels are blended, so alpha is either 0 or 255.
            QCOMPARE(qAlpha(keyed.pixel(x, y)), key ? 0 : 255);
        }
    }
}

void PictureTest::pictureScalesTheDenseDrawingToFractionalRatios_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    // The sizes are the picture's 4 logical pixels times the ratio, 4 * 1.25 = 5 for example.
    QTest::newRow("1.25") << qreal(1.25) << QSize(5, 5);
    QTest::newRow("1.5") << qreal(1.5) << QSize(6, 6);
    QTest::newRow("1.75") << qreal(1.75) << QSize(7, 7);
}

// Between ratios 1 and 2 the twice-size drawing is scaled down smoothly: a dark
// column of it comes out in shades, not as whole pixels, and the keyed corner
// blends into transparency without a fringe of the key colour.
void PictureTest::pictureScalesTheDenseDrawingToFractionalRatios()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    constexpr QRgb kBlue = qRgb(0, 0, 200);
    QImage image2x(8, 8, QImage::Format_RGB32);
    image2x.fill(kBlue);
    // Black column 4 of 8 does not line up with the target pixels. At ratio 1.25 each target pixel
    // spans 1.6 source pixels, so the column is split between target columns 2 (3.2 to 4.8) and 3
    // (4.8 to 6.4).
    for (int y = 0; y < 8; ++y)
        image2x.setPixel(4, y, qRgb(0, 0, 0));
    image2x.setPixel(0, 7, kWhite);
    const auto picture = toolkit::Picture::FromImages(KeyedImage(), image2x);

    const QPixmap &opaque = picture.Pixmap(ratio, false);
    QCOMPARE(opaque.size(), pixels);
    QCOMPARE(opaque.devicePixelRatio(), ratio);
    const QImage shown = opaque.toImage().convertToFormat(QImage::Format_RGB32);
    // KeyedImage has (0,0,100) here, so this blue shows that the twice-size drawing was used.
    QCOMPARE(shown.pixel(0, 0), kBlue);
    bool shaded = false;
    for (int x = 0; x < shown.width(); ++x) {
        const int blue = qBlue(shown.pixel(x, 0));
        // The top row of the dense drawing has no red, while KeyedImage has red from its second
        // column on; red here would come from the wrong image.
        QCOMPARE(qRed(shown.pixel(x, 0)), 0);
        // Picking the nearest pixel would give only 0 or 200; a value between them needs blending.
        shaded |= blue > 0 && blue < 200;
    }
    QVERIFY2(shaded, "the dark column is drawn in whole pixels");

    // ARGB32 is not premultiplied, so the red read below is the colour itself and not the colour
    // weakened by its alpha.
    const QImage keyed =
            picture.Pixmap(ratio, true).toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb corner = keyed.pixel(0, keyed.height() - 1);
    QVERIFY(qAlpha(corner) < 255);
    // White is the only source of red in the drawing. At ratio 1.25 the corner pixel mixes the
    // keyed pixel with blue neighbours, and red above 0 would mean the key colour was mixed in
    // too.
    QCOMPARE(qRed(corner), 0);
    QCOMPARE(qAlpha(keyed.pixel(keyed.width() - 1, 0)), 255);
}

void PictureTest::pressCapturesMouseUntilRelease()
{
    TwoControls controls;
    CheckPressCapturesUntilRelease(controls.window, controls.log);
}

void PictureTest::doubleClickRaisesAPressForEachPress()
{
    TwoControls controls;
    CheckDoubleClickRaisesAPressForEachPress(controls.window, controls.log);
}

void PictureTest::cancelledCaptureReleasesAtOnce_data()
{
    AddCancellerRows();
}

void PictureTest::cancelledCaptureReleasesAtOnce()
{
    // QFETCH looks the column up by the variable's name, so this name has to match the column that
    // AddCancellerRows adds.
    QFETCH(Canceller, canceller);
    TwoControls controls;
    CheckCancelledCapture(canceller, controls.window, controls.first, controls.log);
}

QTEST_MAIN(PictureTest)

#include "tst_toolkit_picture.moc"
