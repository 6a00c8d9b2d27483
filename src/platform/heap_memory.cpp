/*
 * Small blocks of memory from the C library's heap, the same on every
 * system.
 */
#include "platform.h"

#include <cstdlib>

void* platform_allocate(size_t bytes)
{
    return malloc(bytes);
}

void* platform_allocate_zeroed(size_t count, size_t size)
{
    return calloc(count, size);   /* checks the product itself */
}

void* platform_reallocate(void* block, size_t bytes)
{
    return realloc(block, bytes);
}

void platform_free(void* block)
{
    free(block);
}
