/*
 * Memory on Windows: small blocks from the C library's heap, large ones
 * straight from the system, whose committed pages are backed only when
 * first touched.
 */
#include "platform.h"

#include <cstdlib>
#include <windows.h>

void* platform_allocate(size_t bytes)
{
    return malloc(bytes);
}

void* platform_reallocate(void* block, size_t bytes)
{
    return realloc(block, bytes);
}

void platform_free(void* block)
{
    free(block);
}

void* platform_allocate_large(size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void platform_free_large(void* block)
{
    VirtualFree(block, 0, MEM_RELEASE);
}
