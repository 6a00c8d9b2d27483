/*
 * Growing the table of stored lines.  Blocks are allocated whole and never
 * moved; only the small array of block pointers is ever reallocated.  Pages
 * of a block that no record reaches are never touched, so they cost no
 * resident memory.  Every block comes from the platform, large ones on
 * large pages where it has them.
 */
#include "log_table.h"

#include "platform.h"

namespace {

constexpr uint64_t FIRST_BLOCK_POINTERS = 16;
constexpr size_t LARGE_BLOCK = size_t{2} << 20;   /* from here on, a block of the platform's */

size_t block_bytes(uint64_t block)
{
    return log_block_size(block) * sizeof(LogRecord);
}

void* allocate_block(uint64_t block)
{
    size_t bytes = block_bytes(block);
    return bytes < LARGE_BLOCK ? platform_allocate(bytes) : platform_allocate_large(bytes);
}

}  // namespace

bool log_table_reserve(LogTable* table, uint64_t index)
{
    while (log_block_place(index).block >= table->blockCount) {
        if (!platform_room_for(&table->blocks, table->blockCount, &table->blockCapacity, FIRST_BLOCK_POINTERS))
            return false;
        void* block = allocate_block(table->blockCount);
        if (block == nullptr)
            return false;
        table->blocks[table->blockCount++] = static_cast<LogRecord*>(block);
    }
    return true;
}

void log_table_release(LogTable* table)
{
    for (uint64_t i = 0; i < table->blockCount; i++) {
        if (block_bytes(i) < LARGE_BLOCK)
            platform_free(table->blocks[i]);
        else
            platform_free_large(table->blocks[i]);
    }
    platform_free(table->blocks);
    *table = LogTable{};
}
