// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled-in pictures: sizes, the board's grid and corner shape, and the
// ball pictures' white corners, which must leave exactly the board's teal
// corners showing when a ball is drawn with its bottom-left colour transparent.

#include "board/geometry.h"
#include "board/pictures.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <QtTest>

#include "keyed_drawing.h"

namespace {

constexpr QRgb kTeal = qRgb(0, 102, 102);
constexpr QRgb kGridColour = qRgb(153, 153, 204);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kIconBlue = qRgb(0, 92, 148);

// Corner pixels at the start and at the end of each row of a square, top row first.
constexpr int kCornerRun[kCellSide] = {11, 9, 7, 6, 5, 4, 3, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0,
                                       0,  0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 7, 9, 11};

struct BallColours
{
    QRgb full;
    QRgb core;
};

constexpr BallColours kBallColours[] = {
        {qRgb(238, 2, 2), qRgb(51, 0, 0)},      {qRgb(243, 243, 4), qRgb(51, 51, 0)},
        {qRgb(2, 242, 2), qRgb(0, 51, 0)},      {qRgb(2, 2, 240), qRgb(1, 1, 50)},
        {qRgb(249, 115, 2), qRgb(28, 8, 0)},    {qRgb(18, 243, 248), qRgb(17, 44, 45)},
        {qRgb(188, 161, 85), qRgb(42, 40, 31)}, {qRgb(158, 5, 153), qRgb(49, 1, 47)},
};

QString Suffix(int scale)
{
    return scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
}

QImage BoardImage(int scale)
{
    return QImage(QStringLiteral(":/assets/board%1.png").arg(Suffix(scale)));
}

QImage BallImage(int code, int scale)
{
    return QImage(QStringLiteral(":/assets/ball%1%2.png").arg(code).arg(Suffix(scale)));
}

// In 1x square coordinates; outside the square counts as corner.
bool IsCorner(int x, int y)
{
    if (x < 0 || y < 0 || x >= kCellSide || y >= kCellSide)
        return true;
    return x < kCornerRun[y] || x >= kCellSide - kCornerRun[y];
}

enum class Zone { Corner, Rim, Sphere };

// The rim: disc pixels sharing a side with a corner pixel or the square's border.
Zone ZoneAt(int x, int y)
{
    if (IsCorner(x, y))
        return Zone::Corner;
    if (IsCorner(x - 1, y) || IsCorner(x + 1, y) || IsCorner(x, y - 1) || IsCorner(x, y + 1))
        return Zone::Rim;
    return Zone::Sphere;
}

// The pixels of a square drawn at the given scale whose 1x pixel lies in the zone.
QList<QPoint> PixelsIn(Zone zone, int scale)
{
    QList<QPoint> pixels;
    for (int y = 0; y < kCellSide * scale; ++y) {
        for (int x = 0; x < kCellSide * scale; ++x) {
            if (ZoneAt(x / scale, y / scale) == zone)
                pixels.append(QPoint(x, y));
        }
    }
    return pixels;
}

QPoint SquareOrigin(int column, int row, int scale)
{
    return CellOrigin(column, row) * scale;
}

QList<QPoint> AllSquareOrigins(int scale)
{
    QList<QPoint> origins;
    for (int row = 0; row < kBoardSide; ++row) {
        for (int column = 0; column < kBoardSide; ++column)
            origins.append(SquareOrigin(column, row, scale));
    }
    return origins;
}

int Lightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

void AddBallRows()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("scale");
    for (int scale : {1, 2}) {
        for (int code = 1; code <= 8; ++code)
            QTest::addRow("ball%d@%dx", code, scale) << code << scale;
    }
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureHasItsSizeAndDepth_data();
    void everyPictureHasItsSizeAndDepth();
    void gridLinesRunAcrossTheWholeBoard_data();
    void gridLinesRunAcrossTheWholeBoard();
    void everySquareHasTheTealCornerRuns_data();
    void everySquareHasTheTealCornerRuns();
    void holeHasALightRimAndADarkMiddle();
    void ballIsWhiteExactlyOnTheCornerPixels_data();
    void ballIsWhiteExactlyOnTheCornerPixels();
    void ballRimEqualsTheBoardRim_data();
    void ballRimEqualsTheBoardRim();
    void ballDrawnOverTheBoardShowsTealCornersAndNoWhite_data();
    void ballDrawnOverTheBoardShowsTealCornersAndNoWhite();
    void sphereIsShadedFromTheCoreToTheFullColour_data();
    void sphereIsShadedFromTheCoreToTheFullColour();
    void iconIsABlueFieldCutByWhiteStrokes_data();
    void iconIsABlueFieldCutByWhiteStrokes();
    void scalableIconIsTheSameDrawing();
};

void PicturesTest::initTestCase()
{
    LoadAssetResources();
}

void PicturesTest::everyPictureHasItsSizeAndDepth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("board") << "board" << QSize(281, 281) << false;
    QTest::newRow("board@2x") << "board@2x" << QSize(562, 562) << false;
    for (int code = 1; code <= 8; ++code) {
        const QString ball = QStringLiteral("ball%1").arg(code);
        QTest::newRow(qPrintable(ball)) << ball << QSize(34, 34) << false;
        QTest::newRow(qPrintable(ball + "@2x")) << ball + "@2x" << QSize(68, 68) << false;
    }
    QTest::newRow("icon48") << "icon48" << QSize(48, 48) << true;
    QTest::newRow("icon128") << "icon128" << QSize(128, 128) << true;
}

void PicturesTest::everyPictureHasItsSizeAndDepth()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, alpha);
    const QImage image(QStringLiteral(":/assets/%1.png").arg(name));
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), alpha);
}

void PicturesTest::gridLinesRunAcrossTheWholeBoard_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
}

void PicturesTest::gridLinesRunAcrossTheWholeBoard()
{
    QFETCH(int, scale);
    const QImage board = BoardImage(scale);
    for (int line = 0; line <= kBoardSide; ++line) {
        for (int across = line * kCellPitch * scale; across < (line * kCellPitch + 1) * scale;
             ++across) {
            for (int along = 0; along < board.width(); ++along) {
                QCOMPARE(board.pixel(across, along), kGridColour);
                QCOMPARE(board.pixel(along, across), kGridColour);
            }
        }
    }
}

void PicturesTest::everySquareHasTheTealCornerRuns_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("run");
    for (int row = 0; row < kCellSide; ++row)
        QTest::addRow("row %d", row) << row << kCornerRun[row];
}

// At both ends of the row the run of teal, and no teal between. (At 2x the
// anti-aliased rim may hold teal pixels too, so only the 1x board is counted.)
void PicturesTest::everySquareHasTheTealCornerRuns()
{
    QFETCH(int, row);
    QFETCH(int, run);
    const QImage board = BoardImage(1);
    for (const QPoint origin : AllSquareOrigins(1)) {
        const int y = origin.y() + row;
        int leading = 0;
        while (leading < kCellSide && board.pixel(origin.x() + leading, y) == kTeal)
            ++leading;
        int trailing = 0;
        while (trailing < kCellSide
               && board.pixel(origin.x() + kCellSide - 1 - trailing, y) == kTeal)
            ++trailing;
        int total = 0;
        for (int x = 0; x < kCellSide; ++x)
            total += board.pixel(origin.x() + x, y) == kTeal;
        const QString where = QStringLiteral("square at (%1, %2): %3 + %4 of %5 teal")
                                      .arg(origin.x())
                                      .arg(origin.y())
                                      .arg(leading)
                                      .arg(trailing)
                                      .arg(total);
        QVERIFY2(leading == run && trailing == run && total == 2 * run, qPrintable(where));
    }
}

// At 1x: the rim is shaded, merging with the grid only where the disc touches
// the square's sides; the middle of the hole is black.
void PicturesTest::holeHasALightRimAndADarkMiddle()
{
    const QImage board = BoardImage(1);
    const QList<QPoint> rim = PixelsIn(Zone::Rim, 1);
    QCOMPARE(rim.size(), 96);
    const QList<QPoint> touching = {{0, 16}, {0, 17}, {33, 16}, {33, 17},
                                    {16, 0}, {17, 0}, {16, 33}, {17, 33}};
    const QList<QPoint> middle = {{16, 16}, {16, 17}, {17, 16}, {17, 17}};
    for (const QPoint origin : AllSquareOrigins(1)) {
        for (const QPoint p : rim) {
            const QRgb colour = board.pixel(origin + p);
            QVERIFY(colour != kTeal && colour != kBlack);
            QCOMPARE(colour == kGridColour, touching.contains(p));
        }
        for (const QPoint p : middle)
            QCOMPARE(board.pixel(origin + p), kBlack);
    }
}

void PicturesTest::ballIsWhiteExactlyOnTheCornerPixels_data()
{
    AddBallRows();
}

// The white pixels are the corner pixels of the 1x square, at 2x each as a 2 by 2 block.
void PicturesTest::ballIsWhiteExactlyOnTheCornerPixels()
{
    QFETCH(int, code);
    QFETCH(int, scale);
    const QImage ball = BallImage(code, scale);
    int white = 0;
    for (int y = 0; y < ball.height(); ++y) {
        for (int x = 0; x < ball.width(); ++x) {
            const bool isWhite = ball.pixel(x, y) == kWhite;
            QCOMPARE(isWhite, ZoneAt(x / scale, y / scale) == Zone::Corner);
            white += isWhite;
        }
    }
    QCOMPARE(white, 204 * scale * scale);
    QCOMPARE(ball.pixel(0, ball.height() - 1), kWhite);
}

void PicturesTest::ballRimEqualsTheBoardRim_data()
{
    AddBallRows();
}

void PicturesTest::ballRimEqualsTheBoardRim()
{
    QFETCH(int, code);
    QFETCH(int, scale);
    const QImage ball = BallImage(code, scale);
    const QImage board = BoardImage(scale);
    for (const QPoint origin : AllSquareOrigins(scale)) {
        for (const QPoint p : PixelsIn(Zone::Rim, scale))
            QCOMPARE(ball.pixel(p), board.pixel(origin + p));
    }
}

void PicturesTest::ballDrawnOverTheBoardShowsTealCornersAndNoWhite_data()
{
    AddBallRows();
}

// Every square gets the ball: its corners must stay the board's teal, and every
// pixel of the sphere must cover the hole.
void PicturesTest::ballDrawnOverTheBoardShowsTealCornersAndNoWhite()
{
    QFETCH(int, code);
    QFETCH(int, scale);
    const QImage ball = BallImage(code, scale);
    const QImage board = BoardImage(scale);
    QImage drawn = board;
    for (const QPoint origin : AllSquareOrigins(scale))
        DrawKeyed(drawn, origin, ball);

    for (const QPoint origin : AllSquareOrigins(scale)) {
        for (const QPoint p : PixelsIn(Zone::Corner, scale))
            QCOMPARE(drawn.pixel(origin + p), kTeal);
        for (const QPoint p : PixelsIn(Zone::Sphere, scale)) {
            QCOMPARE(drawn.pixel(origin + p), ball.pixel(p));
            QVERIFY(drawn.pixel(origin + p) != board.pixel(origin + p));
        }
    }
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            QVERIFY(drawn.pixel(x, y) != kWhite);
    }
}

void PicturesTest::sphereIsShadedFromTheCoreToTheFullColour_data()
{
    AddBallRows();
}

// The full colour and the darkest core colour each fill a patch (the spot and
// band, the core), not a stray pixel that rounding might hit; nothing is darker.
void PicturesTest::sphereIsShadedFromTheCoreToTheFullColour()
{
    QFETCH(int, code);
    QFETCH(int, scale);
    const BallColours colours = kBallColours[code - 1];
    const QImage ball = BallImage(code, scale);
    const QList<QPoint> sphere = PixelsIn(Zone::Sphere, scale);
    QCOMPARE(sphere.size(), 856 * scale * scale);
    int full = 0;
    int core = 0;
    for (const QPoint p : sphere) {
        const QRgb colour = ball.pixel(p);
        QVERIFY(colour != kWhite);
        QVERIFY(Lightness(colour) >= Lightness(colours.core));
        full += colour == colours.full;
        core += colour == colours.core;
    }
    const int patch = 16 * scale * scale;
    QVERIFY2(full >= patch, qPrintable(QStringLiteral("%1 pixels of the full colour").arg(full)));
    QVERIFY2(core >= patch, qPrintable(QStringLiteral("%1 pixels of the core colour").arg(core)));
}

void PicturesTest::iconIsABlueFieldCutByWhiteStrokes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d", size) << size;
}

// Five strokes each way cut the field into 6 by 6 squares; the balls leave them whole.
void PicturesTest::iconIsABlueFieldCutByWhiteStrokes()
{
    QFETCH(int, size);
    const QImage icon(QStringLiteral(KUGELIX_ASSETS_DIR "/icon%1.png").arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    int blue = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QCOMPARE(qAlpha(icon.pixel(x, y)), 255);
            blue += icon.pixel(x, y) == kIconBlue;
        }
    }
    // At 16 pixels the five strokes each way alone take a third of the field.
    const int least = size < 22 ? size * size / 3 : size * size / 2;
    QVERIFY2(blue > least, qPrintable(QStringLiteral("%1 blue pixels").arg(blue)));
    for (int k = 1; k < 6; ++k) {
        const int at = qRound(k * size / 6.0);
        for (int along = 0; along < size; ++along) {
            QCOMPARE(icon.pixel(at, along), kWhite);
            QCOMPARE(icon.pixel(along, at), kWhite);
        }
    }
}

// The SVG icon on the 48-pixel grid: the blue field, five white strokes each way
// where the 48-pixel icon has them, and a ball wherever that icon has one.
void PicturesTest::scalableIconIsTheSameDrawing()
{
    QFile file(QStringLiteral(KUGELIX_ASSETS_DIR "/icon.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QImage icon(QStringLiteral(KUGELIX_ASSETS_DIR "/icon48.png"));
    QXmlStreamReader svg(&file);
    QStringList strokes;
    int balls = 0;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == QLatin1String("svg"))
            QCOMPARE(a.value("viewBox"), QLatin1String("0 0 48 48"));
        if (svg.name() == QLatin1String("rect") && a.value("fill") == QLatin1String("#ffffff"))
            strokes << a.value(a.hasAttribute("x") ? "x" : "y").toString();
        if (svg.name() == QLatin1String("rect") && !a.hasAttribute("x") && !a.hasAttribute("y")
            && a.value("fill") != QLatin1String("#ffffff"))
            QCOMPARE(QColor(a.value("fill").toString()).rgb(), kIconBlue);
        if (svg.name() == QLatin1String("circle")) {
            const QPoint centre(int(a.value("cx").toDouble()), int(a.value("cy").toDouble()));
            QVERIFY2(icon.pixel(centre) != kIconBlue,
                     qPrintable(
                             QStringLiteral("no ball at %1, %2").arg(centre.x()).arg(centre.y())));
            ++balls;
        }
    }
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    strokes.sort();
    QCOMPARE(strokes, (QStringList {"16", "16", "24", "24", "32", "32", "40", "40", "8", "8"}));
    QCOMPARE(balls, 8);
}

QTEST_GUILESS_MAIN(PicturesTest)
#include "tst_pictures.moc"
