/*
 * Growing the table of stored lines.  Blocks are allocated whole and never
 * moved; only the small array of block pointers is ever reallocated.  Pages
 * of a block that no record reaches are never touched, so they cost no
 * resident memory.  Large blocks ask for huge pages, which cuts the cost of
 * first touching fresh memory, most of the work of storing a long log.
 */
#include "log_table.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

constexpr uint64_t FIRST_BLOCK_POINTERS = 16;
constexpr size_t HUGE_PAGE = size_t{2} << 20;

void* allocate_block(uint64_t records)
{
    size_t bytes = records * sizeof(LogRecord);
    if (bytes < HUGE_PAGE)
        return malloc(bytes);
    void* block = nullptr;
    if (posix_memalign(&block, HUGE_PAGE, bytes) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);   /* a hint: without it, plain pages */
#endif
    return block;
}

bool grow_block_array(LogTable* table)
{
    uint64_t capacity = table->blockCapacity ? table->blockCapacity * 2 : FIRST_BLOCK_POINTERS;
    void* grown = realloc(table->blocks, capacity * sizeof(LogRecord*));
    if (grown == nullptr)
        return false;
    table->blocks = static_cast<LogRecord**>(grown);
    table->blockCapacity = capacity;
    return true;
}

}  // namespace

bool log_table_reserve(LogTable* table, uint64_t index)
{
    while (log_block_place(index).block >= table->blockCount) {
        if (table->blockCount == table->blockCapacity && !grow_block_array(table))
            return false;
        void* block = allocate_block(log_block_size(table->blockCount));
        if (block == nullptr)
            return false;
        table->blocks[table->blockCount++] = static_cast<LogRecord*>(block);
    }
    return true;
}

void log_table_release(LogTable* table)
{
    for (uint64_t i = 0; i < table->blockCount; i++)
        free(table->blocks[i]);
    free(table->blocks);
    *table = LogTable{};
}
