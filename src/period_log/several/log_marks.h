/*
 * Lines as several logs are told apart by: each line's whole text as it
 * was read (carriage returns dropped, without its line feed, before the
 * cut to 78 characters), kept as its length and a 64-bit hash of it, so
 * that a window of a thousand lines costs a few kilobytes whatever their
 * length.  A log's lines are marked only where logs meet: its first lines,
 * its last ones, and all of them where it may be a copy of the log before.
 */
#ifndef ZAVCALC_LOG_MARKS_H
#define ZAVCALC_LOG_MARKS_H

#include <cstddef>
#include <cstdint>

/* The most lines that a log's beginning is looked for at the end of the
 * log before it: a rotation that copied the log and truncated it while
 * lines were written leaves fewer than this in both. */
constexpr size_t OVERLAP_WINDOW = 1000;
/* ... and the bytes at the end of the log before that they lie in, every
 * one of them (a log's text ends at its Ctrl-Z): where lines are long, the
 * window holds fewer than OVERLAP_WINDOW. */
constexpr uint64_t OVERLAP_WINDOW_BYTES = uint64_t{256} << 10;

struct LineMark {
    uint64_t hash;     /* of the text, carriage returns dropped */
    uint64_t length;   /* of the same text */
    uint64_t end;      /* the offset in the log just after the line (and its line feed) */
};

/* The line being marked, as the bytes of a log go by. */
struct LineScan {
    uint64_t hash;
    uint64_t length;
    uint64_t offset;   /* of the next byte in the log */
    bool ended;        /* a Ctrl-Z: nothing after it is the log's */
};

void line_scan_start(LineScan* scan, uint64_t offset);

/* Marks the lines that end in bytes[0, size), at most room of them, into
 * marks; *count says how many.  Gives the bytes taken: all of them, or
 * those up to the end of the room-th line, or up to a Ctrl-Z. */
size_t line_scan(LineScan* scan, const char* bytes, size_t size, LineMark* marks, size_t room, size_t* count);

/* At the end of the log: its last line when it has no line feed and holds
 * a byte besides carriage returns (as loading takes it); false otherwise. */
bool line_scan_finish(LineScan* scan, LineMark* mark);

bool same_line(const LineMark& a, const LineMark& b);

/* How many of the bytes are line feeds, eight bytes at a time: what
 * std::count(bytes, bytes + size, '\n') gives. */
uint64_t line_feeds_in(const char* bytes, size_t size);

/* The longest run of lines, at most OVERLAP_WINDOW, that begins head and
 * ends tail: of the runs that both could hold, the longest whose lines
 * are the same, found in one pass over each. */
size_t overlap_length(const LineMark* tail, size_t tailCount, const LineMark* head, size_t headCount);

#endif
