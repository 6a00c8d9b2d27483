/*
 * Marking lines, and the overlap of one log's end with the next one's
 * beginning.
 */
#include "period_log/several/log_marks.h"

#include <cstring>

#include "period_log/read/line_loader.h"

namespace {

/* FNV-1a, 64 bits: a byte at a time, enough for the few lines marked. */
constexpr uint64_t HASH_START = 14695981039346656037ull;
constexpr uint64_t HASH_PRIME = 1099511628211ull;

}  // namespace

void line_scan_start(LineScan* scan, uint64_t offset)
{
    *scan = LineScan{HASH_START, 0, offset, false};
}

size_t line_scan(LineScan* scan, const char* bytes, size_t size, LineMark* marks, size_t room, size_t* count)
{
    *count = 0;
    if (scan->ended)
        return size;
    for (size_t i = 0; i < size; i++) {
        char byte = bytes[i];
        if (byte == END_OF_FILE_MARK) {
            scan->ended = true;
            scan->offset += i;
            return size;
        }
        if (byte == '\n') {
            if (*count == room) {
                scan->offset += i;
                return i;
            }
            marks[(*count)++] = LineMark{scan->hash, scan->length, scan->offset + i + 1};
            scan->hash = HASH_START;
            scan->length = 0;
        } else if (byte != '\r') {
            scan->hash = (scan->hash ^ static_cast<unsigned char>(byte)) * HASH_PRIME;
            scan->length++;
        }
    }
    scan->offset += size;
    return size;
}

bool line_scan_finish(LineScan* scan, LineMark* mark)
{
    if (scan->length == 0)
        return false;
    *mark = LineMark{scan->hash, scan->length, scan->offset};
    scan->length = 0;
    scan->hash = HASH_START;
    return true;
}

/* The line feeds among the bytes, eight at a time: a byte of the word
 * that is a line feed becomes zero, each zero byte leaves its high bit in
 * the mask, and a multiplication adds them up (at most eight: no carry).  Agrees with std::count(bytes, bytes + size, '\n'). */
uint64_t line_feeds_in(const char* bytes, size_t size)
{
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t HIGHS = 0x8080808080808080ull;
    constexpr uint64_t LOWS = 0x7f7f7f7f7f7f7f7full;
    uint64_t count = 0;
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
        uint64_t word;
        memcpy(&word, bytes + at, sizeof word);
        uint64_t x = word ^ (ONES * '\n');
        /* exactly the zero bytes, with no carry between bytes */
        uint64_t zeros = ~(((x & LOWS) + LOWS) | x) & HIGHS;
        /* a one in each line feed's byte, summed into the top byte */
        count += ((zeros >> 7) * ONES) >> 56;
    }
    for (; at < size; at++)
        count += bytes[at] == '\n';
    return count;
}

bool same_line(const LineMark& a, const LineMark& b)
{
    return a.hash == b.hash && a.length == b.length;
}

size_t overlap_length(const LineMark* tail, size_t tailCount, const LineMark* head, size_t headCount)
{
    /* Knuth, Morris and Pratt: the head's longest proper borders, then the
     * tail run through them; the match standing at the tail's end is the
     * longest head that ends it. */
    if (headCount > OVERLAP_WINDOW)
        headCount = OVERLAP_WINDOW;
    if (headCount == 0 || tailCount == 0)
        return 0;
    static size_t border[OVERLAP_WINDOW];
    border[0] = 0;
    for (size_t i = 1, k = 0; i < headCount; i++) {
        while (k > 0 && !same_line(head[i], head[k]))
            k = border[k - 1];
        if (same_line(head[i], head[k]))
            k++;
        border[i] = k;
    }
    size_t matched = 0;
    for (size_t i = 0; i < tailCount; i++) {
        while (matched > 0 && (matched == headCount || !same_line(tail[i], head[matched])))
            matched = border[matched - 1];
        if (same_line(tail[i], head[matched]))
            matched++;
    }
    return matched;
}
