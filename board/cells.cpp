#include "board/cells.h"

#include "toolkit/text.h"

QString CellImageName(int x, int y)
{
    return QStringLiteral("a%1%2").arg(y + 1).arg(x + 1);
}

Cell CellFromImageName(const QString &name)
{
    const auto digit = [&](int position) {
        return std::uint8_t(toolkit::StrToInt(name.mid(position, 1).toLatin1()) - 1);
    };
    return Cell {digit(2), digit(1)};
}
