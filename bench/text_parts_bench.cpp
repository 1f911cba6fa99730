// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader's question about the name field costs: the character, word
// and line at, before and after each offset of the longest name the field takes.

#include "toolkit/text_parts.h"

#include <benchmark/benchmark.h>

namespace {

// 255 characters, the field's limit: words of five letters and a space.
QString LongestName()
{
    QString name;
    while (name.size() < 255)
        name += QStringLiteral("Игрок ");
    return name.left(255);
}

void EveryOffset(benchmark::State &state, QAccessible::TextBoundaryType boundary)
{
    const QString name = LongestName();
    for (auto _ : state) {
        for (int offset = 0; offset <= name.size(); ++offset) {
            for (const toolkit::PartSide side :
                 {toolkit::PartSide::Before, toolkit::PartSide::At, toolkit::PartSide::After})
                benchmark::DoNotOptimize(toolkit::TextPartNear(name, boundary, offset, side));
        }
    }
    state.SetItemsProcessed(state.iterations() * 3 * (name.size() + 1));
}

} // namespace

BENCHMARK_CAPTURE(EveryOffset, character, QAccessible::CharBoundary);
BENCHMARK_CAPTURE(EveryOffset, word, QAccessible::WordBoundary);
BENCHMARK_CAPTURE(EveryOffset, line, QAccessible::LineBoundary);
BENCHMARK_MAIN();
