// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/cells.h"

#include "toolkit/text.h"

#include <iterator>

QString CellImageName(int x, int y)
{
    return QStringLiteral("a%1%2").arg(y + 1).arg(x + 1);
}

QString CellPlaceName(int x, int y)
{
    return QStringLiteral("%1, %2").arg(y + 1).arg(x + 1);
}

QString ColourName(ColourCode code)
{
    static constexpr const char16_t *kColourNames[] = {
            u"пусто",     u"красный", u"желтый", u"зеленый",    u"синий",
            u"оранжевый", u"голубой", u"хаки",   u"фиолетовый",
    };
    return QString::fromUtf16(code < std::size(kColourNames) ? kColourNames[code] : u"?");
}

QString CellAccessibleName(int x, int y, ColourCode code)
{
    return CellPlaceName(x, y) + QStringLiteral(": ") + ColourName(code);
}

Cell CellFromImageName(const QString &name)
{
    const auto digit = [&](int position) {
        return std::uint8_t(toolkit::StrToInt(name.mid(position, 1).toLatin1()) - 1);
    };
    // Position 1 of the name is the row and position 2 the column, hence the swapped order: a35
    // gives x = 4, y = 2.
    return Cell {digit(2), digit(1)};
}
