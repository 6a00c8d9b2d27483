/*
 * The program's memory for in-process tests: the heap, and blocks of any
 * size from it, until a test makes it run out.
 */
#include "capture_memory.h"

#include <cstdlib>

#include "platform.h"

namespace {

long allocations_left = -1;   /* below zero: no end */

/* Whether one more allocation may succeed; counts it. */
bool may_allocate()
{
    if (allocations_left < 0)
        return true;
    if (allocations_left == 0)
        return false;
    allocations_left--;
    return true;
}

}  // namespace

void capture_memory_runs_out_after(long allocations)
{
    allocations_left = allocations;
}

void* platform_allocate(size_t bytes)
{
    return may_allocate() ? malloc(bytes) : nullptr;
}

void* platform_allocate_zeroed(size_t count, size_t size)
{
    return may_allocate() ? calloc(count, size) : nullptr;
}

void* platform_reallocate(void* block, size_t bytes)
{
    return may_allocate() ? realloc(block, bytes) : nullptr;
}

void platform_free(void* block)
{
    free(block);
}
