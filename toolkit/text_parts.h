// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QString>

namespace toolkit {

// A part of a text a screen reader asks for: text is the characters from start
// up to end. Where there is no such part, text is empty and start and end are -1.
struct TextPart
{
    QString text;
    int start = -1;
    int end = -1;
};

enum class PartSide { Before, At, After };

// The character, word (with the spaces after it; the spaces before the first word
// are a part of their own), sentence, line or paragraph at offset in text, or the
// one before or after it. An offset at the
// end of the text stands in the last word, sentence or line, as a cursor after
// it does, but after the last character. Offsets outside the text have no part.
TextPart TextPartNear(const QString &text, QAccessible::TextBoundaryType boundary, int offset,
                      PartSide side);

// The same, where offset may also be one of the offsets screen readers use for the
// end of the text (-1) and for the cursor (-2).
TextPart TextPartAsked(const QString &text, QAccessible::TextBoundaryType boundary, int offset,
                       int cursor, PartSide side);

// The characters from start up to end, an end of -1 being the end of the text;
// none for offsets outside it.
QString TextBetween(const QString &text, int start, int end);

// A plain text's one run of attributes, which covers all of it; none for an offset
// outside the text. Screen readers speak a line run by run: a run that ends where
// it was asked for leaves the last character unspoken.
TextPart AttributeRun(const QString &text, int offset);

} // namespace toolkit
