// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/plain_text_accessible.h"

class QLineEdit;

namespace toolkit {

// A one-line field reads as editable text whose every character, word, sentence
// and line a screen reader can ask for at any offset, and get at once, and whose
// text is spoken whole: Qt's own reading of a field loops forever when asked for
// the word or sentence at the end of its text, and its attribute runs cut the last
// character off a spoken line.
class LineEditAccessible : public PlainTextAccessible, public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *field);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    QString PlainText() const override;

private:
    QLineEdit *field() const;
};

} // namespace toolkit
