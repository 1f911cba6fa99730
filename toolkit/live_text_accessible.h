// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/plain_text_accessible.h"

#include <functional>

namespace toolkit {

// Whether the platform's screen readers keep a name they have read until they are
// told that it changed.
bool ScreenReadersKeepNames();

// A control whose words change often, such as a clock, reads as static text that
// is made each time a screen reader asks for it, and tells no change. Where screen
// readers keep names they have read, but ask for a text every time, the control
// has no name, and they read its text in its place (as they do for a label
// without one); elsewhere its name is its text too.
class LiveTextAccessible : public PlainTextAccessible
{
public:
    LiveTextAccessible(QWidget *control, std::function<QString()> text);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override { }

protected:
    QString PlainText() const override { return text_(); }

private:
    std::function<QString()> text_;
};

} // namespace toolkit
