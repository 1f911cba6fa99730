// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/plain_text_accessible.h"

#include "toolkit/text_parts.h"

namespace toolkit {
namespace {

// A part's text, its start and end given in the two offsets, as screen readers ask.
QString HandOver(const TextPart &part, int *startOffset, int *endOffset)
{
    *startOffset = part.start;
    *endOffset = part.end;
    return part.text;
}

} // namespace

PlainTextAccessible::PlainTextAccessible(QWidget *control, QAccessible::Role role)
    : QAccessibleWidget(control, role)
{ }

void *PlainTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString PlainTextAccessible::text(QAccessible::Text t) const
{
    return QAccessibleWidget::text(t);
}

QString PlainTextAccessible::text(int startOffset, int endOffset) const
{
    return TextBetween(PlainText(), startOffset, endOffset);
}

QString PlainTextAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    return HandOver(
            TextPartAsked(PlainText(), boundaryType, offset, cursorPosition(), PartSide::Before),
            startOffset, endOffset);
}

QString PlainTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return HandOver(
            TextPartAsked(PlainText(), boundaryType, offset, cursorPosition(), PartSide::After),
            startOffset, endOffset);
}

QString PlainTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    return HandOver(TextPartAsked(PlainText(), boundaryType, offset, cursorPosition(), PartSide::At),
                    startOffset, endOffset);
}

int PlainTextAccessible::characterCount() const
{
    return int(PlainText().size());
}

QString PlainTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    return HandOver(AttributeRun(PlainText(), offset), startOffset, endOffset);
}

} // namespace toolkit
