/*
 * Reading the log for the history view: every line once, as loading reads
 * it, none stored.
 */
#include "views/views.h"

#include "period_log/log_load.h"

namespace {

void take_history_lines(void* context, const LineText* lines, size_t count)
{
    History* history = static_cast<History*>(context);
    for (size_t i = 0; i < count; i++)
        history_add_line(history, lines[i]);
}

}  // namespace

bool read_history(const char* path, History* history)
{
    if (!read_every_line(path, KeptLineSink{take_history_lines, history}))
        return false;
    if (history->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}
