/*
 * Loading the log: every line from the first one dated in the period to the
 * end of the file goes into the table.
 */
#ifndef ZAVCALC_LOG_LOAD_H
#define ZAVCALC_LOG_LOAD_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "period_log/log_line.h"
#include "log_table.h"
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
 * byte after a line's text is zero exactly where the line's record ends
 * without a line feed (a last line without one, or a line cut at a zero
 * byte): store_line keeps a line handed on as load_log would. */
struct KeptLineSink {
    void (*take)(void* context, const LineText* lines, size_t count);   /* may be null */
    void* context;
    LongLines* longLines = nullptr;   /* set: filled for each batch before it is taken */
};

/* Loads the log at path into table.  When the file cannot be opened or read,
 * or memory runs out, writes the error line and gives false: the run ends. */
bool load_log(const char* path, const AccountingPeriod* period, LogTable* table,
              KeptLineSink sink = KeptLineSink{nullptr, nullptr});

/* Hands every line of the log at path to sink, in file order, as loading
 * reads it (carriage returns dropped, at most 78 bytes, up to a Ctrl-Z),
 * and stores none: memory stays the same however long the log.  When the
 * file cannot be opened or read, writes the error line and gives false. */
bool read_every_line(const char* path, KeptLineSink sink);

/* Hands the lines that load_log keeps to sink, in the same batches, and
 * stores none: for what needs the kept lines but not the table. */
bool read_kept_lines(const char* path, const AccountingPeriod* period, KeptLineSink sink);

/* The error line of a log that could not be read whole, with its name
 * where the fault is in what it holds (gzip's damage, another form). */
void write_log_fault(LogFault fault, const char* name);

/* Why the last log read could not be opened (a LogOpenFailure of
 * platform.h), or 0 when it was opened, whatever failed after. */
int last_log_open_failure();

/* Adds a line that a sink was handed to the end of table, as load_log
 * stores it; false when memory ran out. */
bool store_line(LogTable* table, LineText text);

/* The error line for memory that ran out. */
void write_out_of_memory();

#endif
