/*
 * Large blocks of memory on a POSIX system, on huge pages, which cuts the
 * cost of first touching fresh memory, most of the work of storing a long
 * log.  Small ones are heap_memory.cpp's.
 */
#include "platform.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

constexpr size_t HUGE_PAGE = size_t{2} << 20;

}  // namespace

void* platform_allocate_large(size_t bytes)
{
    void* block = nullptr;
    if (posix_memalign(&block, HUGE_PAGE, bytes) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);   /* a hint: without it, plain pages */
#endif
    return block;
}

void platform_free_large(void* block)
{
    free(block);
}
