// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/live_text_accessible.h"

#include <utility>

namespace toolkit {

LiveTextAccessible::LiveTextAccessible(QWidget *control, std::function<QString()> text)
    : PlainTextAccessible(control, QAccessible::StaticText)
    , text_(std::move(text))
{ }

QAccessible::State LiveTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

QString LiveTextAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return ScreenReadersKeepNames() ? QString() : text_();
    if (t == QAccessible::Value)
        return QString();
    return PlainTextAccessible::text(t);
}

void LiveTextAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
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

} // namespace toolkit
