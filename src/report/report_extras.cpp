/*
 * The last-ten list, the RETURN prompt and the comment line.
 */
#include <cstring>

#include "cp932.h"
#include "output.h"
#include "platform.h"
#include "report/report.h"
#include "report_texts.h"

namespace {

struct CommentBand {
    int64_t below;     /* the band holds fees under this bound */
    const char* text;
};

const CommentBand COMMENT_BANDS[] = {
    {1000, TEXT_COMMENT_BAND_1},
    {2000, TEXT_COMMENT_BAND_2},
    {5000, TEXT_COMMENT_BAND_3},
    {10000, TEXT_COMMENT_BAND_4},
    {INT64_MAX, TEXT_COMMENT_BAND_5},
};

/* A kept line as the screen may get it, its own line end kept. */
void write_log_line(const char* text)
{
    size_t length = strlen(text);
    bool lineEnd = length > 0 && text[length - 1] == '\n';
    char shown[LOG_RECORD_SIZE];
    copy_shown_text(text, length - (lineEnd ? 1 : 0), shown);
    if (lineEnd)
        shown[length - 1] = '\n';
    platform_write(shown, length);
}

}  // namespace

void print_last_ten(const LastLines* lines, uint64_t counted)
{
    uint64_t first = lines->count - last_ten_count(counted);
    write_text(TEXT_LAST_TEN_HEADER);
    for (uint64_t i = first; i < lines->count; i++)
        write_log_line(lines->ring[i % LAST_TEN].text);
    write_text("\n");
}

int wait_for_return()
{
    write_text(TEXT_RETURN_PROMPT);
    return platform_read_char();
}

void print_comment(int64_t fee)
{
    write_text(TEXT_COMMENT_LEAD);
    const CommentBand* band = COMMENT_BANDS;
    while (fee >= band->below && band->below != INT64_MAX)
        band++;
    write_text(band->text);
}
