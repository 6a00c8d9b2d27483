/*
 * Reading the log for the views, in one pass and storing no line: history
 * takes every line; the report's lines (for the days, the nets and the
 * report's own figures) are those that history's own test of the report's
 * period picks out of them, or the loader's when history is not asked for.
 */
#include "views/views.h"

#include "period_log/read/log_load.h"

namespace {

struct EveryLine {
    History* history;
    KeptLineSink reportLines;   /* take null: nothing takes the report's lines */
    LongLines longLines;        /* loading's notes of the batch's long lines */
};

/* The tail of a batch from line first on to the report's lines, with the
 * notes of its long lines where they are asked for. */
void pass_report_lines(const EveryLine* every, const LineText* lines, size_t first, size_t count)
{
    LongLines* notes = every->reportLines.longLines;
    if (notes != nullptr) {
        notes->count = 0;
        for (size_t i = 0; i < every->longLines.count; i++) {
            if (every->longLines.at[i] >= first)
                notes->at[notes->count++] = static_cast<uint16_t>(every->longLines.at[i] - first);
        }
    }
    every->reportLines.take(every->reportLines.context, lines + first, count - first);
}

/* history_add_line for each line, and the report's lines on to the days
 * and the nets.  Those are the last lines of the log from the first that
 * passes the report's test: within a batch, a tail of it, found as
 * history takes the lines (in runs that hold no line that passes it). */
void take_every_line(void* context, const LineText* lines, size_t count)
{
    EveryLine* every = static_cast<EveryLine*>(context);
    History* history = every->history;
    size_t at = 0;              /* lines taken into history before the report's first */
    size_t firstKept = count;   /* the report's first line in the batch */
    if (history->reportBegun) {
        firstKept = 0;
    } else if (every->reportLines.take != nullptr) {
        at = history_add_lines_until_report(history, lines, count, true);
        if (history->reportBegun) {
            firstKept = at - 1;
            if (every->reportLines.lead != nullptr)
                every->reportLines.lead(every->reportLines.context, history->reportLead);
        }
    }
    if (every->reportLines.take != nullptr && every->reportLines.passed != nullptr && firstKept > 0)
        every->reportLines.passed(every->reportLines.context, lines, firstKept);
    history_add_lines(history, lines + at, count - at);
    if (every->reportLines.take != nullptr && firstKept < count)
        pass_report_lines(every, lines, firstKept, count);
}

}  // namespace

bool read_for_views(LogList* logs, const AccountingPeriod* period, History* history, KeptLineSink reportLines)
{
    if (history == nullptr)
        return read_kept_lines_of(logs, period, reportLines);
    static EveryLine every;   /* the notes are too large for a small thread's stack; one read at a time */
    every.history = history;
    every.reportLines = reportLines;
    every.longLines = LongLines{};
    if (!read_every_line_of(logs, KeptLineSink{take_every_line, &every, &every.longLines}))
        return false;
    return finish_read_history(history);
}

bool finish_read_history(History* history)
{
    history_finish(history);
    if (history->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}

bool read_history(const char* path, History* history)
{
    LogList one = single_log(&path);
    return read_for_views(&one, history->period, history, KeptLineSink{nullptr, nullptr});
}
