/*
 * Reading the log for the history view: every line once, none stored, as
 * loading reads it (read_every_line: carriage returns dropped, a Ctrl-Z
 * ends the file, the first 78 bytes kept, a zero byte ends the text, and a
 * last line without a line feed is a line if it keeps a byte).  The lines
 * come in batches, where the fast loops find them, and history takes each
 * batch's fields at once (history_add_lines).
 */
#include "views/views.h"

#include "period_log/log_load.h"

bool read_history(const char* path, History* history)
{
    if (!read_every_line(path, KeptLineSink{history_add_lines, history}))
        return false;
    if (history->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}
