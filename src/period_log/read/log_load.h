/*
 * Reading the logs of a run as one log: every line, or those from the
 * first one dated in the period to the end (the kept lines), handed to a
 * sink in batches as they are read; none is stored.  Also the error lines
 * of reading.
 */
#ifndef ZAVCALC_LOG_LOAD_H
#define ZAVCALC_LOG_LOAD_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_line.h"
#include "log_record.h"
#include "platform.h"

constexpr size_t SINK_BATCH = 256;   /* kept lines handed to the sink at once, at most */

/* The lines of a batch that were longer than a record keeps before loading
 * cut them to their first 78 bytes: their places in the batch, in order. */
struct LongLines {
    size_t count;
    uint16_t at[SINK_BATCH];
};

/* Told of the lines that loading keeps, with their texts, in file order and
 * in batches, while the lines are still in the cache: summing them then
 * costs no second trip through memory, and no call for each line.  The
 * byte after a line's text is zero exactly where the line as kept ends
 * without a line feed (a last line without one, or a line cut at a zero
 * byte): the last-ten list shows each line so (last_lines.h). */
struct KeptLineSink {
    void (*take)(void* context, const LineText* lines, size_t count);   /* may be null */
    void* context;
    LongLines* longLines = nullptr;   /* set: filled for each batch before it is taken */
    /* Told once, before the first kept line, of the period month as
     * written of the last dated line before it (year_walk.h; 0: none), for
     * the year rule's view of that line.  May be null. */
    void (*lead)(void* context, int periodMonth) = nullptr;
    /* Told of the lines that loading drops, those before the first kept
     * one, in file order and in batches, each text as loading would keep
     * it.  May be null: then nothing more is done for a dropped line. */
    void (*passed)(void* context, const LineText* lines, size_t count) = nullptr;
    /* Told instead, where a fast loop sums dropped lines itself, of how
     * many and their fees (parse_fee), only once a dated line has been
     * dropped: none of them then lies before the first dated one.  Set
     * only beside passed, which is told of the rest. */
    void (*passedSums)(void* context, uint64_t lines, int64_t fee) = nullptr;
};

/* The name that stands for standard input among the logs. */
constexpr char STANDARD_INPUT_NAME[] = "-";

/* Opens the log of that name, standard input for STANDARD_INPUT_NAME: a
 * log of platform.h, or a LogOpenFailure below 0. */
int open_named_log(const char* name);

/* Why a log of several was left out of what the others count. */
enum LeftOut {
    LEFT_OUT_NONE,
    LEFT_OUT_SAME_FILE,   /* the same file (or standard input) read earlier */
    LEFT_OUT_COPY,        /* the beginning of the log beside it, or equal to it and older */
};

/* What became of one log of several. */
struct LogRead {
    const char* name;       /* as given, "-" for standard input */
    uint64_t lines;         /* the lines it holds, as loading takes them */
    uint64_t countedOnce;   /* its first lines, which end the log before, not counted again */
    LeftOut leftOut;
};

/* The logs of a run, read as one log: oldest first by their modification
 * times, standard input before every file, equal times in the order given,
 * each group of rotated names in the order of its marks; or in the order
 * given.  A read of several fills read, in the order read
 * (logs left out where they would have been read); after one log,
 * readCount is 0. */
struct LogList {
    const char* const* names;
    size_t count;
    bool asGiven;
    bool countLines;   /* the lines of each log are wanted, not only the lines kept */
    LogRead* read;
    size_t readCount;
};

void log_list_release(LogList* logs);

/* The one log at *name, as a list. */
inline LogList single_log(const char* const* name)
{
    return LogList{name, 1, false, false, nullptr, 0};
}

/* The logs of a run read as one: read_kept_lines_of hands the lines that
 * loading keeps to sink (those from the first one dated in the period on),
 * read_every_line_of every line; the lines of one log exactly as one file
 * holding each log's lines in the order read would give them, each log
 * counted once.  Nothing is written but an error line, and only once every
 * log has been read whole; then, when a file cannot be opened or read, or
 * memory runs out, the run ends. */
bool read_every_line_of(LogList* logs, KeptLineSink sink);
bool read_kept_lines_of(LogList* logs, const AccountingPeriod* period, KeptLineSink sink);

/* Hands every line of the log at path to sink, in file order, as loading
 * reads it (carriage returns dropped, at most 78 bytes, up to a Ctrl-Z),
 * and stores none: memory stays the same however long the log.  When the
 * file cannot be opened or read, writes the error line and gives false. */
bool read_every_line(const char* path, KeptLineSink sink);

/* The error line of a log that could not be read whole, with its name
 * where the fault is in what it holds (gzip's damage, another form). */
void write_log_fault(LogFault fault, const char* name);

/* Why the last log read could not be opened (a LogOpenFailure of
 * platform.h), or 0 when it was opened, whatever failed after. */
int last_log_open_failure();

/* The error line for memory that ran out. */
void write_out_of_memory();

#endif
