#include "board/cells.h"

#include "toolkit/text.h"

#include <iterator>

QString CellImageName(int x, int y)
{
    return QStringLiteral("a%1%2").arg(y + 1).arg(x + 1);
}

QString CellAccessibleName(int x, int y, ColourCode code)
{
    static constexpr const char *kColourNames[] = {
            "пусто",     "красный", "желтый", "зеленый",    "синий",
            "оранжевый", "голубой", "хаки",   "фиолетовый",
    };
    const char *colour = code < std::size(kColourNames) ? kColourNames[code] : "?";
    return CellImageName(x, y) + QStringLiteral(": ") + QString::fromUtf8(colour);
}

Cell CellFromImageName(const QString &name)
{
    const auto digit = [&](int position) {
        return std::uint8_t(toolkit::StrToInt(name.mid(position, 1).toLatin1()) - 1);
    };
    return Cell {digit(2), digit(1)};
}
