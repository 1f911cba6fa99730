// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/palette.h"

#include <QTest>

// The palette: the contrast of two colours, and the desktop palettes the windows
// keep or replace.

class PaletteTest : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void readablePalette_data();
    void readablePalette();
};

void PaletteTest::contrastRatio_data()
{
    QTest::addColumn<QColor>("one");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("equal") << QColor(53, 53, 53) << QColor(53, 53, 53) << 1.0;
    // Mid grey: luminance 0.2159 by the sRGB curve.
    QTest::newRow("black on mid grey") << QColor(Qt::black) << QColor(128, 128, 128) << 5.318;
}

void PaletteTest::contrastRatio()
{
    QFETCH(QColor, one);
    QFETCH(QColor, other);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(toolkit::ContrastRatio(one, other) - ratio) < 0.01,
             qPrintable(QString::number(toolkit::ContrastRatio(one, other))));
}

void PaletteTest::readablePalette_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("kept");
    const QColor navy(0, 0, 128);
    QPalette darkWindow(QColor(240, 240, 240));
    darkWindow.setColor(QPalette::Window, QColor(40, 40, 40));
    QTest::newRow("light grey") << QPalette(QColor(239, 239, 239)) << navy << true;
    QTest::newRow("classic") << QPalette(QColor(212, 208, 200)) << navy << true;
    QTest::newRow("white") << QPalette(QColor(Qt::white)) << navy << true;
    QTest::newRow("dark grey") << QPalette(QColor(53, 53, 53)) << navy << false;
    QTest::newRow("mid grey") << QPalette(QColor(128, 128, 128)) << navy << false;
    QTest::newRow("black") << QPalette(QColor(Qt::black)) << navy << false;
    QTest::newRow("dark window, light buttons") << darkWindow << navy << false;
    // The text's own colour decides: the same face reads navy, not dark red.
    QTest::newRow("grey, navy text") << QPalette(QColor(150, 150, 150)) << navy << true;
    QTest::newRow("grey, dark red text")
            << QPalette(QColor(150, 150, 150)) << QColor(180, 0, 0) << false;
    QTest::newRow("mid grey, black text")
            << QPalette(QColor(128, 128, 128)) << QColor(Qt::black) << true;
}

// A desktop face on which the windows' darkest fixed text would not read gives way
// to the classic light one, with black text; a light one stays as it is.
void PaletteTest::readablePalette()
{
    QFETCH(QPalette, desktop);
    QFETCH(QColor, text);
    QFETCH(bool, kept);
    const QPalette palette = toolkit::ReadablePalette(desktop, text);

    QCOMPARE(palette == desktop, kept);
    for (const QPalette::ColorRole face : {QPalette::Window, QPalette::Button}) {
        QVERIFY(toolkit::ContrastRatio(palette.color(face), text) >= 4.5);
        if (!kept)
            QCOMPARE(palette.color(face), QColor(212, 208, 200));
    }
    if (!kept) {
        QCOMPARE(palette.color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(palette.color(QPalette::ButtonText), QColor(Qt::black));
    }
}

QTEST_MAIN(PaletteTest)
#include "tst_toolkit_palette.moc"
