// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <random>

// The game's one pseudo-random generator, reseeded from the clock at every new game.
class GameRandom
{
public:
    // A source of draws that stands in for the clock-seeded engine; tests install
    // one to replay a game or to feed chosen values. It returns a value below n.
    using Source = std::function<std::uint32_t(std::uint32_t n)>;

    void Randomize();
    // A uniform integer from 0 to n - 1.
    std::uint32_t Random(std::uint32_t n);

    void SetSourceForTesting(Source source) { source_ = std::move(source); }

private:
    std::mt19937 engine_;
    Source source_;
};
