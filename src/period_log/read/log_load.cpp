/*
 * Loading the log: the file is read in large blocks straight into one
 * buffer, and each block's lines are taken by the rule of line_loader.cpp,
 * or, where the processor has AVX2, by the fast loops of fast/, which keep
 * the same records.
 */
#include "period_log/read/log_load.h"

#include <cstring>

#include "load_texts.h"
#include "output.h"
#include "platform.h"
#include "period_log/read/line_loader.h"
#include "period_log/several/log_sequence.h"
#include "fast/processor_check.h"
#if ZAVCALC_VECTOR
#include "period_log/read/fast/fast_load.h"
#endif

namespace {

constexpr size_t READ_BLOCK_SIZE = size_t{128} << 10;   /* stays in the cache while it is scanned */

alignas(64) char read_buffer[READ_BLOCK_SIZE + READ_PADDING];

BlockOutcome take_block(LineLoader* loader, const char* block, size_t size)
{
#if ZAVCALC_VECTOR
    if (fast_loops_in_use())
        return take_block_avx2(loader, block, size);
#endif
    return take_block_plain(loader, block, size);
}

enum ReadOutcome { READ_DONE, READ_FAILED, READ_NO_MEMORY };

/* What reading failed of, as the platform tells it. */
ReadOutcome failed_read(int log)
{
    return platform_log_fault(log) == LOG_FAULT_NO_MEMORY ? READ_NO_MEMORY : READ_FAILED;
}

ReadOutcome read_lines(int log, LineLoader* loader)
{
    for (;;) {
        long long got = platform_read_log(log, read_buffer, READ_BLOCK_SIZE);
        if (got < 0)
            return failed_read(log);
        if (got == 0)
            break;
        BlockOutcome outcome = take_block(loader, read_buffer, static_cast<size_t>(got));
        flush_kept_lines(loader);
        if (outcome == BLOCK_NO_MEMORY)
            return READ_NO_MEMORY;
        if (outcome == BLOCK_ENDS_FILE) {
            /* Nothing after the Ctrl-Z counts, but a compressed log is
             * checked to its end all the same. */
            if (platform_finish_log(log) != LOG_FAULT_NONE)
                return failed_read(log);
            break;
        }
    }
    finish_lines(loader);
    return READ_DONE;
}

/* Held in static storage: the batch of waiting lines is too large for the
 * stack of a small thread, and one load runs at a time. */
LineLoader loader;

bool report_outcome(ReadOutcome outcome, int log, const char* name)
{
    if (outcome == READ_FAILED)
        write_log_fault(platform_log_fault(log), name);
    else if (outcome == READ_NO_MEMORY)
        write_out_of_memory();
    return outcome == READ_DONE;
}

/* What a read readies the loader with: the lines go to the sink, from the
 * period's first line on or, with no period, every one. */
struct LoadPlan {
    const AccountingPeriod* period;
    KeptLineSink sink;
};

void ready_loader(const LoadPlan& plan)
{
    if (plan.period != nullptr)
        loader_start_kept_unstored(&loader, plan.period, plan.sink);
    else
        loader_start_unstored(&loader, plan.sink);
}

/* Why the last log that could not be opened was not; 0 once one opens. */
int open_failure;
/* The one opener: opens the log at path, reads it through the loader
 * readied by plan, closes it and writes the error line of what failed. */
bool read_log(const char* path, const LoadPlan& plan)
{
    int log = open_named_log(path);
    open_failure = log < 0 ? log : 0;
    if (log < 0) {
        write_text(TEXT_LOG_MISSING);
        return false;
    }
    ready_loader(plan);
    ReadOutcome outcome = read_lines(log, &loader);
    bool done = report_outcome(outcome, log, path);
    platform_close_log(log);
    return done;
}

constexpr uint64_t FIRST_NAMES = 16;

/* The logs' names with every wildcard expanded (where the platform
 * expands them), in storage of their own. */
struct ExpandedNames {
    const char** names;
    uint64_t count;
    uint64_t room;
    bool outOfMemory;
};

bool add_name(void* context, const char* name)
{
    ExpandedNames* expanded = static_cast<ExpandedNames*>(context);
    if (!platform_room_for(&expanded->names, expanded->count, &expanded->room, FIRST_NAMES)) {
        expanded->outOfMemory = true;
        return false;
    }
    expanded->names[expanded->count++] = name;
    return true;
}

/* Expands the names; false after the error line of a name that matches
 * nothing, or of memory that ran out. */
bool expand_names(const LogList* logs, ExpandedNames* expanded)
{
    for (size_t i = 0; i < logs->count; i++) {
        size_t matched = platform_log_names(logs->names[i], add_name, expanded);
        if (expanded->outOfMemory) {
            write_out_of_memory();
            return false;
        }
        if (matched == 0) {
            if (logs->count == 1)
                write_text(TEXT_LOG_MISSING);
            else
                write_log_missing(logs->names[i]);
            return false;
        }
    }
    return true;
}

/* One log as it has always been read; several as one. */
bool read_logs(LogList* logs, const LoadPlan& plan)
{
    log_list_release(logs);
    open_failure = 0;
    ExpandedNames expanded{nullptr, 0, 0, false};
    bool ok = expand_names(logs, &expanded);
    if (ok && expanded.count == 1) {
        ok = read_log(expanded.names[0], plan);
    } else if (ok) {
        ready_loader(plan);
        ok = read_several_logs(&loader, expanded.names, expanded.count, logs);
    }
    platform_free(expanded.names);
    return ok;
}

}  // namespace

int open_named_log(const char* name)
{
    return strcmp(name, STANDARD_INPUT_NAME) == 0 ? platform_open_standard_input_log() : platform_open_log(name);
}

BlockOutcome feed_block(LineLoader* lineLoader, const char* block, size_t size)
{
    BlockOutcome outcome = take_block(lineLoader, block, size);
    flush_kept_lines(lineLoader);
    return outcome;
}

void log_list_release(LogList* logs)
{
    platform_free(logs->read);
    logs->read = nullptr;
    logs->readCount = 0;
}

bool read_kept_lines_of(LogList* logs, const AccountingPeriod* period, KeptLineSink sink)
{
    return read_logs(logs, LoadPlan{period, sink});
}

bool read_every_line_of(LogList* logs, KeptLineSink sink)
{
    return read_logs(logs, LoadPlan{nullptr, sink});
}

bool read_every_line(const char* path, KeptLineSink sink)
{
    return read_log(path, LoadPlan{nullptr, sink});
}

void write_log_fault(LogFault fault, const char* name)
{
    const char* what = nullptr;
    const char* form = nullptr;
    switch (fault) {
    case LOG_FAULT_NONE:
    case LOG_FAULT_READ:
        write_text(TEXT_LOG_READ_FAILED);
        return;
    case LOG_FAULT_NO_MEMORY:
        write_out_of_memory();
        return;
    case LOG_FAULT_GZIP_CHECK: what = TEXT_GZIP_CHECK_FAILED; break;
    case LOG_FAULT_GZIP_DAMAGED: what = TEXT_GZIP_DAMAGED; break;
    case LOG_FAULT_GZIP_TRUNCATED: what = TEXT_GZIP_TRUNCATED; break;
    case LOG_FAULT_GZIP_TRAILING: what = TEXT_GZIP_TRAILING; break;
    case LOG_FAULT_BZIP2: form = "bzip2"; break;
    case LOG_FAULT_XZ: form = "xz"; break;
    case LOG_FAULT_ZSTD: form = "zstd"; break;
    }
    write_text(TEXT_LOG_NAME_LEAD);
    write_text(name);
    if (what != nullptr)
        write_text(what);
    else
        write_format(FORMAT_OTHER_COMPRESSION, form);
}

int last_log_open_failure()
{
    return open_failure;
}

void write_out_of_memory()
{
    write_text(TEXT_OUT_OF_MEMORY);
}
