/*
 * The loading rule, one line at a time.  The file is read as text: every
 * carriage return is dropped and a Ctrl-Z (byte 26) ends the file.  A line
 * keeps its first 78 bytes and its line feed; the rest is read and dropped,
 * so a long line is always one record.  Lines before the first one dated in
 * the period are dropped; that line and every later one is kept, whatever
 * it holds, and handed to the sink; none is stored.
 *
 * The log is read in blocks; a line that runs on past the end of a block is
 * gathered in its slot and goes on in the next.  The fast loops in fast/
 * take the common lines of a block their own way and hand every other line
 * to the functions here.
 */
#ifndef ZAVCALC_LINE_LOADER_H
#define ZAVCALC_LINE_LOADER_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "log_record.h"
#include "period_log/read/log_line.h"
#include "period_log/read/log_load.h"

constexpr char END_OF_FILE_MARK = 26;   /* Ctrl-Z */
/* Bytes after the end of a read block that may be read, never used: the
 * fast loops read whole chunks and records past a block's last line. */
constexpr size_t READ_PADDING = 128;

struct LineLoader {
    const AccountingPeriod* period;   /* null: every line is kept */
    char* slot;           /* where the line is gathered: scratch[pendingCount] */
    size_t partLength;    /* bytes of the line gathered so far in slot */
    bool partCut;         /* bytes of that line beyond the 78th were dropped */
    bool periodBegun;     /* a line of the period has been seen: all from here on is kept */
    int leadMonth;        /* the period month as written of the last dated line dropped (year_walk.h) */
    KeptLineSink sink;
    size_t pendingCount;            /* kept lines waiting for the sink */
    LineText pending[SINK_BATCH];   /* in the read buffer or in scratch */
    /* A line that is gathered rather than read where it lies is gathered
     * here, one record for each waiting line. */
    char scratch[SINK_BATCH][LOG_RECORD_SIZE];
};

enum BlockOutcome {
    BLOCK_TAKEN,       /* every byte of the block is taken; the last line may go on */
    BLOCK_ENDS_FILE,   /* a Ctrl-Z: nothing after it counts */
    BLOCK_NO_MEMORY,
    BLOCK_GOES_ON,     /* one line taken, more of the block to come */
};

/* Readies loader to hand every line of the log to sink. */
void loader_start_unstored(LineLoader* loader, KeptLineSink sink);

/* Readies loader to hand the lines that loading keeps to sink, from the
 * first one dated in the period on. */
void loader_start_kept_unstored(LineLoader* loader, const AccountingPeriod* period, KeptLineSink sink);

/* Tells the sink, when it asks, that the waiting line at index was cut to
 * its first 78 bytes. */
inline void note_long_line(LineLoader* loader, size_t index)
{
    LongLines* longLines = loader->sink.longLines;
    if (longLines != nullptr)
        longLines->at[longLines->count++] = static_cast<uint16_t>(index);
}

/* Adds the bytes [from, to) to the line in the slot, carriage returns left
 * out, up to 78; notes when more were there. */
void take_line_bytes(LineLoader* loader, const char* from, const char* to);

/* Ends the line gathered in the slot: decides whether the period has begun
 * and keeps it if so. */
void end_line(LineLoader* loader, bool lineFeed);

/* The lines [from, to) of a block are whole lines that a fast loop has
 * dropped without a closer look: the last dated one among them sets the
 * lead that the sink is told of (log_load.h). */
void note_dropped_lines(LineLoader* loader, const char* block, size_t from, size_t to);

/* The text that loading takes of the whole line [from, to) of a block, to
 * its line feed: carriage returns left out, at most its first 78 bytes, up
 * to a zero byte.  Where the bytes hold no carriage return before the line
 * feed's own, the text is read where it lies; otherwise it is gathered in
 * room (a record's size). */
LineText dropped_line_text(const char* from, const char* to, char* room);

/* Takes the one line that begins at *at and moves *at past it. */
BlockOutcome take_one_line(LineLoader* loader, const char* block, size_t size, size_t* at);

/* Takes every line of a block, one after the other: the whole rule. */
BlockOutcome take_block_plain(LineLoader* loader, const char* block, size_t size);

/* Hands the waiting lines to the sink; done before the read buffer that
 * some of them lie in is filled again. */
void flush_kept_lines(LineLoader* loader);

/* After the end of the file: a last line without a line feed is a line all
 * the same. */
void finish_lines(LineLoader* loader);

#endif
