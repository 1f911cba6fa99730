#pragma once

// The seed of a random test: the one the environment variable names, to replay a
// run, or a fresh one. Printed either way, so that a failure can be replayed.

#include <QString>

#include <cstdio>
#include <random>

inline unsigned TestSeed(const char *variable)
{
    bool ok = false;
    unsigned seed = qEnvironmentVariable(variable).toUInt(&ok);
    if (!ok)
        seed = std::random_device {}();
    std::printf("seed %u (replay with %s=%u)\n", seed, variable, seed);
    return seed;
}
