// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void __libc_free(void *pointer);
}

namespace {

std::atomic<std::uint64_t> allocations {0};

void *Counted(void *pointer)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return pointer;
}

} // namespace

std::uint64_t HeapAllocations()
{
    return allocations.load(std::memory_order_relaxed);
}

// Defined in the executable, these take the place of the C library's for every
// shared library of the process too.
extern "C" void *malloc(std::size_t size)
{
    return Counted(__libc_malloc(size));
}

extern "C" void *calloc(std::size_t count, std::size_t size)
{
    return Counted(__libc_calloc(count, size));
}

extern "C" void *realloc(void *pointer, std::size_t size)
{
    return Counted(__libc_realloc(pointer, size));
}

extern "C" void free(void *pointer)
{
    __libc_free(pointer);
}

void *operator new(std::size_t size)
{
    if (void *pointer = __libc_malloc(size == 0 ? 1 : size))
        return Counted(pointer);
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void *pointer) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void *pointer) noexcept
{
    __libc_free(pointer);
}

void operator delete(void *pointer, std::size_t) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void *pointer, std::size_t) noexcept
{
    __libc_free(pointer);
}
