// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/picture_grid_accessible.h"

namespace toolkit {
namespace {

// A cell reads as a focusable table cell named by its accessible name, as screen
// readers speak a focused cell only when it is focusable. It has no object of its
// own, so its grid deletes it.
class PictureCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    explicit PictureCellAccessible(const PictureCell &cell)
        : cell_(cell)
    { }

    // Holds for as long as the interface exists: the destructor of the grid deletes each
    // registered interface in its body, before the cells that they refer to are destroyed with its
    // members.
    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return GridInterface()->window(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Row, column and table are reached through this interface; a request for another kind,
        // such as actions or text, gets nullptr.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    QAccessibleInterface *parent() const override { return GridInterface(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? cell_.AccessibleName() : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        const QWidget &grid = cell_.Grid();
        if (!grid.isVisible())
            return QRect();
        const QRect geometry = cell_.Geometry();
        // Geometry is in the coordinates of the grid's parent, while mapToGlobal wants the grid's
        // own, so the grid's position is taken off first. With the grid at (10, 20) and a cell at
        // (30, 50), the point mapped is (20, 30).
        return QRect(grid.mapToGlobal(geometry.topLeft() - grid.pos()), geometry.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        const PictureGrid &grid = cell_.Grid();
        QAccessible::State state;
        state.focusable = true;
        // FocusedCell keeps its cell after the keyboard focus has left the grid, so both
        // conditions are needed.
        state.focused = grid.hasFocus() && grid.FocusedCell() == &cell_;
        state.invisible = !grid.isVisible();
        state.offscreen = state.invisible;
        return state;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Cells fill the rows in order of creation: with 4 columns, index 6 is column 2 of row 1, both
    // counted from 0.
    int columnIndex() const override { return cell_.Index() % cell_.Grid().Columns(); }
    int rowIndex() const override { return cell_.Index() / cell_.Grid().Columns(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return GridInterface(); }

private:
    QAccessibleInterface *GridInterface() const
    {
        return QAccessible::queryAccessibleInterface(&cell_.Grid());
    }

    const PictureCell &cell_;
};

} // namespace

// The first call for a cell registers a new interface and keeps its ID; later calls look up the
// same object by that ID. The ID also tells the grid's destructor that there is an interface to
// delete.
QAccessibleInterface *PictureGrid::CellInterface(const PictureCell &cell) const
{
    if (!cell.accessibleId_)
        cell.accessibleId_ =
                QAccessible::registerAccessibleInterface(new PictureCellAccessible(cell));
    return QAccessible::accessibleInterface(cell.accessibleId_);
}

PictureGridAccessible::PictureGridAccessible(PictureGrid *grid)
    : TableAccessible(grid)
{ }

QAccessible::State PictureGridAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The widget's state reports focus whenever the grid has it. It is cleared so that the cell
    // alone reads as focused, which focusChild leads to.
    state.focused = false;
    return state;
}

int PictureGridAccessible::childCount() const
{
    return grid()->CellCount();
}

QAccessibleInterface *PictureGridAccessible::child(int index) const
{
    // Cell checks the range, so an index below 0 or past the last cell ends as nullptr.
    const PictureCell *cell = grid()->Cell(index);
    return cell ? grid()->CellInterface(*cell) : nullptr;
}

int PictureGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int index = 0; index < grid()->CellCount(); ++index) {
        // Comparing pointers works because CellInterface returns the same object for a cell each
        // time. The search also registers interfaces for the cells it passes that had none.
        if (grid()->CellInterface(*grid()->Cell(index)) == child)
            return index;
    }
    return -1;
}

QAccessibleInterface *PictureGridAccessible::childAt(int x, int y) const
{
    // Screen readers give screen coordinates, and OwnCellAt expects the grid's. A point between
    // cells gives nullptr.
    const PictureCell *cell = grid()->OwnCellAt(grid()->mapFromGlobal(QPoint(x, y)));
    return cell ? grid()->CellInterface(*cell) : nullptr;
}

QAccessibleInterface *PictureGridAccessible::focusChild() const
{
    const PictureCell *cell = grid()->FocusedCell();
    return cell && grid()->hasFocus() ? grid()->CellInterface(*cell) : nullptr;
}

QAccessibleInterface *PictureGridAccessible::cellAt(int row, int column) const
{
    // CellAt rejects a column past the last one, which would otherwise land in the next row.
    const PictureCell *cell = grid()->CellAt(row, column);
    return cell ? grid()->CellInterface(*cell) : nullptr;
}

} // namespace toolkit
