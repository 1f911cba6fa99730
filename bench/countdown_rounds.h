// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The countdown's ticks on a shown window, with callgrind counting only the ticks
// of one kind: run under valgrind --tool=callgrind --collect-atstart=no, the
// collected instructions divided by the ticks printed give the cost of one tick,
// its repaint and its transfer to the X server included.

#include <valgrind/callgrind.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <vector>

namespace countdown_rounds {

constexpr int kTicksPerRound = 36;

// steady: the ticks that hide one dot (steps 1 to 34); reset: the tick that
// shows all 35 dots again (step 0). The run-out tick at step 35 is neither.
// round: all 36 ticks, each begun with caches that hold none of the program's
// data, as the machine's other programs leave them in 500 ms.
inline bool Counted(const char *kind, int step)
{
    if (std::strcmp(kind, "round") == 0)
        return true;
    if (std::strcmp(kind, "reset") == 0)
        return step == 0;
    return step >= 1 && step <= 34;
}

inline bool KnownKind(const char *kind)
{
    return std::strcmp(kind, "steady") == 0 || std::strcmp(kind, "reset") == 0
            || std::strcmp(kind, "round") == 0;
}

// Writes a line of every 64 bytes of a buffer larger than the last-level cache
// that run.sh has callgrind simulate, which leaves no other line in it.
inline void EmptyCaches()
{
    static std::vector<char> other(32 << 20);
    for (std::size_t i = 0; i < other.size(); i += 64)
        ++other[i];
}

// Runs rounds of 36 ticks through tick(step), step being the countdown step at the
// start of the tick, and prints how many were counted.
template<class Tick>
void Run(const char *kind, int rounds, Tick &&tick)
{
    // A first round outside the count draws every state once.
    int counted = 0;
    for (int round = 0; round <= rounds; ++round) {
        for (int step = 0; step < kTicksPerRound; ++step) {
            const bool count = round > 0 && Counted(kind, step);
            if (count && std::strcmp(kind, "round") == 0)
                EmptyCaches();
            if (count)
                CALLGRIND_TOGGLE_COLLECT;
            tick(step);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (count) {
                CALLGRIND_TOGGLE_COLLECT;
                ++counted;
            }
        }
    }
    std::printf("ticks: %d\n", counted);
}

} // namespace countdown_rounds
