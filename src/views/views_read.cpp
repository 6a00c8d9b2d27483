/*
 * Reading the log for the text views, in one pass and storing no line:
 * history takes every line; the days and the nets take the lines the
 * report keeps, which history's own test of the report's period picks out
 * of them, or the loader when history is not asked for.
 */
#include "views/views.h"

#include "period_log/log_load.h"

namespace {

struct EveryLine {
    History* history;
    ViewedLines* viewed;   /* null: no view takes the report's lines */
};

/* history_add_line for each line, and the report's lines on to the days
 * and the nets.  Those are the last lines of the log from the first that
 * passes the report's test: within a batch, a tail of it, found line by
 * line until the test passes. */
void take_every_line(void* context, const LineText* lines, size_t count)
{
    EveryLine* every = static_cast<EveryLine*>(context);
    History* history = every->history;
    size_t at = 0;              /* lines taken into history one at a time */
    size_t firstKept = count;   /* the report's first line in the batch */
    if (history->reportBegun) {
        firstKept = 0;
    } else if (every->viewed != nullptr) {
        while (at < count && !history->reportBegun)
            history_add_line(history, lines[at++]);
        if (history->reportBegun)
            firstKept = at - 1;
    }
    history_add_lines(history, lines + at, count - at);
    if (every->viewed != nullptr && firstKept < count) {
        KeptLineSink sink = viewed_lines_sink(every->viewed);
        sink.take(sink.context, lines + firstKept, count - firstKept);
    }
}

}  // namespace

bool read_for_views(const char* path, const AccountingPeriod* period, History* history, ViewedLines* viewed)
{
    if (history == nullptr)
        return read_kept_lines(path, period, viewed_lines_sink(viewed));
    EveryLine every{history, viewed};
    if (!read_every_line(path, KeptLineSink{take_every_line, &every}))
        return false;
    if (history->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}

bool read_history(const char* path, History* history)
{
    return read_for_views(path, history->period, history, nullptr);
}
