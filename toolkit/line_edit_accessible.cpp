// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/line_edit_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace toolkit {

LineEditAccessible::LineEditAccessible(QLineEdit *field)
    : PlainTextAccessible(field, QAccessible::EditableText)
{ }

QLineEdit *LineEditAccessible::field() const
{
    return static_cast<QLineEdit *>(widget());
}

void *LineEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return PlainTextAccessible::interface_cast(type);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = field()->isReadOnly();
    state.editable = !field()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString LineEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return field()->text();
    return PlainTextAccessible::text(t);
}

QString LineEditAccessible::PlainText() const
{
    return field()->text();
}

void LineEditAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t == QAccessible::Value)
        field()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

void LineEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

int LineEditAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

// The field tells where its cursor is drawn; a character's place is measured
// from there along the text, as the field lays it out on one line.
QRect LineEditAccessible::characterRect(int offset) const
{
    const QString text = field()->text();
    if (offset < 0 || offset >= text.size())
        return QRect();
    const QFontMetrics metrics(field()->font());
    const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int left = cursor.left() + metrics.horizontalAdvance(text.left(offset))
            - metrics.horizontalAdvance(text.left(field()->cursorPosition()));
    const QRect rect(left, cursor.top(), metrics.horizontalAdvance(text.mid(offset, 1)),
                     cursor.height());
    return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint inField = field()->mapFromGlobal(point);
    if (!field()->rect().contains(inField))
        return -1;
    return field()->cursorPositionAt(inField);
}

// The field scrolls to show its cursor: at the end first, then at the start.
void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// Through setText, which the field's validator and length limit still check.
void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    const QString old = field()->text();
    const int start = std::clamp(startOffset, 0, int(old.size()));
    const int end = std::clamp(endOffset, start, int(old.size()));
    field()->setText(QString(old).replace(start, end - start, text));
}

} // namespace toolkit
