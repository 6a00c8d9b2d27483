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
