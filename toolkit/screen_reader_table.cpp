// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/screen_reader_table.h"

namespace toolkit {

ScreenReaderTable::ScreenReaderTable(QWidget *parent, const QString &name, const QRect &geometry,
                                     int columns)
    : QWidget(parent)
    , columns_(columns)
{
    setObjectName(name);
    setGeometry(geometry);
}

int ScreenReaderTable::Rows() const
{
    const int cells = int(findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size());
    return (cells + columns_ - 1) / columns_;
}

QWidget *ScreenReaderTable::CellAt(int row, int column) const
{
    if (row < 0 || column < 0 || column >= columns_)
        return nullptr;
    const QList<QWidget *> cells = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const qsizetype index = qsizetype(row) * columns_ + column;
    return index < cells.size() ? cells[index] : nullptr;
}

int ScreenReaderTable::IndexOf(const QWidget *cell) const
{
    return int(findChildren<QWidget *>(Qt::FindDirectChildrenOnly).indexOf(cell));
}

ReadOut::ReadOut(ScreenReaderTable *table, const QString &name, const QRect &geometry)
    : QWidget(table)
{
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace toolkit
