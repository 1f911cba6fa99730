// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/picture_grid.h"

#include <QAccessibleWidget>

namespace toolkit {

// A picture grid reads as a table of its cells, row by row. The grid holds the
// keyboard focus, but its focused cell is what reads as focused.
class PictureGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit PictureGridAccessible(PictureGrid *grid);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid()->Columns(); }
    int rowCount() const override { return grid()->Rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

private:
    PictureGrid *grid() const { return static_cast<PictureGrid *>(widget()); }
};

} // namespace toolkit
