// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace toolkit {

// A control read as a table of cells that screen readers cannot select: what is
// left to a table is its cells and their count.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TableAccessible(QWidget *table)
        : QAccessibleWidget(table, QAccessible::Table)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The table interface is the second base class, so the pointer must be cast to it before
        // it becomes a void pointer; the caller cannot make that adjustment afterwards.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        // Whatever else a widget offers, such as its actions, still comes from the base class.
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Every question about selection is answered with none: counts are 0, lists are empty, and
    // requests to select or unselect return false to say that nothing was done.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // This class stores nothing about rows or columns, so a change of the model leaves nothing to
    // refresh.
    void modelChange(QAccessibleTableModelChangeEvent *) override { }
};

} // namespace toolkit
