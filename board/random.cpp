// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/random.h"

#include <chrono>

void GameRandom::Randomize()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The seed is 32 bits wide, so the upper half of the clock count is folded into the lower
    // half.
    engine_.seed(std::uint32_t(now) ^ std::uint32_t(std::uint64_t(now) >> 32));
}

std::uint32_t GameRandom::Random(std::uint32_t n)
{
    // An installed source bypasses the engine, so Randomize has no effect on its draws.
    if (source_)
        return source_(n);
    // Both bounds are inclusive, and n must be at least 1, as 0 - 1 would wrap to the largest
    // value.
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine_);
}
