// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessibility.h"

#include "toolkit/announcer.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/line_edit_accessible.h"
#include "toolkit/live_text_accessible.h"
#include "toolkit/picture_grid_accessible.h"
#include "toolkit/screen_reader_table.h"
#include "toolkit/shape.h"
#include "toolkit/table_accessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace toolkit {
namespace {

// A label reads as static text, labelled by its caption label, if any.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    { }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
            QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        const auto *label = static_cast<const Label *>(widget());
        // Qt's pairs name what the other object is to this one.
        if ((match & QAccessible::Label) && label->CaptionLabel())
            related.append({QAccessible::queryAccessibleInterface(label->CaptionLabel()),
                            QAccessible::Label});
        if ((match & QAccessible::Labelled) && label->CaptionFor())
            related.append({QAccessible::queryAccessibleInterface(label->CaptionFor()),
                            QAccessible::Labelled});
        return related;
    }
};

class ScreenReaderTableAccessible : public TableAccessible
{
public:
    explicit ScreenReaderTableAccessible(ScreenReaderTable *table)
        : TableAccessible(table)
    { }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        QWidget *cell = table()->CellAt(row, column);
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }
    int columnCount() const override { return table()->Columns(); }
    int rowCount() const override { return table()->Rows(); }

private:
    ScreenReaderTable *table() const { return static_cast<ScreenReaderTable *>(widget()); }
};

// A cell reads as focusable, as screen readers speak a focused cell only then.
class TableCellAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface
{
public:
    explicit TableCellAccessible(QWidget *cell)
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
    int columnIndex() const override { return owner()->IndexOf(widget()) % owner()->Columns(); }
    int rowIndex() const override { return owner()->IndexOf(widget()) / owner()->Columns(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override
    {
        return QAccessible::queryAccessibleInterface(owner());
    }

private:
    ScreenReaderTable *owner() const
    {
        return static_cast<ScreenReaderTable *>(widget()->parentWidget());
    }
};

} // namespace

// The toolkit's controls are plain QWidgets, which screen readers would take for
// fillers: forms read as windows, labels and shape layers as static text, a screen
// reader table and a picture grid as tables of their cells, and the announcer's
// notices as notifications. A field reads through our own text interface, as
// Qt's loops.
QAccessibleInterface *ToolkitAccessible(const QString &className, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Asked once a widget, under its most derived class name.
    const bool mostDerived = className == QLatin1String(object->metaObject()->className());
    if (mostDerived && qobject_cast<ScreenReaderTable *>(widget->parentWidget()))
        return new TableCellAccessible(widget);
    if (className == QLatin1String(Form::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String(Label::staticMetaObject.className()))
        return new LabelAccessible(static_cast<Label *>(widget));
    if (className == QLatin1String(ScreenReaderTable::staticMetaObject.className()))
        return new ScreenReaderTableAccessible(static_cast<ScreenReaderTable *>(widget));
    if (className == QLatin1String(PictureGrid::staticMetaObject.className()))
        return new PictureGridAccessible(static_cast<PictureGrid *>(widget));
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new LineEditAccessible(static_cast<QLineEdit *>(widget));
    if (className == QLatin1String(ShapeLayer::staticMetaObject.className())) {
        auto *layer = static_cast<ShapeLayer *>(widget);
        return new LiveTextAccessible(
                layer, [layer] { return layer->LiveText ? layer->LiveText() : QString(); });
    }
    if (className == QLatin1String(Notice::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace toolkit
