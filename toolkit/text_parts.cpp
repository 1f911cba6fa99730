// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/text_parts.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace toolkit {
namespace {

// The offsets screen readers use for the end of the text and for the cursor.
constexpr int kEndOfText = -1;
constexpr int kCursor = -2;

// Where the parts of text begin and end, from 0 to its length; a boundary the
// finder reports counts when it has one of the reasons asked for, or any reason
// when none is asked for.
std::vector<int> FinderBoundaries(const QString &text, QTextBoundaryFinder::BoundaryType type,
                                  QTextBoundaryFinder::BoundaryReasons reasons = {})
{
    std::vector<int> boundaries {0};
    QTextBoundaryFinder finder(type, text);
    for (qsizetype position = finder.toNextBoundary(); position > 0;
         position = finder.toNextBoundary()) {
        if (!reasons || (finder.boundaryReasons() & reasons))
            boundaries.push_back(int(position));
    }
    if (boundaries.back() != text.size())
        boundaries.push_back(int(text.size()));
    return boundaries;
}

// A line ends after its line break, or at the end of the text.
std::vector<int> LineBoundaries(const QString &text)
{
    std::vector<int> boundaries {0};
    for (qsizetype lineBreak = text.indexOf(QLatin1Char('\n')); lineBreak >= 0;
         lineBreak = text.indexOf(QLatin1Char('\n'), lineBreak + 1))
        boundaries.push_back(int(lineBreak + 1));
    if (boundaries.back() != text.size())
        boundaries.push_back(int(text.size()));
    return boundaries;
}

std::vector<int> Boundaries(const QString &text, QAccessible::TextBoundaryType boundary)
{
    if (text.isEmpty())
        return {0};
    switch (boundary) {
    case QAccessible::CharBoundary:
        return FinderBoundaries(text, QTextBoundaryFinder::Grapheme);
    // A word runs to the next one's start, its spaces and punctuation with it, as
    // screen readers move by words: one key press, one word said.
    case QAccessible::WordBoundary:
        return FinderBoundaries(text, QTextBoundaryFinder::Word, QTextBoundaryFinder::StartOfItem);
    case QAccessible::SentenceBoundary:
        return FinderBoundaries(text, QTextBoundaryFinder::Sentence);
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        return LineBoundaries(text);
    case QAccessible::NoBoundary:
        break;
    }
    return {0, int(text.size())};
}

} // namespace

TextPart TextPartNear(const QString &text, QAccessible::TextBoundaryType boundary, int offset,
                      PartSide side)
{
    if (offset < 0 || offset > text.size())
        return {};
    const std::vector<int> boundaries = Boundaries(text, boundary);
    const int parts = int(boundaries.size()) - 1;
    // The part that begins at or before offset; at the end of the text, the one
    // past the last, which only a character has.
    int at =
            int(std::upper_bound(boundaries.begin(), boundaries.end(), offset) - boundaries.begin())
            - 1;
    if (offset == text.size() && boundary != QAccessible::CharBoundary)
        at = parts - 1;
    const int wanted = side == PartSide::Before ? at - 1 : side == PartSide::At ? at : at + 1;
    if (wanted < 0 || wanted >= parts)
        return {};
    const int start = boundaries[std::size_t(wanted)];
    const int end = boundaries[std::size_t(wanted) + 1];
    return {text.mid(start, end - start), start, end};
}

QString TextBetween(const QString &text, int start, int end)
{
    if (end == kEndOfText)
        end = int(text.size());
    if (start < 0 || start > end)
        return QString();
    return text.mid(start, end - start);
}

TextPart TextPartAsked(const QString &text, QAccessible::TextBoundaryType boundary, int offset,
                       int cursor, PartSide side)
{
    if (offset == kEndOfText)
        offset = int(text.size());
    else if (offset == kCursor)
        offset = cursor;
    return TextPartNear(text, boundary, offset, side);
}

TextPart AttributeRun(const QString &text, int offset)
{
    if (offset < 0 || offset > text.size())
        return {};
    return {QString(), 0, int(text.size())};
}

} // namespace toolkit
