// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/live_text_accessible.h"

#include "toolkit/text_parts.h"

namespace toolkit {
LiveTextAccessible::LiveTextAccessible(QWidget *control, std::function<QString()> text)
    : QAccessibleWidget(control, QAccessible::StaticText)
    , text_(std::move(text))
{ }

void *LiveTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LiveTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

// The words are the text alone: a name would be kept by screen readers, stale.
QString LiveTextAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name || t == QAccessible::Value)
        return QString();
    return QAccessibleWidget::text(t);
}

void LiveTextAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString LiveTextAccessible::text(int startOffset, int endOffset) const
{
    return TextBetween(text_(), startOffset, endOffset);
}

QString LiveTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return HandOver(TextPartAsked(text_(), boundaryType, offset, 0, PartSide::Before), startOffset,
                    endOffset);
}

QString LiveTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    return HandOver(TextPartAsked(text_(), boundaryType, offset, 0, PartSide::After), startOffset,
                    endOffset);
}

QString LiveTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    return HandOver(TextPartAsked(text_(), boundaryType, offset, 0, PartSide::At), startOffset,
                    endOffset);
}

int LiveTextAccessible::characterCount() const
{
    return int(text_().size());
}

// The text is not drawn: each character stands where the whole control does, so
// that a screen reader reviewing the screen finds the text in its place.
QRect LiveTextAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return QRect();
    return rect();
}

int LiveTextAccessible::offsetAtPoint(const QPoint &point) const
{
    return rect().contains(point) && characterCount() > 0 ? 0 : -1;
}

QString LiveTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    return HandOver(AttributeRun(text_(), offset), startOffset, endOffset);
}

} // namespace toolkit
