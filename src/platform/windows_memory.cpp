/*
 * Large blocks of memory on Windows, straight from the system, whose
 * committed pages are backed only when first touched.  Small ones are
 * heap_memory.cpp's.
 */
#include "platform.h"

#include <windows.h>

void* platform_allocate_large(size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void platform_free_large(void* block)
{
    VirtualFree(block, 0, MEM_RELEASE);
}
