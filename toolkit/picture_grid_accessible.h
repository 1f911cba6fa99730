// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/picture_grid.h"
#include "toolkit/table_accessible.h"

namespace toolkit {

// A picture grid reads as a table of its cells, row by row. The grid holds the
// keyboard focus, but its focused cell is what reads as focused.
class PictureGridAccessible : public TableAccessible
{
public:
    explicit PictureGridAccessible(PictureGrid *grid);

    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override { return grid()->Columns(); }
    int rowCount() const override { return grid()->Rows(); }

private:
    PictureGrid *grid() const { return static_cast<PictureGrid *>(widget()); }
};

} // namespace toolkit
