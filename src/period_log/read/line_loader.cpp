/*
 * The loading rule, a line at a time, with nothing but memchr and memcpy.
 * This is the whole of loading where the processor has no AVX2 or the
 * program is built without the fast loops, and every rare line's way where
 * it has.
 */
#include "period_log/read/line_loader.h"

#include <cstring>

#include "period_log/year_walk/year_walk.h"

void loader_start_unstored(LineLoader* loader, KeptLineSink sink)
{
    loader->period = nullptr;
    loader->partLength = 0;
    loader->partCut = false;
    loader->periodBegun = true;
    loader->leadMonth = 0;
    loader->sink = sink;
    loader->pendingCount = 0;
    loader->slot = loader->scratch[0];
}

void loader_start_kept_unstored(LineLoader* loader, const AccountingPeriod* period, KeptLineSink sink)
{
    loader_start_unstored(loader, sink);
    loader->period = period;
    loader->periodBegun = false;
}

void take_line_bytes(LineLoader* loader, const char* from, const char* to)
{
    while (from < to && loader->partLength < LOG_TEXT_MAX) {
        const char* cr = static_cast<const char*>(memchr(from, '\r', static_cast<size_t>(to - from)));
        const char* stop = cr ? cr : to;
        size_t room = LOG_TEXT_MAX - loader->partLength;
        size_t count = static_cast<size_t>(stop - from);
        if (count > room) {
            count = room;
            loader->partCut = true;   /* the bytes left out are no carriage returns */
        }
        memcpy(loader->slot + loader->partLength, from, count);
        loader->partLength += count;
        from = cr ? cr + 1 : to;
    }
    /* Past the 78th byte, only a byte that is no carriage return makes the
     * line too long. */
    for (; from < to && !loader->partCut; from++)
        loader->partCut = *from != '\r';
}

void flush_kept_lines(LineLoader* loader)
{
    if (loader->pendingCount > 0 && loader->sink.take != nullptr)
        loader->sink.take(loader->sink.context, loader->pending, loader->pendingCount);
    loader->pendingCount = 0;
    if (loader->sink.longLines != nullptr)
        loader->sink.longLines->count = 0;
    /* The next waiting line's scratch record is the first again; a line
     * that goes on into the next block moves there with what it has
     * gathered. */
    char* first = loader->scratch[0];
    if (loader->partLength > 0 && loader->slot != first)
        memmove(first, loader->slot, loader->partLength);
    loader->slot = first;
}

namespace {

/* Keeps the line in the slot and moves on to the next slot. */
void keep_line(LineLoader* loader, bool cut)
{
    if (cut)
        note_long_line(loader, loader->pendingCount);
    loader->pending[loader->pendingCount++] = record_text(reinterpret_cast<const LogRecord*>(loader->slot));
    if (loader->pendingCount == SINK_BATCH)
        flush_kept_lines(loader);
    loader->slot = loader->scratch[loader->pendingCount];
}

/* A dropped line: when dated, the lead that the sink is told of. */
void note_dropped_date(LineLoader* loader, LineDate date)
{
    int month = line_period_month(date, loader->period->startDay);
    if (month != 0)
        loader->leadMonth = month;
}

/* A line gathered in the slot that loading drops. */
void drop_line(LineLoader* loader, LineDate date)
{
    note_dropped_date(loader, date);
    if (loader->sink.passed != nullptr) {
        LineText text{loader->slot, strnlen(loader->slot, loader->partLength)};
        loader->sink.passed(loader->sink.context, &text, 1);
    }
}

}  // namespace

namespace {

/* Where the lines [from, end) of a block stop being empty, read back from
 * end: a line of line feeds and carriage returns alone holds no date,
 * as the plain look at each line in note_dropped_lines finds, so a run of
 * them (a log padded with empty lines) is passed over at once.  What is
 * left ends in the line feed of the last line with another byte. */
size_t past_empty_lines(const char* block, size_t from, size_t end)
{
    size_t p = end;
    while (p > from && (block[p - 1] == '\n' || block[p - 1] == '\r'))
        p--;
    if (p == from)
        return from;
    const void* feed = memchr(block + p, '\n', end - p);
    return static_cast<size_t>(static_cast<const char*>(feed) - block) + 1;
}

}  // namespace

void note_dropped_lines(LineLoader* loader, const char* block, size_t from, size_t to)
{
    /* Back from the last line: each ends in a line feed just before the
     * next one begins. */
    size_t end = to;
    while (end > from) {
        end = past_empty_lines(block, from, end);
        if (end == from)
            return;
        size_t start = end - 1;
        while (start > from && block[start - 1] != '\n')
            start--;
        char text[LOG_TEXT_MAX];
        size_t length = 0;
        for (size_t i = start; i < end - 1 && length < LOG_TEXT_MAX; i++) {
            if (block[i] != '\r')
                text[length++] = block[i];
        }
        LineDate date = read_line_date(text, length);
        if (line_period_month(date, loader->period->startDay) != 0) {
            loader->leadMonth = line_period_month(date, loader->period->startDay);
            return;
        }
        end = start;
    }
}

LineText dropped_line_text(const char* from, const char* to, char* room)
{
    size_t length = static_cast<size_t>(to - from);
    if (length > 0 && from[length - 1] == '\r')
        length--;
    size_t looked = length < LOG_TEXT_MAX ? length : LOG_TEXT_MAX;
    if (memchr(from, '\r', looked) == nullptr) {
        size_t kept = strnlen(from, looked);
        return LineText{from, kept};
    }
    size_t kept = 0;
    for (const char* c = from; c < to && kept < LOG_TEXT_MAX && *c != '\0'; c++)
        if (*c != '\r')
            room[kept++] = *c;
    return LineText{room, kept};
}

void end_line(LineLoader* loader, bool lineFeed)
{
    size_t end = loader->partLength;
    if (lineFeed)
        loader->slot[end++] = '\n';
    loader->slot[end] = '\0';

    if (!loader->periodBegun) {
        LineDate date = read_line_date(loader->slot, loader->partLength);
        loader->periodBegun = is_in_period(loader->period, date.month, date.day);
        if (loader->periodBegun && loader->sink.lead != nullptr)
            loader->sink.lead(loader->sink.context, loader->leadMonth);
        else if (!loader->periodBegun)
            drop_line(loader, date);
    }
    bool cut = loader->partCut;
    loader->partLength = 0;
    loader->partCut = false;
    if (loader->periodBegun)
        keep_line(loader, cut);
}

BlockOutcome take_one_line(LineLoader* loader, const char* block, size_t size, size_t* at)
{
    const char* from = block + *at;
    const char* end = block + size;
    const char* lf = static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(end - from)));
    const char* stop = lf ? lf : end;
    const char* mark = static_cast<const char*>(memchr(from, END_OF_FILE_MARK, static_cast<size_t>(stop - from)));
    if (mark != nullptr) {
        take_line_bytes(loader, from, mark);
        return BLOCK_ENDS_FILE;
    }
    take_line_bytes(loader, from, stop);
    if (lf == nullptr) {
        *at = size;
        return BLOCK_TAKEN;
    }
    *at = static_cast<size_t>(lf + 1 - block);
    end_line(loader, true);
    return BLOCK_GOES_ON;
}

BlockOutcome take_block_plain(LineLoader* loader, const char* block, size_t size)
{
    size_t at = 0;
    while (at < size) {
        BlockOutcome outcome = take_one_line(loader, block, size, &at);
        if (outcome != BLOCK_GOES_ON)
            return outcome;
    }
    return BLOCK_TAKEN;
}

void finish_lines(LineLoader* loader)
{
    if (loader->partLength > 0)
        end_line(loader, false);
    flush_kept_lines(loader);
}
