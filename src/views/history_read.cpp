/*
 * Reading the log for the history view: every line once, in blocks, none
 * stored.  A line is read as loading reads it: carriage returns dropped, a
 * Ctrl-Z ends the file, the first 78 bytes kept, a zero byte ends the text,
 * and a last line without a line feed is a line if it keeps a byte.
 */
#include "views/views.h"

#include <cstring>

#include "load_texts.h"
#include "output.h"
#include "period_log/line_loader.h"
#include "period_log/log_load.h"
#include "platform.h"

namespace {

constexpr size_t HISTORY_BLOCK_SIZE = size_t{128} << 10;

struct LineGather {
    char bytes[LOG_TEXT_MAX + 1];
    size_t length;    /* bytes gathered, carriage returns left out, at most 78 */
};

void gather(LineGather* line, const char* from, const char* to)
{
    for (; from < to && line->length < LOG_TEXT_MAX; from++) {
        if (*from != '\r')
            line->bytes[line->length++] = *from;
    }
}

void end_gathered_line(LineGather* line, History* history)
{
    history_add_line(history, LineText{line->bytes, strnlen(line->bytes, line->length)});
    line->length = 0;
}

enum ReadEnd { READ_END_DONE, READ_END_FAILED };

ReadEnd read_lines(int log, History* history, char* block)
{
    LineGather line{};
    for (;;) {
        long long got = platform_read_log(log, block, HISTORY_BLOCK_SIZE);
        if (got < 0)
            return READ_END_FAILED;
        if (got == 0)
            break;
        const char* at = block;
        const char* end = block + got;
        const char* mark = static_cast<const char*>(memchr(at, END_OF_FILE_MARK, static_cast<size_t>(got)));
        const char* stop = mark != nullptr ? mark : end;
        while (at < stop) {
            const char* lf = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(stop - at)));
            if (lf == nullptr) {
                gather(&line, at, stop);
                break;
            }
            gather(&line, at, lf);
            end_gathered_line(&line, history);
            at = lf + 1;
        }
        if (mark != nullptr)
            break;
    }
    if (line.length > 0)
        end_gathered_line(&line, history);
    return READ_END_DONE;
}

}  // namespace

bool read_history(const char* path, History* history)
{
    int log = platform_open_log(path);
    if (log < 0) {
        write_text(TEXT_LOG_MISSING);
        return false;
    }
    static char block[HISTORY_BLOCK_SIZE];
    ReadEnd end = read_lines(log, history, block);
    platform_close_log(log);
    if (end == READ_END_FAILED) {
        write_text(TEXT_LOG_READ_FAILED);
        return false;
    }
    if (history->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}
