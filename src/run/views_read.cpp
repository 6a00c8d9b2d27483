/*
 * Reading the log for the views, in one pass and storing no line: the walk
 * over every line (history's) takes every line; the report's lines (for
 * the days, the nets and the report's own figures) are those that its test
 * of the report's period picks out of them, or the loader's when no walk
 * over every line is asked for.
 */
#include "views/views.h"

#include "period_log/read/log_load.h"

namespace {

struct EveryLine {
    LineWalk* walk;
    KeptLineSink reportLines;   /* take null: nothing takes the report's lines */
};

/* The tail of a batch from line first on to the report's lines, with the
 * notes of its long lines where they are asked for. */
void pass_report_lines(const EveryLine* every, const LineText* lines, size_t first, size_t count)
{
    LongLines* notes = every->reportLines.longLines;
    const LongLines* longLines = &every->walk->longLines;
    if (notes != nullptr) {
        notes->count = 0;
        for (size_t i = 0; i < longLines->count; i++) {
            if (longLines->at[i] >= first)
                notes->at[notes->count++] = static_cast<uint16_t>(longLines->at[i] - first);
        }
    }
    every->reportLines.take(every->reportLines.context, lines + first, count - first);
}

/* Each line to the walk over every line, and the report's lines on to
 * their own sink.  Those are the last lines of the log from the first
 * that passes the report's test: within a batch, a tail of it, found as
 * the walk takes the lines (in runs that hold no line that passes it). */
void take_every_line(void* context, const LineText* lines, size_t count)
{
    EveryLine* every = static_cast<EveryLine*>(context);
    LineWalk* walk = every->walk;
    bool reportLines = every->reportLines.take != nullptr;
    size_t at = 0;              /* lines taken by the walk before the report's first */
    size_t firstKept = count;   /* the report's first line in the batch */
    if (walk->keptBegun) {
        firstKept = 0;
    } else if (reportLines) {
        at = line_walk_take_from(walk, lines, 0, count, true);
        if (walk->keptBegun) {
            firstKept = at - 1;
            if (every->reportLines.lead != nullptr)
                every->reportLines.lead(every->reportLines.context, walk->keptLead);
        }
    }
    if (reportLines && every->reportLines.passed != nullptr && firstKept > 0)
        every->reportLines.passed(every->reportLines.context, lines, firstKept);
    line_walk_take_from(walk, lines, at, count, false);
    if (reportLines && firstKept < count)
        pass_report_lines(every, lines, firstKept, count);
}

}  // namespace

bool read_for_views(LogList* logs, const AccountingPeriod* period, LineWalk* every, KeptLineSink reportLines)
{
    if (every == nullptr)
        return read_kept_lines_of(logs, period, reportLines);
    if (reportLines.take != nullptr)
        every->keptFrom = period;
    EveryLine reading{every, reportLines};
    return read_every_line_of(logs, KeptLineSink{take_every_line, &reading, &every->longLines});
}

bool finish_read_history(LineWalk* every, History* history)
{
    line_walk_finish(every);
    history_finish(history);
    if (history->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}
