// The board window on a screen of twice the pixel density (QT_SCALE_FACTOR=2):
// its layout keeps its logical sizes, and its pictures are drawn from their
// twice-size images pixel for pixel, not scaled up from the 1x ones.

#include "board/Unit2.h"
#include "board/geometry.h"
#include "board_fixture.h"
#include "window_fixture.h"

#include <QImage>
#include <QtTest>

#include "keyed_drawing.h"

#include <memory>

namespace {

constexpr int kScale = 2;
constexpr QSize kClientSize(289, 317);
// The countdown dots cover the board's last grid column, x = 280.
constexpr QRect kUncoveredBoard(0, 0, 280, 281);
constexpr int kBallColumn = 3;
constexpr int kBallRow = 5;
constexpr ColourCode kBallCode = 2;

constexpr QRgb kTeal = qRgb(0, 102, 102);
constexpr QRgb kWhite = qRgb(255, 255, 255);

QImage Asset(const QString &name)
{
    return QImage(QStringLiteral(":/assets/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
}

QRect DeviceRect(const QRect &logical)
{
    return QRect(logical.topLeft() * kScale, logical.size() * kScale);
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
    void windowRunsAtTwiceTheDensity();
    void layoutKeepsItsLogicalGeometry();
    void boardIsDrawnFromTheTwiceSizePictures();
    void ballCellShowsTealCornersAndNoWhite();

private:
    QImage GrabbedRegion(const QRect &logical) const;

    std::unique_ptr<BoardWindow> board_;
    TForm2 *form_ = nullptr;
    QPixmap grab_;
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
    grab_ = form_->grab();
}

void HighDensityTest::windowRunsAtTwiceTheDensity()
{
    QCOMPARE(form_->devicePixelRatioF(), qreal(kScale));
    QCOMPARE(grab_.devicePixelRatio(), qreal(kScale));
    QCOMPARE(grab_.size(), kClientSize * kScale);
}

void HighDensityTest::layoutKeepsItsLogicalGeometry()
{
    QCOMPARE(form_->size(), kClientSize);
    QCOMPARE(form_->Image1->geometry(), QRect(0, 0, 281, 281));
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x)
            QCOMPARE(form_->a[y * kBoardSide + x]->geometry(),
                     QRect(CellOrigin(x, y), QSize(kCellSide, kCellSide)));
    }
}

// The grab equals the twice-size board with the twice-size ball keyed over it,
// which differs from the 1x pictures scaled up wherever the drawings differ.
void HighDensityTest::boardIsDrawnFromTheTwiceSizePictures()
{
    const QImage ball = Asset(QStringLiteral("ball%1@2x").arg(kBallCode));
    const QImage scaledUp = Asset(QStringLiteral("ball%1").arg(kBallCode)).scaled(ball.size());
    QVERIFY2(!FirstDifference(scaledUp, ball).isEmpty(), "the 2x ball is the 1x one scaled up");

    QImage expected = Asset(QStringLiteral("board@2x")).copy(DeviceRect(kUncoveredBoard));
    DrawKeyed(expected, CellOrigin(kBallColumn, kBallRow) * kScale, ball);
    const QString difference = FirstDifference(GrabbedRegion(kUncoveredBoard), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void HighDensityTest::ballCellShowsTealCornersAndNoWhite()
{
    const QImage cell =
            GrabbedRegion(QRect(CellOrigin(kBallColumn, kBallRow), QSize(kCellSide, kCellSide)));
    const int last = kCellSide * kScale - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QCOMPARE(cell.pixel(corner), kTeal);
    for (int y = 0; y <= last; ++y) {
        for (int x = 0; x <= last; ++x)
            QVERIFY2(cell.pixel(x, y) != kWhite,
                     qPrintable(QStringLiteral("white at %1, %2").arg(x).arg(y)));
    }
}

// The device pixels of a logical rectangle of the grab.
QImage HighDensityTest::GrabbedRegion(const QRect &logical) const
{
    return grab_.toImage().convertToFormat(QImage::Format_RGB32).copy(DeviceRect(logical));
}

int main(int argc, char *argv[])
{
    // Before the application exists: the scale factor is read when it starts.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    return RunSuite<HighDensityTest>(argc, argv);
}

#include "tst_high_density.moc"
