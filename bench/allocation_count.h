// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Heap allocations the whole process has made so far, through operator new and
// through the C allocator (Qt's containers allocate with malloc, not operator new).
std::uint64_t HeapAllocations();
