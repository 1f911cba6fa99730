// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/geometry.h"

#include <QtTest>

// The drop cell from the pointer position: truncation toward zero, the low eight
// bits of the quotient, and the origin for anything off the board.
class DropTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the test by the _data suffix, runs it first, then calls the
    // test once for each row, so the two names must change together.
    void mapsThePointerToACell_data();
    void mapsThePointerToACell();
};

void DropTest::mapsThePointerToACell_data()
{
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    // Origin is (5, 6); a result of (5, 6) from elsewhere means "back to the origin".
    QTest::newRow("35 px left of the edge is off the board") << -35 << 40 << 5 << 6;
    // With cells 35 pixels apart, -34 / 35 truncates to 0, not -1, so the pointer still counts as
    // column 0; y = 40 gives row 1.
    QTest::newRow("34 px left of the edge is column 0") << -34 << 40 << 0 << 1;
    QTest::newRow("1 px left of the edge is column 0") << -1 << 40 << 0 << 1;
    QTest::newRow("the left grid line") << 0 << 40 << 0 << 1;
    QTest::newRow("last pixel of column 0") << 34 << 40 << 0 << 1;
    QTest::newRow("grid line belongs to the cell on its right") << 35 << 40 << 1 << 1;
    QTest::newRow("last pixel of the board") << 279 << 279 << 7 << 7;
    QTest::newRow("over the countdown dots") << 280 << 40 << 5 << 6;
    QTest::newRow("over the labels") << 40 << 280 << 5 << 6;
    // 8959 / 35 is 255, which fits in eight bits and is off the board; 8960 / 35 is 256, whose low
    // eight bits are 0.
    QTest::newRow("far right, short of the wrap") << 8959 << 40 << 5 << 6;
    QTest::newRow("far right wraps to column 0") << 8960 << 40 << 0 << 1;
    QTest::newRow("far right wraps to column 7") << 9239 << 40 << 7 << 1;
    QTest::newRow("past the wrapped board") << 9240 << 40 << 5 << 6;
    QTest::newRow("far left wraps to column 0") << -8960 << 40 << 0 << 1;
    // -8715 / 35 is -249, whose low eight bits are 7; one pixel further right the quotient is
    // -248, giving 8, past the last column.
    QTest::newRow("far left wraps to column 7") << -8715 << 40 << 7 << 1;
    QTest::newRow("far left past the wrap") << -8714 << 40 << 5 << 6;
    QTest::newRow("34 px above the top is row 0") << 100 << -34 << 2 << 0;
    // -35 / 35 is -1, whose low eight bits are 255, so the origin comes back.
    QTest::newRow("35 px above the top is off the board") << 100 << -35 << 5 << 6;
    QTest::newRow("the cancelled capture's release maps to its origin")
            << 35 * 5 << 35 * 6 << 5 << 6;
}

void DropTest::mapsThePointerToACell()
{
    QFETCH(int, px);
    QFETCH(int, py);
    QFETCH(int, column);
    QFETCH(int, row);

    const Cell drop = DropCell(px, py, Cell {5, 6});
    // QCOMPARE needs both sides to have the same type, hence the conversion to int.
    QCOMPARE(int(drop.x), column);
    QCOMPARE(int(drop.y), row);
}

QTEST_APPLESS_MAIN(DropTest)
#include "tst_drop.moc"
