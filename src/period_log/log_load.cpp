/*
 * Loading the log.  The file is read as text: every carriage return is
 * dropped and a Ctrl-Z (byte 26) ends the file.  Lines are found in large
 * blocks read straight from the file.  Until the first line of the period
 * has been seen, a line is tested where it lies in the block and dropped;
 * from then on every line is copied once, into the slot at recordCount, and
 * stays, whatever it holds.
 *
 * A line longer than a record keeps its first 78 bytes and its line feed;
 * the rest is read and discarded, so a long line is always one record.
 */
#include "log_load.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "byte_masks.h"
#include "date_filter.h"
#include "load_texts.h"
#include "log_line.h"
#include "output.h"

namespace {

constexpr size_t READ_BLOCK_SIZE = size_t{128} << 10;   /* stays in the cache while it is scanned */
constexpr size_t READ_PADDING = 128;   /* room to read whole masks and records past the end */

constexpr size_t SINK_BATCH = 256;   /* kept lines handed to the sink at once */

alignas(64) char read_buffer[READ_BLOCK_SIZE + READ_PADDING];

struct LineLoader {
    const AccountingPeriod* period;
    LogTable* table;
    char* slot;          /* the record at recordCount */
    uint64_t slotsLeft;  /* slots from slot to the end of its block */
    size_t stored;       /* bytes of the current line in slot, carriage returns dropped */
    bool inPeriod;
    KeptLineSink sink;
    size_t pendingCount;             /* lines waiting for the sink */
    LineText pending[SINK_BATCH];    /* in the read buffer or in their records */
};

/* Hands the waiting lines to the sink; done before the read buffer that
 * some of them lie in is filled again.  This and the other rare steps stay
 * out of line, so that the loop over plain lines keeps its state in
 * registers. */
__attribute__((noinline)) void flush_kept_lines(LineLoader* loader)
{
    if (loader->pendingCount > 0 && loader->sink.take != nullptr)
        loader->sink.take(loader->sink.context, loader->pending, loader->pendingCount);
    loader->pendingCount = 0;
}

inline void tell_kept_line(LineLoader* loader, LineText text)
{
    loader->pending[loader->pendingCount++] = text;
    if (loader->pendingCount == SINK_BATCH)
        flush_kept_lines(loader);
}

/* Adds the bytes [from, to) of the current line, carriage returns left out,
 * up to the record's limit. */
void take_line_bytes(LineLoader* loader, const char* from, const char* to)
{
    while (from < to && loader->stored < LOG_TEXT_MAX) {
        const char* cr = static_cast<const char*>(memchr(from, '\r', static_cast<size_t>(to - from)));
        const char* stop = cr ? cr : to;
        size_t room = LOG_TEXT_MAX - loader->stored;
        size_t count = static_cast<size_t>(stop - from);
        if (count > room)
            count = room;
        memcpy(loader->slot + loader->stored, from, count);
        loader->stored += count;
        from = cr ? cr + 1 : to;
    }
}

/* Moves on to the first slot of the next block. */
__attribute__((noinline)) bool next_block(LineLoader* loader)
{
    LogTable* table = loader->table;
    if (!log_table_reserve(table, table->recordCount))
        return false;
    BlockPlace place = log_block_place(table->recordCount);
    loader->slot = table->blocks[place.block][place.offset].text;
    loader->slotsLeft = log_block_size(place.block) - place.offset;
    return true;
}

/* Moves on to the next slot once a line has been kept. */
inline bool keep_line(LineLoader* loader)
{
    loader->table->recordCount++;
    if (--loader->slotsLeft > 0) {
        loader->slot += LOG_RECORD_SIZE;
        return true;
    }
    return next_block(loader);
}

/* Ends the line gathered in the slot; false when the next slot could not be had. */
__attribute__((noinline)) bool end_line(LineLoader* loader, bool lineFeed)
{
    size_t end = loader->stored;
    if (lineFeed)
        loader->slot[end++] = '\n';
    loader->slot[end] = '\0';

    if (!loader->inPeriod) {
        LineDate date = read_line_date(loader->slot, loader->stored);
        loader->inPeriod = is_in_period(loader->period, date.month, date.day);
    }
    loader->stored = 0;
    if (!loader->inPeriod)
        return true;
    tell_kept_line(loader, record_text(reinterpret_cast<const LogRecord*>(loader->slot)));
    return keep_line(loader);
}

/* A line that holds a carriage return or a zero byte, or goes on from the
 * block before: gathered byte by byte, then ended. */
__attribute__((noinline)) bool take_odd_line(LineLoader* loader, const char* from, const char* to)
{
    take_line_bytes(loader, from, to);
    return end_line(loader, true);
}

enum BlockOutcome { BLOCK_TAKEN, BLOCK_ENDS_FILE, BLOCK_NO_MEMORY, BLOCK_GOES_ON };

/* Whether the line beginning at start, which the quick test did not vouch
 * for, needs the careful path: it has no line feed in the block, is of
 * another shape, or lies in the period. */
bool needs_closer_look(const AccountingPeriod* period, const char* block, size_t size, size_t start)
{
    const char* line = block + start;
    const char* end = static_cast<const char*>(memchr(line, '\n', size - start));
    LineDate date;
    return end == nullptr || !read_plain_line_date(line, static_cast<size_t>(end - line), &date) ||
           is_in_period(period, date.month, date.day);
}

/* Before the period: passes over the lines from offset at that plainly lie
 * outside it, 64 bytes at a time, without looking at each line.  Gives the
 * offset of the first line that needs a closer look (one in the period, one
 * of another shape, or one near a Ctrl-Z), or of the part line at the end. */
template <ByteMasks (*FIND_FEEDS)(const char*), uint64_t (*OUTSIDE)(const char*, MonthDigits)>
inline size_t skip_dropped_lines(const AccountingPeriod* period, const char* block, size_t size, size_t at)
{
    const MonthDigits months = month_digits(static_cast<uint16_t>(period->startMonth));
    size_t lineStart = at;        /* where the line holding byte base begins */
    uint64_t nextStarts = 1;      /* a line begins at `at` */
    for (size_t base = at; base < size; base += MASK_BYTES) {
        ByteMasks masks = FIND_FEEDS(block + base);
        if (masks.endMarks != 0)   /* a Ctrl-Z here or in the padding: look closer */
            return lineStart;
        size_t left = size - base;
        uint64_t inside = left < MASK_BYTES ? (uint64_t{1} << left) - 1 : ~uint64_t{0};
        uint64_t lineFeeds = masks.lineFeeds & inside;
        uint64_t starts = ((lineFeeds << 1) | nextStarts) & inside;
        nextStarts = lineFeeds >> (MASK_BYTES - 1);
        for (uint64_t doubtful = starts & ~OUTSIDE(block + base, months); doubtful != 0;
             doubtful &= doubtful - 1) {
            size_t start = base + static_cast<size_t>(__builtin_ctzll(doubtful));
            if (needs_closer_look(period, block, size, start))
                return start;
        }
        if (lineFeeds != 0)
            lineStart = base + static_cast<size_t>(63 - __builtin_clzll(lineFeeds)) + 1;
    }
    return lineStart;
}

#if ZAVCALC_X86
/* The same pass with AVX2: the places where lines begin are first written
 * out in a row, two a chunk without a branch, and then tested eight at a
 * time, each line in a lane of its own. */
constexpr size_t NOT_FOUND = ~size_t{0};
constexpr unsigned LANES = 8;

/* Tests the lines beginning at starts[0..count); gives the first that needs
 * a closer look, or NOT_FOUND. */
__attribute__((target("avx2"))) size_t first_doubtful_line(const AccountingPeriod* period, const char* block,
                                                           size_t size, uint32_t* starts, size_t count,
                                                           MonthDigits months)
{
    for (size_t i = count; i % LANES != 0; i++)
        starts[i] = starts[0];   /* a real place, its answer unused */
    for (size_t group = 0; group < count; group += LANES) {
        __m256i places = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(starts + group));
        unsigned lanes = count - group < LANES ? (1u << (count - group)) - 1 : 0xFFu;
        unsigned doubtful = ~surely_outside_lines_avx2(block, places, months) & lanes;
        for (; doubtful != 0; doubtful &= doubtful - 1) {
            size_t start = starts[group + static_cast<unsigned>(__builtin_ctz(doubtful))];
            if (needs_closer_look(period, block, size, start))
                return start;
        }
    }
    return NOT_FOUND;
}

/* Before the period, with AVX2: where each line begins is written out in a
 * row, two places a chunk without a branch (a log line is longer than 32
 * bytes) and any more by a loop; a full row is tested eight lines at a
 * time.  The row's count and the last place stay in registers. */
__attribute__((target("avx2,bmi,popcnt"))) size_t skip_dropped_lines_avx2(const AccountingPeriod* period,
                                                                          const char* block, size_t size, size_t at)
{
    constexpr size_t ROW = 256;   /* places gathered before they are tested */
    const MonthDigits months = month_digits(static_cast<uint16_t>(period->startMonth));
    alignas(32) uint32_t places[ROW + MASK_BYTES + LANES];
    size_t count = 0;
    size_t tested = at;        /* the last place of the rows tested so far */
    uint64_t nextStarts = 1;   /* bit 0: a line begins at the next chunk's first byte */
    /* where the line holding the byte before base begins */
    auto line_before = [&](size_t base) { return nextStarts ? base : count > 0 ? places[count - 1] : tested; };
    for (size_t base = at; base < size; base += MASK_BYTES) {
        ByteMasks masks = find_line_feeds_avx2(block + base);
        if (masks.endMarks != 0) {   /* a Ctrl-Z here or in the padding: look closer */
            size_t doubtful = first_doubtful_line(period, block, size, places, count, months);
            return doubtful != NOT_FOUND ? doubtful : line_before(base);
        }
        size_t left = size - base;
        uint64_t inside = left < MASK_BYTES ? (uint64_t{1} << left) - 1 : ~uint64_t{0};
        uint64_t lineFeeds = masks.lineFeeds & inside;
        uint64_t begins = ((lineFeeds << 1) | nextStarts) & inside;
        nextStarts = lineFeeds >> (MASK_BYTES - 1);
        uint32_t here = static_cast<uint32_t>(base);
        uint32_t* row = places + count;
        count += static_cast<size_t>(_mm_popcnt_u64(begins));
        row[0] = here + static_cast<uint32_t>(_tzcnt_u64(begins));
        begins = _blsr_u64(begins);
        row[1] = here + static_cast<uint32_t>(_tzcnt_u64(begins));
        begins = _blsr_u64(begins);
        for (row += 2; begins != 0; row++) {
            *row = here + static_cast<uint32_t>(_tzcnt_u64(begins));
            begins = _blsr_u64(begins);
        }
        if (count >= ROW) {
            size_t doubtful = first_doubtful_line(period, block, size, places, count, months);
            if (doubtful != NOT_FOUND)
                return doubtful;
            tested = places[count - 1];
            count = 0;
        }
    }
    size_t doubtful = first_doubtful_line(period, block, size, places, count, months);
    if (doubtful != NOT_FOUND)
        return doubtful;
    return size > at && block[size - 1] == '\n' ? size : line_before(size);
}
#endif

/* Takes the one line that begins at *at the plain way, with no masks. */
BlockOutcome take_one_line(LineLoader* loader, const char* block, size_t size, size_t* at)
{
    const char* from = block + *at;
    const char* end = block + size;
    const char* lf = static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(end - from)));
    const char* stop = lf ? lf : end;
    const char* mark = static_cast<const char*>(memchr(from, END_OF_FILE_MARK, static_cast<size_t>(stop - from)));
    if (mark != nullptr) {
        take_line_bytes(loader, from, mark);
        return BLOCK_ENDS_FILE;
    }
    take_line_bytes(loader, from, stop);
    if (lf == nullptr) {
        *at = size;
        return BLOCK_TAKEN;
    }
    *at = static_cast<size_t>(lf + 1 - block);
    return end_line(loader, true) ? BLOCK_GOES_ON : BLOCK_NO_MEMORY;
}

/* The loader's place in the table and its batch, held in locals while the
 * lines of a block are kept.  A record is filled by byte stores, which the
 * compiler must assume may change anything in memory: held in the loader,
 * these would be read again after every line. */
struct KeepCursor {
    char* slot;
    uint64_t slotsLeft;
    size_t pendingCount;
    uint64_t recordCount;
};

inline KeepCursor cursor_of(const LineLoader* loader)
{
    return KeepCursor{loader->slot, loader->slotsLeft, loader->pendingCount, loader->table->recordCount};
}

inline void put_cursor(LineLoader* loader, KeepCursor cursor)
{
    loader->slot = cursor.slot;
    loader->slotsLeft = cursor.slotsLeft;
    loader->pendingCount = cursor.pendingCount;
    loader->table->recordCount = cursor.recordCount;
}

/* A full batch or a full block after the last line stored. */
__attribute__((noinline)) bool after_full_slot(LineLoader* loader)
{
    if (loader->pendingCount == SINK_BATCH)
        flush_kept_lines(loader);
    return loader->slotsLeft > 0 || next_block(loader);
}

/* From the period on: every line from offset at is kept.  A plain line,
 * which holds no zero byte and no carriage return but one just before its
 * line feed, is copied into its slot with one fixed-size copy (the block
 * has room to read past its end, and what lies beyond the zero byte is
 * never read); any other line, and one going on from the block before,
 * takes the careful path. */
template <ByteMasks (*FIND)(const char*)>
inline BlockOutcome keep_lines(LineLoader* loader, const char* block, size_t size, size_t at)
{
    size_t lineStart = at;
    bool lineIsOdd = loader->stored > 0;
    uint64_t returnBefore = 0;   /* bit 0: the last byte before the chunk is a carriage return */
    KeepCursor cursor = cursor_of(loader);
    for (size_t base = at; base < size; base += MASK_BYTES) {
        ByteMasks masks = FIND(block + base);
        bool endsHere = false;
        size_t cut = 0;
        if ((masks.endMarks != 0) | (size - base < MASK_BYTES)) {   /* the block's last chunk, or a Ctrl-Z */
            uint64_t inside = size - base < MASK_BYTES ? (uint64_t{1} << (size - base)) - 1 : ~uint64_t{0};
            endsHere = (masks.endMarks & inside) != 0;
            if (endsHere) {
                cut = static_cast<size_t>(__builtin_ctzll(masks.endMarks & inside));
                inside = (uint64_t{1} << cut) - 1;
            }
            masks.lineFeeds &= inside;
            masks.returns &= inside;
            masks.zeros &= inside;
        }
        uint64_t lineFeeds = masks.lineFeeds;
        uint64_t pairedFeeds = 0;
        uint64_t strays = masks.zeros;
        if ((masks.returns | returnBefore) != 0) {
            /* Line feeds with a carriage return just before, and those
             * returns.  One in the chunk's last byte pairs with a line feed
             * in the next; the byte after the block is padding, but a
             * return at the block's end is in the part line that goes on
             * into the next block, and is dropped there however it is
             * marked here. */
            uint64_t returns = masks.returns;
            pairedFeeds = lineFeeds & ((returns << 1) | returnBefore);
            returnBefore = (returns >> (MASK_BYTES - 1)) & static_cast<uint64_t>(block[base + MASK_BYTES] == '\n');
            uint64_t pairedReturns = (pairedFeeds >> 1) | (returnBefore << (MASK_BYTES - 1));
            strays |= returns & ~pairedReturns;
        }
        while (lineFeeds != 0) {
            unsigned bit = static_cast<unsigned>(__builtin_ctzll(lineFeeds));
            uint64_t before = (uint64_t{1} << bit) - 1;
            const char* from = block + lineStart;
            if (lineIsOdd || (strays & before) != 0) {
                put_cursor(loader, cursor);
                if (!take_odd_line(loader, from, block + base + bit))
                    return BLOCK_NO_MEMORY;
                cursor = cursor_of(loader);
            } else {
                size_t length = base + bit - ((pairedFeeds >> bit) & 1) - lineStart;
                if (length > LOG_TEXT_MAX)
                    length = LOG_TEXT_MAX;
                memcpy(cursor.slot, from, LOG_RECORD_SIZE);
                cursor.slot[length] = '\n';
                cursor.slot[length + 1] = '\0';
                /* The sink reads the line where it came from: reading back
                 * the bytes just stored would wait on the stores. */
                loader->pending[cursor.pendingCount++] = LineText{from, length};
                cursor.recordCount++;
                cursor.slot += LOG_RECORD_SIZE;
                if ((--cursor.slotsLeft == 0) | (cursor.pendingCount == SINK_BATCH)) {
                    put_cursor(loader, cursor);
                    if (!after_full_slot(loader))
                        return BLOCK_NO_MEMORY;
                    cursor = cursor_of(loader);
                }
            }
            lineStart = base + bit + 1;
            lineIsOdd = false;
            strays &= ~before;
            lineFeeds &= lineFeeds - 1;
        }
        lineIsOdd = lineIsOdd || strays != 0;
        if (endsHere) {
            put_cursor(loader, cursor);
            take_line_bytes(loader, block + lineStart, block + base + cut);
            return BLOCK_ENDS_FILE;
        }
    }
    put_cursor(loader, cursor);
    take_line_bytes(loader, block + lineStart, block + size);
    return BLOCK_TAKEN;
}

/* Takes the lines of one block of size bytes, readable up to READ_PADDING
 * bytes past its end; a line that runs on past the end is continued by the
 * next block.  A Ctrl-Z ends the file where it stands. */
template <ByteMasks (*FIND)(const char*),
          size_t (*SKIP)(const AccountingPeriod*, const char*, size_t, size_t)>
inline BlockOutcome take_block_with(LineLoader* loader, const char* block, size_t size)
{
    size_t at = 0;
    while (!loader->inPeriod) {
        if (loader->stored == 0)
            at = SKIP(loader->period, block, size, at);
        if (at >= size)
            return BLOCK_TAKEN;
        BlockOutcome outcome = take_one_line(loader, block, size, &at);
        if (outcome != BLOCK_GOES_ON)
            return outcome;
    }
    return keep_lines<FIND>(loader, block, size, at);
}

#if ZAVCALC_X86
__attribute__((target("avx2"), flatten)) BlockOutcome take_block_avx2(LineLoader* loader, const char* block,
                                                                      size_t size)
{
    return take_block_with<find_line_bytes_avx2, skip_dropped_lines_avx2>(loader, block, size);
}

__attribute__((flatten)) BlockOutcome take_block_sse2(LineLoader* loader, const char* block, size_t size)
{
    return take_block_with<find_line_bytes_sse2, skip_dropped_lines<find_line_feeds_sse2, surely_outside_sse2>>(loader, block, size);
}

BlockOutcome take_block(LineLoader* loader, const char* block, size_t size)
{
    return avx2_in_use() ? take_block_avx2(loader, block, size) : take_block_sse2(loader, block, size);
}
#else
BlockOutcome take_block(LineLoader* loader, const char* block, size_t size)
{
    return take_block_with<find_line_bytes_plain, skip_dropped_lines<find_line_feeds_plain, surely_outside_plain>>(loader, block, size);
}
#endif

enum ReadOutcome { READ_DONE, READ_FAILED, READ_NO_MEMORY };

ReadOutcome read_lines(int fd, LineLoader* loader)
{
    for (;;) {
        ssize_t got = read(fd, read_buffer, READ_BLOCK_SIZE);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return READ_FAILED;
        }
        if (got == 0)
            break;
        BlockOutcome outcome = take_block(loader, read_buffer, static_cast<size_t>(got));
        flush_kept_lines(loader);
        if (outcome == BLOCK_NO_MEMORY)
            return READ_NO_MEMORY;
        if (outcome == BLOCK_ENDS_FILE)
            break;
    }
    /* A last line without a line feed is a line all the same. */
    if (loader->stored > 0 && !end_line(loader, false))
        return READ_NO_MEMORY;
    flush_kept_lines(loader);
    return READ_DONE;
}

int open_log(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool load_log(const char* path, const AccountingPeriod* period, LogTable* table, KeptLineSink sink)
{
    int fd = open_log(path);
    if (fd < 0) {
        write_text(TEXT_LOG_MISSING);
        return false;
    }
    /* Held in static storage: the batch of waiting lines is too large for
     * the stack of a small thread, and one load runs at a time. */
    static LineLoader loader;
    ReadOutcome outcome = READ_NO_MEMORY;
    if (log_table_reserve(table, table->recordCount)) {
        BlockPlace place = log_block_place(table->recordCount);
        loader.period = period;
        loader.table = table;
        loader.slot = table->blocks[place.block][place.offset].text;
        loader.slotsLeft = log_block_size(place.block) - place.offset;
        loader.stored = 0;
        loader.inPeriod = false;
        loader.sink = sink;
        loader.pendingCount = 0;
        outcome = read_lines(fd, &loader);
    }
    close(fd);

    if (outcome == READ_FAILED)
        write_text(TEXT_LOG_READ_FAILED);
    else if (outcome == READ_NO_MEMORY)
        write_out_of_memory();
    return outcome == READ_DONE;
}

void write_out_of_memory()
{
    write_text(TEXT_OUT_OF_MEMORY);
}
