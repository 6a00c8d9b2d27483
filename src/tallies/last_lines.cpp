/*
 * Keeping the last ten lines as they pass.
 */
#include "tallies/last_lines.h"

#include <cstring>

void last_lines_add(void* lastLines, const LineText* lines, size_t count)
{
    LastLines* last = static_cast<LastLines*>(lastLines);
    /* Of a batch, only the last ten can be among the last ten. */
    size_t from = count > LAST_TEN ? count - LAST_TEN : 0;
    last->count += from;
    for (size_t i = from; i < count; i++, last->count++) {
        char* text = last->ring[last->count % LAST_TEN].text;
        size_t end = lines[i].length;   /* at most LOG_TEXT_MAX */
        memcpy(text, lines[i].bytes, end);
        if (lines[i].bytes[end] != '\0')
            text[end++] = '\n';
        text[end] = '\0';
    }
}

namespace {

void last_lines_add_line(void* context, Bucket, const WalkLine* line)
{
    last_lines_add(context, &line->text, 1);
}

void last_lines_add_run(void* context, const WalkRun* run)
{
    last_lines_add(context, run->lines, run->count);
}

void last_lines_open(void*, const PeriodWalk*) {}
void last_lines_settle(void*, GroupOutcome) {}

}  // namespace

Tally last_lines_tally(LastLines* lines)
{
    return Tally{lines, last_lines_add_line, last_lines_add_run, last_lines_open, last_lines_settle, nullptr};
}
