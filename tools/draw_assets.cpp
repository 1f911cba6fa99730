// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the board background, the eight ball pictures and the application icon
// as PNG files: draw_assets <output-dir>. The board and the balls are written
// at scale 1 and, as name@2x.png, at scale 2 for dense screens. The icon is
// written at the desktop's usual sizes, iconN.png, as a scalable icon.svg and as
// icon.ico, the Windows program's icon.
//
// Everything is computed in the coordinates of the 1x picture, so the 2x files
// are the same drawing sampled twice as finely, not an enlargement.

#include "board/geometry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kCentre = kCellSide / 2.0;
// The disc touches the middle of each side of its square.
constexpr double kDiscRadius = kCellSide / 2.0;
// A pixel is a corner pixel when its centre lies outside this wider circle,
// which gives runs of 11, 9, 7, 6, 5, 4, 3, 2, 2, 1, 1 corner pixels from the
// top row on, 51 in each corner. The disc barely touches these pixels.
constexpr double kCornerRadius = 17.5;
// Inside the disc's edge the hole keeps the grid colour to this depth, then
// fades to black over one more pixel: a light rim around a dark hole.
constexpr double kRimDepth = 1.0;
constexpr int kSamplesPerSide = 8; // supersampling per output pixel

struct Colour
{
    double r, g, b;
};

constexpr Colour kTeal {0, 102, 102};
constexpr Colour kGridColour {153, 153, 204};
constexpr Colour kWhite {255, 255, 255};
constexpr Colour kReflection {214, 214, 218};

struct Ball
{
    Colour full;
    Colour core;
};

constexpr Ball kBalls[] = {
        {{238, 2, 2}, {51, 0, 0}},      // 1 red
        {{243, 243, 4}, {51, 51, 0}},   // 2 yellow
        {{2, 242, 2}, {0, 51, 0}},      // 3 green
        {{2, 2, 240}, {1, 1, 50}},      // 4 blue
        {{249, 115, 2}, {28, 8, 0}},    // 5 orange
        {{18, 243, 248}, {17, 44, 45}}, // 6 cyan
        {{188, 161, 85}, {42, 40, 31}}, // 7 khaki
        {{158, 5, 153}, {49, 1, 47}},   // 8 purple
};

Colour Mix(Colour from, Colour to, double t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t};
}

QRgb ToRgb(Colour c)
{
    return qRgb(qRound(c.r), qRound(c.g), qRound(c.b));
}

// 0 below zero, 1 from width on, linear between.
double Ramp(double value, double width)
{
    return std::clamp(value / width, 0.0, 1.0);
}

double DistanceFromCentre(double x, double y)
{
    return std::hypot(x - kCentre, y - kCentre);
}

// Outside the square counts as corner, so that the square's border bounds the rim.
bool IsCorner(int x, int y)
{
    if (x < 0 || y < 0 || x >= kCellSide || y >= kCellSide)
        return true;
    return DistanceFromCentre(x + 0.5, y + 0.5) > kCornerRadius;
}

enum class Zone { Corner, Rim, Inside };

// The rim is the disc pixels that share a side with a corner pixel or with the
// square's border: 96 of them. Counting diagonal neighbours too would give 132,
// leaving out the border 56.
Zone ZoneOf(int x, int y)
{
    if (IsCorner(x, y))
        return Zone::Corner;
    if (IsCorner(x - 1, y) || IsCorner(x + 1, y) || IsCorner(x, y - 1) || IsCorner(x, y + 1))
        return Zone::Rim;
    return Zone::Inside;
}

// The empty hole at a point: teal outside the disc, grid-coloured just inside
// its edge, black further in.
Colour HoleAt(double x, double y)
{
    const double depth = kDiscRadius - DistanceFromCentre(x, y);
    if (depth < 0)
        return kTeal;
    const double light = 1.0 - Ramp(depth - kRimDepth, 1.0);
    return Mix(Colour {0, 0, 0}, kGridColour, light);
}

// A glossy sphere lit from the upper right, with light thrown back along its
// lower left edge and a pale reflection of the floor near its bottom.
Colour SphereAt(const Ball &ball, double x, double y)
{
    const double r = DistanceFromCentre(x, y);
    // Full colour within 1.5 pixels of the spot's centre, none beyond 8.
    const double spot = Ramp(8.0 - std::hypot(x - 23.0, y - 10.5), 6.5);
    const double towardsLowerLeft =
            r > 0 ? ((kCentre - x) + (y - kCentre)) / (r * std::sqrt(2.0)) : 0;
    const double band = Ramp(r - 10.0, 4.0) * Ramp(towardsLowerLeft - 0.2, 0.5);
    const double sheen = 0.4 * Ramp(r - 5.0, 10.0);
    const Colour lit = Mix(ball.core, ball.full, std::max({spot, band, sheen}));

    // An ellipse 7 by 2.8 pixels, a little right of the bottom.
    const double ex = (x - 20.0) / 3.5;
    const double ey = (y - 29.5) / 1.4;
    return Mix(lit, kReflection, 0.85 * Ramp(1.0 - (ex * ex + ey * ey), 0.6));
}

// Average of a shading over the area of output pixel (px, py) at the given scale.
template<typename Shade>
QRgb Supersample(int px, int py, int scale, Shade shade)
{
    Colour sum {0, 0, 0};
    const double step = 1.0 / (scale * kSamplesPerSide);
    for (int sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int sx = 0; sx < kSamplesPerSide; ++sx) {
            const Colour c = shade((px * kSamplesPerSide + sx + 0.5) * step,
                                   (py * kSamplesPerSide + sy + 0.5) * step);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
    }
    constexpr double n = kSamplesPerSide * kSamplesPerSide;
    return ToRgb({sum.r / n, sum.g / n, sum.b / n});
}

// One square at the given scale: the corners in one flat colour, the rim as
// the hole's edge, the inside by the given shading. Each output pixel takes
// the zone of the 1x pixel it lies in.
template<typename Shade>
QImage DrawSquare(int scale, Colour corner, Shade inside)
{
    QImage square(kCellSide * scale, kCellSide * scale, QImage::Format_RGB32);
    for (int y = 0; y < square.height(); ++y) {
        for (int x = 0; x < square.width(); ++x) {
            const Zone zone = ZoneOf(x / scale, y / scale);
            square.setPixel(x, y,
                            zone == Zone::Corner        ? ToRgb(corner)
                                    : zone == Zone::Rim ? Supersample(x, y, scale, HoleAt)
                                                        : Supersample(x, y, scale, inside));
        }
    }
    return square;
}

QImage DrawBoard(int scale)
{
    QImage board(kBackgroundSide * scale, kBackgroundSide * scale, QImage::Format_RGB32);
    board.fill(ToRgb(kGridColour));
    const QImage hole = DrawSquare(scale, kTeal, HoleAt);
    QPainter painter(&board);
    for (int row = 0; row < kBoardSide; ++row) {
        for (int column = 0; column < kBoardSide; ++column)
            painter.drawImage((1 + kCellPitch * column) * scale, (1 + kCellPitch * row) * scale,
                              hole);
    }
    return board;
}

// White corners: the colour of the bottom-left pixel, which the program leaves undrawn.
QImage DrawBall(const Ball &ball, int scale)
{
    return DrawSquare(scale, kWhite, [&ball](double x, double y) { return SphereAt(ball, x, y); });
}

struct IconBall
{
    int column, row;
    QColor colour;
};

// A soft-edged ball filling one square of the icon's grid, inside its strokes.
void DrawIconBall(QPainter &painter, const IconBall &ball, double cell, int stroke)
{
    const auto edge = [cell](int k) { return double(qRound(k * cell)); };
    const QRectF area(QPointF(edge(ball.column) + stroke, edge(ball.row) + stroke),
                      QPointF(edge(ball.column + 1), edge(ball.row + 1)));
    const double radius = area.width() / 2;
    QRadialGradient gradient(area.center(), radius, area.center() - QPointF(radius, radius) / 3);
    QColor edgeColour = ball.colour;
    edgeColour.setAlpha(0);
    gradient.setColorAt(0.0, ball.colour.lighter(170));
    gradient.setColorAt(0.55, ball.colour);
    gradient.setColorAt(1.0, edgeColour);
    painter.setBrush(gradient);
    painter.drawEllipse(area);
}

constexpr int kIconGrid = 6;
const QColor kIconField(0, 92, 148);
const IconBall kIconBalls[] = {
        {1, 0, QColor(222, 24, 24)},  {4, 1, QColor(24, 34, 150)},  {2, 2, QColor(246, 138, 16)},
        {0, 3, QColor(240, 222, 28)}, {3, 3, QColor(222, 24, 24)},  {5, 4, QColor(36, 178, 48)},
        {1, 5, QColor(24, 34, 150)},  {4, 5, QColor(240, 222, 28)},
};

// A blue field cut into 6 by 6 squares by white strokes, some squares holding a ball.
QImage DrawIcon(int size)
{
    const double cell = double(size) / kIconGrid;
    const int stroke = std::max(1, size / 48);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(kIconField);
    QPainter painter(&icon);
    for (int k = 1; k < kIconGrid; ++k) {
        painter.fillRect(qRound(k * cell), 0, stroke, size, Qt::white);
        painter.fillRect(0, qRound(k * cell), size, stroke, Qt::white);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const IconBall &ball : kIconBalls)
        DrawIconBall(painter, ball, cell, stroke);
    return icon;
}

// The same drawing as a scalable picture, on the 48-pixel grid of the program's
// icon: strokes one unit wide, each ball a radial gradient with the same stops.
QByteArray DrawIconSvg()
{
    constexpr int kSize = 48;
    constexpr int kCell = kSize / kIconGrid;
    QByteArray svg = QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
            "viewBox=\"0 0 48 48\">\n<defs>\n");
    for (const IconBall &ball : kIconBalls) {
        const QString colour = ball.colour.name();
        svg += QStringLiteral("<radialGradient id=\"b%1%2\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\" "
                              "fx=\"0.333\" fy=\"0.333\">"
                              "<stop offset=\"0\" stop-color=\"%3\"/>"
                              "<stop offset=\"0.55\" stop-color=\"%4\"/>"
                              "<stop offset=\"1\" stop-color=\"%4\" stop-opacity=\"0\"/>"
                              "</radialGradient>\n")
                       .arg(ball.column)
                       .arg(ball.row)
                       .arg(ball.colour.lighter(170).name(), colour)
                       .toUtf8();
    }
    svg += QStringLiteral("</defs>\n<rect width=\"48\" height=\"48\" fill=\"%1\"/>\n")
                   .arg(kIconField.name())
                   .toUtf8();
    for (int k = 1; k < kIconGrid; ++k) {
        svg += QStringLiteral("<rect x=\"%1\" width=\"1\" height=\"48\" fill=\"#ffffff\"/>"
                              "<rect y=\"%1\" width=\"48\" height=\"1\" fill=\"#ffffff\"/>\n")
                       .arg(k * kCell)
                       .toUtf8();
    }
    for (const IconBall &ball : kIconBalls) {
        // Inside the strokes: from one past the square's left stroke to its right edge.
        const double radius = (kCell - 1) / 2.0;
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#b%4%5)\"/>\n")
                       .arg(ball.column * kCell + 1 + radius)
                       .arg(ball.row * kCell + 1 + radius)
                       .arg(radius)
                       .arg(ball.column)
                       .arg(ball.row)
                       .toUtf8();
    }
    return svg + "</svg>\n";
}

bool Save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "draw_assets: cannot write %s\n", qPrintable(path));
    return false;
}

bool SaveText(const QByteArray &text, const QDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
        return true;
    std::fprintf(stderr, "draw_assets: cannot write %s\n", qPrintable(file.fileName()));
    return false;
}

void AppendLittleEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A Windows icon file holding each size as a PNG image: the header, one
// 16-byte directory entry per image (a width or height of 256 is written as 0),
// then the images in the same order.
QByteArray DrawIconFile(const std::vector<int> &sizes)
{
    std::vector<QByteArray> images;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        DrawIcon(size).save(&buffer, "PNG");
        images.push_back(png);
    }
    QByteArray file;
    AppendLittleEndian(file, 0, 2);
    AppendLittleEndian(file, 1, 2);
    AppendLittleEndian(file, quint32(sizes.size()), 2);
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const quint32 side = sizes[i] >= 256 ? 0 : quint32(sizes[i]);
        AppendLittleEndian(file, side, 1);
        AppendLittleEndian(file, side, 1);
        AppendLittleEndian(file, 0, 2);  // no palette, reserved
        AppendLittleEndian(file, 1, 2);  // colour planes
        AppendLittleEndian(file, 32, 2); // bits per pixel
        AppendLittleEndian(file, quint32(images[i].size()), 4);
        AppendLittleEndian(file, offset, 4);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        file += image;
    return file;
}

bool SaveAll(const QDir &dir)
{
    bool ok = true;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        ok &= Save(DrawBoard(scale), dir, QStringLiteral("board%1.png").arg(suffix));
        for (int code = 1; code <= kLastColour; ++code) {
            ok &= Save(DrawBall(kBalls[code - 1], scale), dir,
                       QStringLiteral("ball%1%2.png").arg(code).arg(suffix));
        }
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok &= Save(DrawIcon(size), dir, QStringLiteral("icon%1.png").arg(size));
    ok &= SaveText(DrawIconSvg(), dir, QStringLiteral("icon.svg"));
    ok &= SaveText(DrawIconFile({16, 24, 32, 48, 64, 256}), dir, QStringLiteral("icon.ico"));
    return ok;
}

} // namespace

// QPainter on a QImage needs no application object as long as no text is drawn.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_assets <output-dir>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "draw_assets: cannot create %s\n", argv[1]);
        return 1;
    }
    return SaveAll(dir) ? 0 : 1;
}
