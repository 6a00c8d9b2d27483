/*
 * Reading the log for the views, in one pass and storing no line: every
 * line when a tally of the walk takes every line (history's), the kept
 * tallies then told of the report's lines among them (line_walk.h); else
 * only the lines that loading keeps.
 */
#include "views/views.h"

#include "period_log/read/log_load.h"

bool read_for_views(LogList* logs, const AccountingPeriod* period, LineWalk* walk, bool everyLine)
{
    if (!everyLine)
        return read_kept_lines_of(logs, period, line_walk_sink(walk));
    if (walk->kept.count > 0)
        line_walk_keep_from(walk, period);
    return read_every_line_of(logs, KeptLineSink{line_walk_take, walk, &walk->longLines});
}

bool finish_read_history(LineWalk* walk, History* history)
{
    line_walk_finish(walk);
    if (history == nullptr)
        return true;
    history_finish(history);
    if (history->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}
