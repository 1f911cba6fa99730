// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/grid.h"

#include <QAccessibleWidget>

namespace toolkit {
namespace {

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(Grid *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        QWidget *cell = grid()->CellAt(row, column);
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }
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
    Grid *grid() const { return static_cast<Grid *>(widget()); }
};

// A cell reads as focusable, as screen readers speak a focused cell only then.
class GridCellAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface
{
public:
    explicit GridCellAccessible(QWidget *cell)
        : QAccessibleWidget(cell, QAccessible::Cell)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *readOut = qobject_cast<const ReadOut *>(object());
        if (t == QAccessible::Name && readOut && readOut->Text)
            return readOut->Text();
        return QAccessibleWidget::text(t);
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return grid()->IndexOf(widget()) % grid()->Columns(); }
    int rowIndex() const override { return grid()->IndexOf(widget()) / grid()->Columns(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override
    {
        return QAccessible::queryAccessibleInterface(grid());
    }

private:
    Grid *grid() const { return static_cast<Grid *>(widget()->parentWidget()); }
};

QAccessibleInterface *GridAccessibleFactory(const QString &className, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String(Grid::staticMetaObject.className()))
        return new GridAccessible(static_cast<Grid *>(widget));
    // Asked once a widget, under its most derived class name.
    const bool mostDerived = className == QLatin1String(object->metaObject()->className());
    if (mostDerived && qobject_cast<Grid *>(widget->parentWidget()))
        return new GridCellAccessible(widget);
    return nullptr;
}

} // namespace

Grid::Grid(QWidget *parent, const QString &name, const QRect &geometry, int columns)
    : QWidget(parent)
    , columns_(columns)
{
    setObjectName(name);
    setGeometry(geometry);
    QAccessible::installFactory(GridAccessibleFactory);
}

int Grid::Rows() const
{
    const int cells = int(findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size());
    return (cells + columns_ - 1) / columns_;
}

QWidget *Grid::CellAt(int row, int column) const
{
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
