// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace toolkit {

// A control whose plain text screen readers read part by part: every character,
// word, sentence and line at any offset, got at once, and one run of no
// attributes over all of it, so that a spoken line keeps its last character. The
// control gives the text and where its cursor stands.
class PlainTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    PlainTextAccessible(QWidget *control, QAccessible::Role role);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

protected:
    virtual QString PlainText() const = 0;
};

} // namespace toolkit
