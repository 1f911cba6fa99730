// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seed of a random test: the one the environment variable names, to replay a
// run, or a fresh one. Printed either way, so that a failure can be replayed.

#include <QString>

#include <cstdio>
#include <random>

// Printed as "<test>: seed N (replay with VARIABLE=N)".
inline unsigned TestSeed(const char *test, const char *variable)
{
    bool ok = false;
    unsigned seed = qEnvironmentVariable(variable).toUInt(&ok);
    if (!ok)
        seed = std::random_device {}();
    std::printf("%s: seed %u (replay with %s=%u)\n", test, seed, variable, seed);
    return seed;
}
