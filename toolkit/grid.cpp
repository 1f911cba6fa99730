// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/grid.h"

namespace toolkit {

// Treats a widget's direct children as table cells numbered row by row, with no cell list of its
// own. CellAt and IndexOf convert between a cell and its place in that child order, so adding or
// deleting a child renumbers the cells after it.
Grid::Grid(QWidget *parent, const QString &name, const QRect &geometry, int columns)
    : QWidget(parent)
    , columns_(columns)
{
    setObjectName(name);
    setGeometry(geometry);
}

int Grid::Rows() const
{
    const int cells = int(findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size());
    // Rounds up so that a part-filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3.
    return (cells + columns_ - 1) / columns_;
}

QWidget *Grid::CellAt(int row, int column) const
{
    // Without the upper bound on column, a column past the end would yield a cell of the next row.
    if (row < 0 || column < 0 || column >= columns_)
        return nullptr;
    const QList<QWidget *> cells = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const qsizetype index = qsizetype(row) * columns_ + column;
    return index < cells.size() ? cells[index] : nullptr;
}

int Grid::IndexOf(const QWidget *cell) const
{
    return int(findChildren<QWidget *>(Qt::FindDirectChildrenOnly).indexOf(cell));
}

ReadOut::ReadOut(Grid *grid, const QString &name, const QRect &geometry)
    : QWidget(grid)
{
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace toolkit
