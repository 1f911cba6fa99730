// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

namespace toolkit {

// A container whose child widgets screen readers read as the cells of one table,
// row by row, in the order of their creation. It draws nothing of its own; each
// cell keeps its own name, and the cell with the keyboard focus is the table's
// focused cell.
class ScreenReaderTable : public QWidget
{
    Q_OBJECT
public:
    ScreenReaderTable(QWidget *parent, const QString &name, const QRect &geometry, int columns);

    int Columns() const { return columns_; }
    int Rows() const;
    // The child widget in the given row and column, or nullptr.
    QWidget *CellAt(int row, int column) const;
    // The row and column of a child widget, row * Columns() + column; -1 for none.
    int IndexOf(const QWidget *cell) const;

private:
    int columns_;
};

// A cell of a screen reader table that draws nothing and takes no mouse events: a screen reader
// reads it as the text that Text makes when asked, such as a line of a table
// whose parts other controls show.
class ReadOut : public QWidget
{
    Q_OBJECT
public:
    ReadOut(ScreenReaderTable *table, const QString &name, const QRect &geometry);

    std::function<QString()> Text;
};

} // namespace toolkit
