// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/announcements.h"

#include "toolkit/text.h"

#include <QStringList>

#include <algorithm>

namespace {

QString CellText(Cell cell, ColourCode code)
{
    return CellAccessibleName(cell.x, cell.y, code);
}

// The balls on cells empty in before, row by row.
QStringList BallsList(const BoardCells &before, const BoardCells &after)
{
    QStringList balls;
    for (std::uint8_t y = 0; y < kBoardSide; ++y) {
        for (std::uint8_t x = 0; x < kBoardSide; ++x) {
            const int i = ColumnMajorIndex(x, y);
            if (before[i] == kEmpty && after[i] != kEmpty)
                balls << CellText(Cell {x, y}, after[i]);
        }
    }
    return balls;
}

// Semicolons keep each cell's two numbers apart from the next cell's.
QString Listed(const QStringList &items)
{
    return items.join(QStringLiteral("; "));
}

} // namespace

QString LiftedText(Cell cell, ColourCode code)
{
    return QString::fromUtf8("Взят шар %1").arg(CellText(cell, code));
}

QString DroppedText(Cell cell, ColourCode code, bool back)
{
    // The flag only picks the sentence; the cell text is the same either way. RefusedText reuses
    // the returned form for the ball's origin.
    const char *what = back ? "Шар возвращен %1" : "Шар поставлен %1";
    return QString::fromUtf8(what).arg(CellText(cell, code));
}

QString RefusedText(Cell drop, ColourCode there, Cell origin, ColourCode code)
{
    // Both texts go in through one arg call, so characters inserted for the first placeholder are
    // not scanned again for the second.
    return QString::fromUtf8("Клетка занята %1. %2")
            .arg(CellText(drop, there), DroppedText(origin, code, true));
}

QString NewBallsText(const BoardCells &before, const BoardCells &after)
{
    const QStringList balls = BallsList(before, after);
    if (balls.isEmpty())
        return QString();
    const char *what = balls.size() == 1 ? "Новый шар %1" : "Новые шары: %1";
    return QString::fromUtf8(what).arg(Listed(balls));
}

QString FirstBallsText(const BoardCells &board)
{
    return QString::fromUtf8("Новая игра. Шары: %1").arg(Listed(BallsList(BoardCells {}, board)));
}

QString RunText(const Run &run, ColourCode colour, const QByteArray &score, std::uint8_t bonus)
{
    const Cell first = run.CellAt(0);
    const Cell last = run.CellAt(run.length - 1);
    return QString::fromUtf8(
                   "Убран ряд из %1 шаров, %2, с %3 по %4. Очков: %5, счет: %6, бонус: %7")
            .arg(run.length)
            .arg(ColourName(colour), CellPlaceName(first.x, first.y), CellPlaceName(last.x, last.y))
            .arg(run.Points())
            .arg(toolkit::FromCp1251(score))
            .arg(bonus);
}

QString BonusSpentText(std::uint8_t bonusLeft)
{
    return QString::fromUtf8("Потрачено очко бонуса, осталось: %1").arg(bonusLeft);
}

QString SecondsLeftText(int seconds)
{
    return QString::fromUtf8("%1 секунд").arg(seconds);
}

QString GameOverText(const QByteArray &score)
{
    return QString::fromUtf8("Игра окончена. Ваш счет: %1. Чтобы записать результат, закройте "
                             "окно: Alt+F4")
            .arg(toolkit::FromCp1251(score));
}

namespace {

// The balls of one line of cells, each by its number along the line and colour.
QString LineText(const char *line, int number, const BoardCells &board, Cell first, Cell step)
{
    QStringList balls;
    Cell cell = first;
    for (int along = 1; along <= kBoardSide; ++along) {
        const ColourCode code = board[ColumnMajorIndex(cell)];
        if (code != kEmpty)
            balls << QStringLiteral("%1 %2").arg(along).arg(ColourName(code));
        cell = Cell {std::uint8_t(cell.x + step.x), std::uint8_t(cell.y + step.y)};
    }
    const QString listed = balls.isEmpty() ? ColourName(kEmpty) : balls.join(QStringLiteral(", "));
    return QString::fromUtf8("%1 %2: %3").arg(QString::fromUtf8(line)).arg(number).arg(listed);
}

// A colour's cells row by row: each row's number once, then its columns, the
// rows apart by "и" ("красный 2 4 5 и 4 3"). A row's number is said once however
// many of its balls there are, and "и" costs less than the pause of a comma, so
// the whole board is heard in about four fifths of the time of cell by cell.
// Empty when the colour has no ball.
QString ColourPlacesText(const BoardCells &board, ColourCode colour)
{
    QStringList rows;
    for (int y = 0; y < kBoardSide; ++y) {
        QStringList columns;
        for (int x = 0; x < kBoardSide; ++x) {
            if (board[ColumnMajorIndex(x, y)] == colour)
                columns << QString::number(x + 1);
        }
        if (!columns.isEmpty())
            rows << QStringLiteral("%1 %2").arg(y + 1).arg(columns.join(QLatin1Char(' ')));
    }
    if (rows.isEmpty())
        return QString();
    return QStringLiteral("%1 %2").arg(ColourName(colour), rows.join(QString::fromUtf8(" и ")));
}

// Every ball, colour by colour, each colour a sentence of its own.
QString BoardBallsText(const BoardCells &board)
{
    QStringList colours;
    for (ColourCode colour = 1; colour <= kLastColour; ++colour) {
        const QString places = ColourPlacesText(board, colour);
        if (!places.isEmpty())
            colours << places;
    }
    if (colours.isEmpty())
        return QString::fromUtf8("Шаров нет");
    return QString::fromUtf8("Шары: %1").arg(colours.join(QStringLiteral(". ")));
}

} // namespace

QString RowText(const BoardCells &board, int y)
{
    return LineText("Ряд", y + 1, board, Cell {0, std::uint8_t(y)}, Cell {1, 0});
}

QString ColumnText(const BoardCells &board, int x)
{
    return LineText("Столбец", x + 1, board, Cell {std::uint8_t(x), 0}, Cell {0, 1});
}

QString ColourText(const BoardCells &board, ColourCode colour)
{
    if (colour == kEmpty)
        return BoardBallsText(board);
    const QString places = ColourPlacesText(board, colour);
    return places.isEmpty() ? QString::fromUtf8("%1: нет").arg(ColourName(colour)) : places;
}

QString FreeCellsText(const BoardCells &board)
{
    return QString::fromUtf8("Свободно клеток: %1")
            .arg(std::count(board.begin(), board.end(), kEmpty));
}

QString StatusText(const QByteArray &score, std::uint8_t bonus, int secondsLeft)
{
    return QString::fromUtf8("Счет: %1, бонус: %2, осталось секунд: %3")
            .arg(toolkit::FromCp1251(score))
            .arg(bonus)
            .arg(secondsLeft);
}

QString NoNewsText()
{
    return QString::fromUtf8("Новостей нет");
}

QString BoardKeysText()
{
    return QString::fromUtf8(
            "Стрелки, Home и End: курсор. Пробел или Enter: взять и поставить шар, Escape: "
            "вернуть его. 1: повторить новость, 2: шары ряда, 3: шары столбца, 4: шары этого "
            "цвета (ряд, затем его столбцы), на пустой клетке все шары, 5: свободные клетки, "
            "6: счет, бонус и секунды");
}
