// SPDX-License-Identifier: GPL-3.0-or-later
// The board window on a dense screen, at the scale QT_SCALE_FACTOR gives (2
// unless set; the suite also runs at 1.5): its layout keeps its logical sizes,
// and its pictures are drawn from their twice-size images, pixel for pixel at
// scale 2 and smoothly scaled at fractional scales, never scaled up from the 1x
// ones, so that every grid line comes out equally strong.

#include "board/Unit2.h"
#include "board/geometry.h"
#include "board_fixture.h"
#include "window_fixture.h"

#include <QImage>
#include <QtTest>

#include "keyed_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr QSize kClientSize(289, 317);
constexpr int kBoardEnd = 280;
// The countdown dots cover the board's last grid column, x = 280.
constexpr QRect kUncoveredBoard(0, 0, 280, 281);
constexpr int kBallColumn = 3;
constexpr int kBallRow = 5;
constexpr ColourCode kBallCode = 2;

constexpr QRgb kTeal = qRgb(0, 102, 102);
constexpr int kGridRed = 153; // the grid's red; the teal beside it has none
constexpr QRgb kWhite = qRgb(255, 255, 255);

QImage Asset(const QString &name)
{
    return QImage(QStringLiteral(":/assets/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
}

// How much of source pixel s the output pixel o covers, for an output pixel
// as wide as 1 / factor source pixels.
double Coverage(int o, int s, double factor)
{
    const double begin = std::max(o / factor, double(s));
    const double end = std::min((o + 1) / factor, double(s + 1));
    return std::max(0.0, end - begin) * factor;
}

// The region of the image scaled by factor, each output pixel the average of
// the source area it covers.
QImage AreaScaled(const QImage &image, double factor, const QRect &region)
{
    QImage scaled(region.size(), QImage::Format_RGB32);
    for (int oy = region.top(); oy <= region.bottom(); ++oy) {
        for (int ox = region.left(); ox <= region.right(); ++ox) {
            double r = 0, g = 0, b = 0;
            for (int sy = int(oy / factor); sy <= int((oy + 1) / factor) && sy < image.height();
                 ++sy) {
                for (int sx = int(ox / factor); sx <= int((ox + 1) / factor) && sx < image.width();
                     ++sx) {
                    const double w = Coverage(ox, sx, factor) * Coverage(oy, sy, factor);
                    const QRgb p = image.pixel(sx, sy);
                    r += w * qRed(p);
                    g += w * qGreen(p);
                    b += w * qBlue(p);
                }
            }
            scaled.setPixel(ox - region.left(), oy - region.top(),
                            qRgb(qRound(r), qRound(g), qRound(b)));
        }
    }
    return scaled;
}

// The largest difference of one colour channel between the two images.
int MaxDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The first device pixel where the two images differ, as text, or empty when equal.
QString FirstDifference(const QImage &actual, const QImage &expected)
{
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("(%1, %2): %3 instead of %4")
                        .arg(x)
                        .arg(y)
                        .arg(actual.pixel(x, y), 8, 16)
                        .arg(expected.pixel(x, y), 8, 16);
            }
        }
    }
    return QString();
}

} // namespace

class HighDensityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowRunsAtTheScreensDensity();
    void layoutKeepsItsLogicalGeometry();
    void boardIsDrawnFromTheTwiceSizePictures();
    void boardIsTheTwiceSizePictureSmoothlyScaled();
    void gridLinesAreEquallyStrong();
    void ballCellShowsTealCornersAndNoWhite();

private:
    bool IntegerScale() const { return scale_ == std::floor(scale_); }
    QRect DeviceRect(const QRect &logical) const;
    QImage GrabbedRegion(const QRect &logical) const;
    double GridInk(int device, int across, Qt::Orientation line) const;

    const qreal scale_ = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    std::unique_ptr<BoardWindow> board_;
    TForm2 *form_ = nullptr;
    QImage grab_;
    QPixmap grabbedPixmap_;
};

// An empty board but for one ball, with the countdown stopped so no batch arrives.
void HighDensityTest::initTestCase()
{
    board_ = std::make_unique<BoardWindow>();
    form_ = &board_->form;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    form_->T->SetEnabled(false);
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x)
            form_->SetCell(x, y, kEmpty);
    }
    form_->SetCell(kBallColumn, kBallRow, kBallCode);
    grabbedPixmap_ = form_->grab();
    grab_ = grabbedPixmap_.toImage().convertToFormat(QImage::Format_RGB32);
}

void HighDensityTest::windowRunsAtTheScreensDensity()
{
    QCOMPARE(form_->devicePixelRatioF(), scale_);
    QCOMPARE(grabbedPixmap_.devicePixelRatio(), scale_);
    QCOMPARE(grabbedPixmap_.size(), kClientSize * scale_);
}

void HighDensityTest::layoutKeepsItsLogicalGeometry()
{
    QCOMPARE(form_->size(), kClientSize);
    QCOMPARE(form_->Image1->geometry(), QRect(0, 0, 281, 281));
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x)
            QCOMPARE(form_->a[RowMajorImageNumber(x, y)]->Geometry(),
                     QRect(CellOrigin(x, y), QSize(kCellSide, kCellSide)));
    }
}

// The grab equals the twice-size board with the twice-size ball keyed over it,
// which differs from the 1x pictures scaled up wherever the drawings differ.
void HighDensityTest::boardIsDrawnFromTheTwiceSizePictures()
{
    if (!IntegerScale())
        QSKIP("pixel for pixel only at an integer scale");
    const QImage ball = Asset(QStringLiteral("ball%1@2x").arg(kBallCode));
    const QImage scaledUp = Asset(QStringLiteral("ball%1").arg(kBallCode)).scaled(ball.size());
    QVERIFY2(!FirstDifference(scaledUp, ball).isEmpty(), "the 2x ball is the 1x one scaled up");

    QImage expected = Asset(QStringLiteral("board@2x")).copy(DeviceRect(kUncoveredBoard));
    DrawKeyed(expected, CellOrigin(kBallColumn, kBallRow) * scale_, ball);
    const QString difference = FirstDifference(GrabbedRegion(kUncoveredBoard), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The rows above the ball's cell: the board alone, scaled from its 2x drawing,
// which the 1x drawing scaled up does not match.
void HighDensityTest::boardIsTheTwiceSizePictureSmoothlyScaled()
{
    const QRect boardAlone(0, 0, kBoardEnd, CellOrigin(0, kBallRow).y() - 1);
    const QRect region = DeviceRect(boardAlone);
    const QImage fromDense = AreaScaled(Asset(QStringLiteral("board@2x")), scale_ / 2, region);
    const QImage fromNormal = AreaScaled(Asset(QStringLiteral("board")), scale_, region);
    const QImage grabbed = GrabbedRegion(boardAlone);
    QVERIFY(MaxDifference(fromNormal, fromDense) > 16);
    QCOMPARE_LE(MaxDifference(grabbed, fromDense), 2);
}

// Across each grid line, through the teal corners of the squares beside it, the
// grid colour adds up to one logical pixel's worth, whether the line falls on
// whole device pixels or not. A picture scaled up pixel by pixel makes some
// lines one device pixel wide and others two.
void HighDensityTest::gridLinesAreEquallyStrong()
{
    for (const Qt::Orientation line : {Qt::Vertical, Qt::Horizontal}) {
        for (int k = 0; k < kBoardSide; ++k) {
            for (int square = 0; square < kBoardSide; ++square) {
                // The third pixel row (or column) of a square: 7 teal pixels at each end.
                const int across = int((kCellPitch * square + 3.5) * scale_);
                const double ink = GridInk(int(kCellPitch * k * scale_), across, line);
                QVERIFY2(std::abs(ink - scale_) < 0.1,
                         qPrintable(QStringLiteral("grid line %1 %2, square %3: %4 device pixels")
                                            .arg(line == Qt::Vertical ? "x" : "y")
                                            .arg(kCellPitch * k)
                                            .arg(square)
                                            .arg(ink)));
            }
        }
    }
}

void HighDensityTest::ballCellShowsTealCornersAndNoWhite()
{
    const QImage cell =
            GrabbedRegion(QRect(CellOrigin(kBallColumn, kBallRow), QSize(kCellSide, kCellSide)));
    const int last = cell.width() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QCOMPARE(cell.pixel(corner), kTeal);
    for (int y = 0; y <= last; ++y) {
        for (int x = 0; x <= last; ++x)
            QVERIFY2(cell.pixel(x, y) != kWhite,
                     qPrintable(QStringLiteral("white at %1, %2").arg(x).arg(y)));
    }
}

// The device pixels that lie wholly inside a logical rectangle.
QRect HighDensityTest::DeviceRect(const QRect &logical) const
{
    const QPoint topLeft(int(std::ceil(logical.x() * scale_)), int(std::ceil(logical.y() * scale_)));
    const QPoint end(int((logical.x() + logical.width()) * scale_),
                     int((logical.y() + logical.height()) * scale_));
    return QRect(topLeft, end - QPoint(1, 1));
}

QImage HighDensityTest::GrabbedRegion(const QRect &logical) const
{
    return grab_.copy(DeviceRect(logical));
}

// The grid colour, in device pixels, summed over a few pixels either side of the
// device position where a grid line begins, along the device row (for a vertical
// line) or column across.
double HighDensityTest::GridInk(int device, int across, Qt::Orientation line) const
{
    double ink = 0;
    for (int d = std::max(0, device - 3); d <= device + 4; ++d) {
        const QPoint pixel = line == Qt::Vertical ? QPoint(d, across) : QPoint(across, d);
        ink += qRed(grab_.pixel(pixel)) / double(kGridRed);
    }
    return ink;
}

int main(int argc, char *argv[])
{
    // Before the application exists: the scale factor is read when it starts.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    return RunSuite<HighDensityTest>(argc, argv);
}

#include "tst_high_density.moc"
