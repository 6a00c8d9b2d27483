/*
 * The stored log lines.  Each kept line sits in an 80-byte record: its text,
 * its line feed when it had one, and a zero byte.  The table grows in large
 * blocks that are never moved, so a record's address is stable for the run
 * and growing costs no copy.
 */
#ifndef ZAVCALC_LOG_TABLE_H
#define ZAVCALC_LOG_TABLE_H

#include <cstddef>
#include <cstdint>

constexpr size_t LOG_RECORD_SIZE = 80;   /* text, line feed, zero byte */
constexpr size_t LOG_TEXT_MAX = 78;      /* characters of a line that a record keeps */

/* Block b holds LOG_FIRST_BLOCK << b records until blocks reach
 * LOG_LARGEST_BLOCK; every later block has that size.  A short log costs one
 * small block; a long one a few dozen large ones. */
constexpr unsigned LOG_FIRST_SHIFT = 9;     /* 512 records: 40 KiB */
constexpr unsigned LOG_LARGEST_SHIFT = 20;  /* 1 Mi records: 80 MiB */
constexpr uint64_t LOG_FIRST_BLOCK = uint64_t{1} << LOG_FIRST_SHIFT;
constexpr uint64_t LOG_LARGEST_BLOCK = uint64_t{1} << LOG_LARGEST_SHIFT;
constexpr unsigned LOG_GROWING_BLOCKS = LOG_LARGEST_SHIFT - LOG_FIRST_SHIFT;
/* records held by the growing blocks together */
constexpr uint64_t LOG_GROWING_RECORDS = LOG_LARGEST_BLOCK - LOG_FIRST_BLOCK;

struct LogRecord {
    char text[LOG_RECORD_SIZE];
};

struct LogTable {
    LogRecord** blocks;       /* blockCount blocks, sized as above */
    uint64_t blockCount;
    uint64_t blockCapacity;   /* room in the blocks array */
    uint64_t recordCount;     /* kept lines: the access count */
};

struct BlockPlace {
    uint64_t block;
    uint64_t offset;
};

/* Which block holds record index, and where in it. */
inline BlockPlace log_block_place(uint64_t index)
{
    if (index < LOG_GROWING_RECORDS) {
        uint64_t shifted = index + LOG_FIRST_BLOCK;
        unsigned top = 63u - static_cast<unsigned>(__builtin_clzll(shifted));
        return BlockPlace{top - LOG_FIRST_SHIFT, shifted - (uint64_t{1} << top)};
    }
    uint64_t beyond = index - LOG_GROWING_RECORDS;
    return BlockPlace{LOG_GROWING_BLOCKS + (beyond >> LOG_LARGEST_SHIFT), beyond & (LOG_LARGEST_BLOCK - 1)};
}

/* The number of records block b holds. */
inline uint64_t log_block_size(uint64_t block)
{
    return block < LOG_GROWING_BLOCKS ? LOG_FIRST_BLOCK << block : LOG_LARGEST_BLOCK;
}

inline LogRecord* log_record(const LogTable* table, uint64_t index)
{
    BlockPlace place = log_block_place(index);
    return &table->blocks[place.block][place.offset];
}

/* Makes sure the slot at index exists; false when memory ran out. */
bool log_table_reserve(LogTable* table, uint64_t index);

/* Gives back every block; the table is empty afterwards. */
void log_table_release(LogTable* table);

#endif
