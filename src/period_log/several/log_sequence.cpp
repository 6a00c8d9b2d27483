/*
 * Several logs read as one log, the way users keep them: rotated, copied,
 * compressed, piped.  The logs are put in the order they were written (by
 * their times, and by their names where they are rotated: see
 * rotated_names.h) and each is read as a log is on its own; the loader
 * sees one stream of lines, with a line feed added where a log's last line
 * has none and another log's lines follow.  Each log is counted once:
 *
 *   - a file named twice (the same device and inode), or standard input
 *     named twice, is read where it comes first;
 *   - where two logs in a row begin with the same dated line and one is wholly
 *     the beginning of the other (a copy of a log that may have grown
 *     since), only the longer one's lines count (the newer where they are
 *     equal); where neither is, the run ends, since one seems a damaged
 *     copy of the other;
 *   - where a log begins with lines that also end the log before it (up to
 *     OVERLAP_WINDOW lines in its last OVERLAP_WINDOW_BYTES: a rotation
 *     that copied the log and truncated it while lines were written),
 *     those lines count once;
 *   - where a copy is left out, the logs on either side of it meet as
 *     neighbours: the overlap is looked for between them.
 *
 * Nothing is stored of a log but the marks of its first and last lines:
 * blocks go from the read straight to the loader, through a ring of them
 * that keeps the last few for the marks of the log's end.  Only where a
 * log begins as the one before does is that one read again beside it, to
 * compare them line by line.  Standard input cannot be read again: where
 * the file after it begins as it does (a look at that file's first line
 * tells before standard input is read), the marks of all its lines are
 * kept to compare that file with.  A log short enough to lie wholly in the
 * overlap of its neighbours is held, not fed, until the next log shows
 * whether it is that one's copy (see Held).
 */
#include "period_log/several/log_sequence.h"

#include <algorithm>
#include <cstring>

#include "load_texts.h"
#include "output.h"
#include "period_log/several/log_marks.h"
#include "period_log/several/rotated_names.h"
#include "period_log/year_walk/year_walk.h"
#include "platform.h"

namespace {

constexpr size_t SLOT_SIZE = size_t{128} << 10;
/* The ring holds the last blocks read: the beginning of a log while its
 * overlap with the log before is looked for, its end for the next one's.
 * Every block but a log's last is a whole slot, however the bytes came
 * (gzip members, a pipe), so that the ring always holds the whole window
 * at a log's end, and the checks find the same whatever the boundaries.
 * Small enough to stay in the cache, as the one buffer of a single log
 * does (a larger ring costs the read of every block a trip to memory). */
constexpr size_t SLOTS = 3;
static_assert((SLOTS - 1) * SLOT_SIZE >= OVERLAP_WINDOW_BYTES,
              "the window, and the byte before it, lie in the ring at a log's end");
constexpr size_t MARK_BATCH = 256;
constexpr uint64_t FIRST_KEPT_MARKS = 4096;

alignas(64) char ring[SLOTS * SLOT_SIZE + READ_PADDING];
alignas(64) char again_buffer[SLOT_SIZE];
alignas(64) char line_feed_block[1 + READ_PADDING] = {'\n'};
/* The bytes of a held log (below): all of it lies in the ring. */
alignas(64) char held_bytes[SLOTS * SLOT_SIZE + READ_PADDING];

struct Slot {
    uint64_t start;   /* the offset in the log of its first byte */
    size_t fill;
    bool lineBegins;  /* at its first byte: the log's first, or the one after a line feed */
};

/* A log to read, with what the system tells of it. */
struct Entry {
    const char* name;
    bool standardInput;
    LogFacts facts;
    size_t given;   /* its place on the command line */
};

/* The last log whose lines stand: the one the next is compared with. */
struct Before {
    bool present;
    const Entry* entry;
    size_t readIndex;   /* its row in what was read */
    LineMark first;
    LineMark tail[OVERLAP_WINDOW];
    size_t tailCount;
};

/* The last lines of the log whose lines stood before the log before: the
 * ones the next log is checked against where it turns out to be the
 * longer copy of the log before, which is then left out. */
struct Earlier {
    bool present;
    LineMark tail[OVERLAP_WINDOW];
    size_t tailCount;
};

/* The log before, where its lines are not fed yet.  A log of fewer lines
 * than the window, wholly read into the ring, may lie wholly in the lines
 * that the log before it and a later one share: where that later one
 * begins with it and goes on, it is left out as the later one's copy, and
 * the later one counts from its overlap with the log before.  Such a log is
 * held until the next log with lines shows whether it stands. */
struct Held {
    bool present;
    size_t size;                 /* of held_bytes: from its first line not counted once */
    bool lastWithoutLineFeed;
    LineMark marks[OVERLAP_WINDOW];   /* every line of it, for the copy check */
    size_t markCount;
};

/* One log being read. */
struct Reading {
    const Entry* entry;
    int log;
    Slot slots[SLOTS];
    uint64_t blocks;       /* read so far */
    bool ended;            /* its end, or a Ctrl-Z, is reached */
    bool loaderStopped;    /* the loader met the Ctrl-Z: nothing more of it is fed */
    bool fedAny;
    uint64_t lineFeeds;    /* before any Ctrl-Z, where lines are counted by their line feeds */
    uint64_t handed;       /* lines the loader handed on while it was fed, where they are counted so */
    LogRead* row;
};

struct Sequence {
    LineLoader* loader;
    LogList* logs;
    /* Where the loader hands on every line, the lines are counted as it
     * does, for nothing; else by their line feeds. */
    bool countedBySink;
    KeptLineSink passOn;   /* the sink the loader was readied with */
    Reading* feeding;      /* the log whose lines the loader hands on; null: none's */
    bool lineFeedOwed;   /* the loader holds a last line without its line feed */
    Before before;
    Earlier earlier;
    Held held;
    LineMark head[OVERLAP_WINDOW + 1];
    size_t headCount;
    LineMark tail[OVERLAP_WINDOW];
    size_t tailCount;
    /* The marks of standard input's lines, where the file after it may be
     * its copy or it that file's. */
    bool peeked;            /* the first line of the file after standard input is known */
    LineMark peekedFirst;
    bool keeping;           /* the log being read is standard input, and its marks are kept */
    bool keptReady;         /* the log before is standard input, with its marks kept */
    bool keepFailed;        /* memory ran out for them */
    LineScan keepScan;
    LineMark* kept;
    uint64_t keptCount;
    uint64_t keptRoom;
};

Sequence sequence;   /* large: static, and one read runs at a time */

void keep_mark(const LineMark& mark)
{
    if (!platform_room_for(&sequence.kept, sequence.keptCount, &sequence.keptRoom, FIRST_KEPT_MARKS)) {
        sequence.keepFailed = true;
        return;
    }
    sequence.kept[sequence.keptCount++] = mark;
}

/* Hands take the mark of each line that the scan finds in a block's bytes,
 * a batch at a time, while take gives true; false once it gave false. */
template <typename Take>
bool scan_marks(LineScan* scan, const char* bytes, size_t size, Take take)
{
    LineMark batch[MARK_BATCH];
    size_t at = 0;
    while (at < size && !scan->ended) {
        size_t count = 0;
        at += line_scan(scan, bytes + at, size - at, batch, MARK_BATCH, &count);
        for (size_t i = 0; i < count; i++)
            if (!take(batch[i]))
                return false;
    }
    return true;
}

/* Marks the lines of a block of standard input and keeps the marks. */
void keep_marks(const char* bytes, size_t size)
{
    if (sequence.keepFailed)
        return;
    scan_marks(&sequence.keepScan, bytes, size, [](const LineMark& mark) {
        keep_mark(mark);
        return !sequence.keepFailed;
    });
}

void forget_kept()
{
    platform_free(sequence.kept);
    sequence.kept = nullptr;
    sequence.keptCount = 0;
    sequence.keptRoom = 0;
    sequence.keptReady = false;
}

char* slot_bytes(uint64_t block)
{
    return ring + (block % SLOTS) * SLOT_SIZE;
}

/* ---- the order ---------------------------------------------------------- */

bool written_before(const Entry& a, const Entry& b)
{
    if (a.standardInput != b.standardInput)
        return a.standardInput;   /* where older logs are piped in */
    if (a.facts.modifiedSeconds != b.facts.modifiedSeconds)
        return a.facts.modifiedSeconds < b.facts.modifiedSeconds;
    return a.facts.modifiedNanoseconds < b.facts.modifiedNanoseconds;
}

/* Puts the logs given (entries in the order given) in the order read:
 * by time, then each group of rotated names in the order of its marks,
 * in the places its logs' times give it, since a copy can give the files
 * of a rotation times against their names.  False where memory ran out. */
bool order_logs(const char* const* names, Entry* entries, size_t count)
{
    size_t* order = static_cast<size_t*>(platform_allocate_zeroed(count, sizeof *order));
    Entry* given = static_cast<Entry*>(platform_allocate_zeroed(count, sizeof *given));
    bool ordered = order != nullptr && given != nullptr;
    if (ordered) {
        std::copy(entries, entries + count, given);
        std::stable_sort(entries, entries + count, written_before);
        for (size_t i = 0; i < count; i++)
            order[i] = entries[i].given;
        ordered = order_by_marks(names, count, order);
        for (size_t i = 0; ordered && i < count; i++)
            entries[i] = given[order[i]];
    }
    platform_free(order);
    platform_free(given);
    return ordered;
}

bool same_file(const Entry& a, const Entry& b)
{
    if (a.standardInput && b.standardInput)
        return true;
    return a.facts.volume == b.facts.volume && a.facts.fileIndex == b.facts.fileIndex;
}

/* What the system tells of each log; false after the error line of one
 * that cannot be opened. */
bool learn_facts(Entry* entries, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        bool known = false;
        if (entries[i].standardInput) {
            int log = open_named_log(entries[i].name);
            known = log >= 0 && platform_log_facts(log, &entries[i].facts);
            if (log >= 0)
                platform_close_log(log);
        } else {
            known = platform_log_facts_at(entries[i].name, &entries[i].facts);
        }
        if (!known) {
            write_log_missing(entries[i].name);
            return false;
        }
    }
    return true;
}

/* ---- feeding the loader ------------------------------------------------- */

/* Gives the bytes of a log to the loader, after the line feed that the
 * last line of the log fed before may be owed; the lines handed on are
 * counted for reading (none where it is null). */
BlockOutcome feed_after_owed(Reading* reading, const char* bytes, size_t size)
{
    if (sequence.lineFeedOwed) {
        /* the line it ends is the log's before */
        sequence.lineFeedOwed = false;
        sequence.feeding = nullptr;
        if (feed_block(sequence.loader, line_feed_block, 1) == BLOCK_NO_MEMORY)
            return BLOCK_NO_MEMORY;
    }
    sequence.feeding = reading;
    return feed_block(sequence.loader, bytes, size);
}

bool feed(Reading* reading, const char* bytes, size_t size)
{
    if (size == 0 || reading->loaderStopped)
        return true;
    reading->fedAny = true;
    BlockOutcome outcome = feed_after_owed(reading, bytes, size);
    if (outcome == BLOCK_ENDS_FILE) {
        /* A Ctrl-Z: what follows is not the log's, and is not read. */
        reading->loaderStopped = true;
        reading->ended = true;
    }
    return outcome != BLOCK_NO_MEMORY;
}

/* Feeds the block from the log's offset from on. */
bool feed_from(Reading* reading, uint64_t block, uint64_t from)
{
    const Slot& slot = reading->slots[block % SLOTS];
    if (from >= slot.start + slot.fill)
        return true;
    size_t skip = from > slot.start ? static_cast<size_t>(from - slot.start) : 0;
    return feed(reading, slot_bytes(block) + skip, slot.fill - skip);
}

/* ---- reading a log ------------------------------------------------------ */

enum ReadStep { STEP_READ, STEP_END, STEP_FAILED };

/* Counts the line feeds of a block up to a Ctrl-Z, where lines are counted. */
void count_line_feeds(Reading* reading, const char* bytes, size_t size)
{
    if (!sequence.logs->countLines || sequence.countedBySink)
        return;
    const char* mark = static_cast<const char*>(memchr(bytes, END_OF_FILE_MARK, size));
    reading->lineFeeds += line_feeds_in(bytes, mark != nullptr ? static_cast<size_t>(mark - bytes) : size);
}

/* The next block of the log into the ring: a whole slot, or what is left
 * of the log, however many reads it takes. */
ReadStep read_block(Reading* reading)
{
    if (reading->ended)
        return STEP_END;
    uint64_t block = reading->blocks;
    uint64_t start = block == 0 ? 0 : reading->slots[(block - 1) % SLOTS].start + reading->slots[(block - 1) % SLOTS].fill;
    char* bytes = slot_bytes(block);
    size_t fill = 0;
    while (fill < SLOT_SIZE) {
        long long got = platform_read_log(reading->log, bytes + fill, SLOT_SIZE - fill);
        if (got < 0)
            return STEP_FAILED;
        if (got == 0)
            break;
        fill += static_cast<size_t>(got);
    }
    if (fill == 0) {
        reading->ended = true;
        return STEP_END;
    }
    bool lineBegins = block == 0 || slot_bytes(block - 1)[reading->slots[(block - 1) % SLOTS].fill - 1] == '\n';
    reading->slots[block % SLOTS] = Slot{start, fill, lineBegins};
    if (fill < SLOT_SIZE)
        reading->ended = true;   /* what a read gives past the end is nothing */
    reading->blocks++;
    count_line_feeds(reading, bytes, fill);
    return STEP_READ;
}

/* The marks of the log's first lines, from the blocks that hold them;
 * gives false where reading failed. */
bool mark_head(Reading* reading, LineScan* scan)
{
    sequence.headCount = 0;
    line_scan_start(scan, 0);
    while (sequence.headCount < OVERLAP_WINDOW && reading->blocks < SLOTS) {
        ReadStep step = read_block(reading);
        if (step == STEP_FAILED)
            return false;
        if (step == STEP_END)
            break;
        uint64_t block = reading->blocks - 1;
        size_t count = 0;
        line_scan(scan, slot_bytes(block), reading->slots[block % SLOTS].fill, sequence.head + sequence.headCount,
                  OVERLAP_WINDOW - sequence.headCount, &count);
        sequence.headCount += count;
        if (scan->ended)
            break;
    }
    if ((reading->ended || scan->ended) && sequence.headCount < OVERLAP_WINDOW &&
        line_scan_finish(scan, &sequence.head[sequence.headCount]))
        sequence.headCount++;
    return true;
}

/* Whether the log's first line, in the blocks its beginning was read
 * into, is dated: copies are told by the dated line they begin with, never
 * by a line that any two logs may share. */
bool first_line_dated(const Reading* reading)
{
    char text[LOG_TEXT_MAX + 1];
    size_t length = 0;
    bool ended = false;
    for (uint64_t block = 0; block < reading->blocks && block < SLOTS && !ended; block++) {
        const char* bytes = slot_bytes(block);
        size_t fill = reading->slots[block].fill;
        for (size_t i = 0; i < fill && !ended; i++) {
            ended = bytes[i] == '\n' || bytes[i] == END_OF_FILE_MARK || length == LOG_TEXT_MAX;
            if (!ended && bytes[i] != '\r')
                text[length++] = bytes[i];
        }
    }
    text[length] = '\0';
    return is_possible_date(read_line_date(text, length));
}

/* Keeps the marks of the block's lines from the log's offset keepFrom on,
 * where standard input's are kept. */
void keep_block_marks(const Reading* reading, uint64_t block, uint64_t keepFrom)
{
    const Slot& slot = reading->slots[block % SLOTS];
    if (!sequence.keeping || keepFrom >= slot.start + slot.fill)
        return;
    size_t skip = keepFrom > slot.start ? static_cast<size_t>(keepFrom - slot.start) : 0;
    keep_marks(slot_bytes(block) + skip, slot.fill - skip);
}

/* Reads the rest of the log, feeding every block from from on, and keeping
 * marks from keepFrom on (where the scan that keeps them begins). */
bool feed_rest(Reading* reading, uint64_t firstBlock, uint64_t from, uint64_t keepFrom)
{
    for (uint64_t block = firstBlock; block < reading->blocks; block++) {
        keep_block_marks(reading, block, keepFrom);
        if (!feed_from(reading, block, from))
            return false;
    }
    for (;;) {
        ReadStep step = read_block(reading);
        if (step == STEP_FAILED)
            return false;
        if (step == STEP_END)
            return true;
        uint64_t block = reading->blocks - 1;
        keep_block_marks(reading, block, keepFrom);
        if (!feed_from(reading, block, from))
            return false;
    }
}

/* Where the log's text ends, in the log: at its first Ctrl-Z, or after
 * its last byte.  Reading stops in the block of the first Ctrl-Z (the
 * loader, the marks and the copy walk all end there), so that is the last
 * block read. */
uint64_t text_end(const Reading* reading)
{
    if (reading->blocks == 0)
        return 0;
    uint64_t block = reading->blocks - 1;
    const Slot& last = reading->slots[block % SLOTS];
    const void* mark = memchr(slot_bytes(block), END_OF_FILE_MARK, last.fill);
    if (mark != nullptr)
        return last.start + static_cast<uint64_t>(static_cast<const char*>(mark) - slot_bytes(block));
    return last.start + last.fill;
}

/* The block in the ring that the marks of the log's end are scanned from:
 * one that begins before the window where there is one, so that a line
 * that begins the window is known to begin there; and no further back than
 * the blocks that hold more line feeds of the text (up to end) than the
 * window has lines, since each line is hashed a byte at a time. */
uint64_t tail_scan_block(const Reading* reading, uint64_t end, uint64_t windowStart)
{
    uint64_t from = reading->blocks > SLOTS ? reading->blocks - SLOTS : 0;
    while (from + 1 < reading->blocks && reading->slots[(from + 1) % SLOTS].start < windowStart)
        from++;
    uint64_t enough = reading->blocks;
    uint64_t feeds = 0;
    while (enough > from && feeds <= OVERLAP_WINDOW) {
        enough--;
        const Slot& slot = reading->slots[enough % SLOTS];
        uint64_t textEnd = std::min<uint64_t>(slot.start + slot.fill, end);   /* none after a Ctrl-Z */
        feeds += line_feeds_in(slot_bytes(enough), textEnd > slot.start ? static_cast<size_t>(textEnd - slot.start) : 0);
    }
    return enough;
}

/* The marks of the log's last lines: those that lie wholly in its last
 * OVERLAP_WINDOW_BYTES, at most OVERLAP_WINDOW of them, from the blocks in
 * the ring.  Gives whether its last line has no line feed. */
bool mark_tail(Reading* reading)
{
    uint64_t end = text_end(reading);
    uint64_t windowStart = end > OVERLAP_WINDOW_BYTES ? end - OVERLAP_WINDOW_BYTES : 0;
    uint64_t from = tail_scan_block(reading, end, windowStart);
    uint64_t lineStart = reading->blocks == 0 ? 0 : reading->slots[from % SLOTS].start;
    bool lineStartKnown = reading->blocks == 0 || reading->slots[from % SLOTS].lineBegins;
    LineScan scan;
    line_scan_start(&scan, lineStart);
    sequence.tailCount = 0;
    size_t next = 0;   /* the ring of marks: the oldest at next once it is full */
    auto add_to_tail = [&](const LineMark& mark) {
        bool inWindow = lineStartKnown && lineStart >= windowStart;
        lineStart = mark.end;
        lineStartKnown = true;
        if (!inWindow)
            return true;
        sequence.tail[next] = mark;
        next = (next + 1) % OVERLAP_WINDOW;
        if (sequence.tailCount < OVERLAP_WINDOW)
            sequence.tailCount++;
        return true;
    };
    for (uint64_t block = from; block < reading->blocks && !scan.ended; block++)
        scan_marks(&scan, slot_bytes(block), reading->slots[block % SLOTS].fill, add_to_tail);
    LineMark last;
    bool withoutLineFeed = line_scan_finish(&scan, &last);
    if (withoutLineFeed)
        add_to_tail(last);
    /* Oldest first. */
    if (sequence.tailCount == OVERLAP_WINDOW)
        std::rotate(sequence.tail, sequence.tail + next, sequence.tail + OVERLAP_WINDOW);
    return withoutLineFeed;
}

/* ---- the copy check ----------------------------------------------------- */

/* The log before, read again a line at a time. */
struct Again {
    /* Marks already at hand (standard input's kept ones, a held log's),
     * rather than the log read again; null: none. */
    const LineMark* marksAtHand;
    size_t marksAtHandCount;
    int log;
    LineScan scan;
    LineMark marks[MARK_BATCH];
    size_t count;
    size_t next;
    size_t at;
    size_t fill;
    bool finished;
};

Again again;

/* The next line of the log before: 1, 0 at its end, -1 where it cannot be read. */
int again_next(LineMark* mark)
{
    if (again.marksAtHand != nullptr) {
        if (again.next == again.marksAtHandCount)
            return 0;
        *mark = again.marksAtHand[again.next++];
        return 1;
    }
    while (again.next == again.count) {
        again.next = 0;
        again.count = 0;
        if (again.finished)
            return 0;
        if (again.at == again.fill && !again.scan.ended) {
            long long got = platform_read_log(again.log, again_buffer, sizeof again_buffer);
            if (got < 0)
                return -1;
            again.at = 0;
            again.fill = static_cast<size_t>(got);
            if (got == 0) {
                again.finished = true;
                again.count = line_scan_finish(&again.scan, &again.marks[0]) ? 1 : 0;
                continue;
            }
        }
        if (again.scan.ended) {
            again.finished = true;
            again.count = line_scan_finish(&again.scan, &again.marks[0]) ? 1 : 0;
            continue;
        }
        again.at += line_scan(&again.scan, again_buffer + again.at, again.fill - again.at, again.marks, MARK_BATCH,
                              &again.count);
    }
    *mark = again.marks[again.next++];
    return 1;
}

enum CopyOutcome {
    COPY_SHORTER,      /* the log is the beginning of the one before: left out */
    COPY_EQUAL,        /* the same lines: the one before, older, is left out */
    COPY_LONGER,       /* the one before is its beginning: its new lines follow */
    COPY_DIFFERENT,    /* neither */
    COPY_FAILED,       /* a log could not be read: its error line is written */
};

struct CopyWalk {
    CopyOutcome outcome;
    uint64_t lines;       /* of the log, as far as compared */
    uint64_t newFrom;     /* COPY_LONGER: the offset of its first new line */
    uint64_t newBlock;    /* ... in this block */
};

/* Compares one line of the log with the next of the one before; false
 * where the walk is decided. */
bool compare_line(CopyWalk* walk, const LineMark& mark, uint64_t lineStart, uint64_t block)
{
    LineMark other;
    int got = again_next(&other);
    if (got < 0) {
        write_log_missing(sequence.before.entry->name);
        walk->outcome = COPY_FAILED;
        return false;
    }
    if (got == 0) {
        walk->outcome = COPY_LONGER;
        walk->newFrom = lineStart;
        walk->newBlock = block;
        return false;
    }
    walk->lines++;
    if (!same_line(mark, other)) {
        walk->outcome = COPY_DIFFERENT;
        return false;
    }
    return true;
}

/* Walks the log beside the one before, from its first block. */
CopyWalk walk_copy(Reading* reading)
{
    CopyWalk walk{COPY_SHORTER, 0, 0, 0};
    LineScan scan;
    line_scan_start(&scan, 0);
    uint64_t lineStart = 0;
    for (uint64_t block = 0;; block++) {
        if (block == reading->blocks) {
            ReadStep step = read_block(reading);
            if (step == STEP_FAILED) {
                walk.outcome = COPY_FAILED;
                write_log_fault(platform_log_fault(reading->log), reading->entry->name);
                return walk;
            }
            if (step == STEP_END)
                break;
        }
        bool same = scan_marks(&scan, slot_bytes(block), reading->slots[block % SLOTS].fill, [&](const LineMark& mark) {
            if (!compare_line(&walk, mark, lineStart, block))
                return false;
            lineStart = mark.end;
            if (sequence.keeping)
                keep_mark(mark);
            return true;
        });
        if (!same)
            return walk;
        if (scan.ended)
            break;
    }
    LineMark last;
    if (line_scan_finish(&scan, &last)) {
        if (!compare_line(&walk, last, lineStart, reading->blocks - 1))
            return walk;
        if (sequence.keeping)
            keep_mark(last);
    }
    LineMark more;
    int left = again_next(&more);
    if (left < 0) {
        write_log_missing(sequence.before.entry->name);
        walk.outcome = COPY_FAILED;
    } else {
        walk.outcome = left == 0 ? COPY_EQUAL : COPY_SHORTER;
    }
    return walk;
}

void write_not_copies(const char* older, const char* newer)
{
    write_text(TEXT_LOGS_NOT_COPIES);
    write_text(older);
    write_text("\n");
    write_text(newer);
    write_text("\n");
}

/* ---- one log ------------------------------------------------------------ */

/* Reads what is left of a compressed log past a Ctrl-Z, for its checks. */
bool finish_log(Reading* reading)
{
    LogFault fault = platform_finish_log(reading->log);
    if (fault == LOG_FAULT_NONE)
        return true;
    write_log_fault(fault, reading->entry->name);
    return false;
}

/* The log just read is the one the next is compared with.  Where it
 * replaces the log before, of which it is the longer copy, the log before
 * that one stays its neighbour; else the log before becomes that. */
void become_before(Reading* reading, const LineMark& first, size_t readIndex, bool replaces)
{
    /* Standard input's marks serve while it is the log before. */
    bool kept = sequence.keeping;
    if (!kept)
        forget_kept();
    sequence.keptReady = kept;
    sequence.keeping = false;
    Before* before = &sequence.before;
    if (!replaces) {
        Earlier* earlier = &sequence.earlier;
        earlier->present = before->present;
        memcpy(earlier->tail, before->tail, before->tailCount * sizeof before->tail[0]);
        earlier->tailCount = before->tailCount;
    }
    before->present = true;
    before->entry = reading->entry;
    before->readIndex = readIndex;
    before->first = first;
    memcpy(before->tail, sequence.tail, sequence.tailCount * sizeof sequence.tail[0]);
    before->tailCount = sequence.tailCount;
}

/* The end of a log whose lines were fed: the marks of its end, its line
 * count, and the line feed its last line is owed if it has none. */
bool end_fed_log(Reading* reading, const LineMark& first, size_t readIndex, uint64_t linesNotFed, bool replaces)
{
    if (!finish_log(reading))
        return false;
    if (sequence.keeping) {
        LineMark last;
        if (line_scan_finish(&sequence.keepScan, &last))
            keep_mark(last);
        if (sequence.keepFailed) {
            write_out_of_memory();
            return false;
        }
    }
    bool lastWithoutLineFeed = mark_tail(reading);
    /* The loader holds a last line without its line feed until it is ended. */
    if (sequence.countedBySink)
        reading->row->lines = linesNotFed + reading->handed + (reading->fedAny && lastWithoutLineFeed ? 1 : 0);
    else
        reading->row->lines = reading->lineFeeds + (lastWithoutLineFeed ? 1 : 0);
    /* The loader holds that line, before a Ctrl-Z or not, where it was fed. */
    if (reading->fedAny && lastWithoutLineFeed)
        sequence.lineFeedOwed = true;
    become_before(reading, first, readIndex, replaces);
    return true;
}

/* Where the log is standard input and the first file after it with a
 * line begins as it does, its marks are kept, from its first line on. */
void start_keeping(const Reading* reading)
{
    sequence.keeping = reading->entry->standardInput && sequence.peeked && sequence.headCount > 0 &&
                       same_line(sequence.head[0], sequence.peekedFirst) && first_line_dated(reading);
    if (sequence.keeping)
        forget_kept();   /* the log before is not standard input: none of its marks are kept */
    line_scan_start(&sequence.keepScan, 0);
    sequence.keepFailed = false;
}

/* Whether a log whose lines stand after another is held: see Held. */
bool to_be_held(const Reading* reading, const LineScan& scan)
{
    return sequence.headCount < OVERLAP_WINDOW && reading->blocks <= SLOTS && (reading->ended || scan.ended) &&
           first_line_dated(reading);
}

/* Holds the log's lines from the offset from on, and the marks of all of
 * them, instead of feeding them. */
bool hold_log(Reading* reading, uint64_t from, const LineMark& first, size_t readIndex, bool replaces)
{
    if (!finish_log(reading))
        return false;
    Held* held = &sequence.held;
    held->present = true;
    held->size = 0;
    for (uint64_t block = 0; block < reading->blocks; block++) {
        const Slot& slot = reading->slots[block % SLOTS];
        if (from >= slot.start + slot.fill)
            continue;
        size_t skip = from > slot.start ? static_cast<size_t>(from - slot.start) : 0;
        memcpy(held_bytes + held->size, slot_bytes(block) + skip, slot.fill - skip);
        held->size += slot.fill - skip;
    }
    memcpy(held->marks, sequence.head, sequence.headCount * sizeof sequence.head[0]);
    held->markCount = sequence.headCount;
    reading->row->lines = sequence.headCount;
    held->lastWithoutLineFeed = mark_tail(reading);
    sequence.keeping = false;   /* the held marks serve */
    become_before(reading, first, readIndex, replaces);
    return true;
}

/* Feeds the held log's lines, if a log is held: it stands, and the log
 * after it follows it. */
bool release_held()
{
    Held* held = &sequence.held;
    if (!held->present)
        return true;
    held->present = false;
    if (held->size == 0)
        return true;
    if (feed_after_owed(nullptr, held_bytes, held->size) == BLOCK_NO_MEMORY) {
        write_out_of_memory();
        return false;
    }
    sequence.lineFeedOwed = held->lastWithoutLineFeed;
    return true;
}

/* A log whose lines stand after the one whose last lines are given (none
 * where it is the first): the lines it begins with that end that one
 * count once, and the rest are fed, or held. */
bool stand(Reading* reading, const LineScan& scan, size_t readIndex, const LineMark* tail, size_t tailCount,
           bool replaces)
{
    size_t overlap = overlap_length(tail, tailCount, sequence.head, sequence.headCount);
    reading->row->countedOnce = overlap;
    uint64_t from = overlap > 0 ? sequence.head[overlap - 1].end : 0;
    /* A first line longer than the ring is like no other log's. */
    LineMark first = sequence.headCount > 0 ? sequence.head[0] : LineMark{0, UINT64_MAX, 0};
    if (tailCount > 0 && to_be_held(reading, scan))
        return hold_log(reading, from, first, readIndex, replaces);
    start_keeping(reading);
    if (!feed_rest(reading, 0, from, 0)) {
        write_log_fault(platform_log_fault(reading->log), reading->entry->name);
        return false;
    }
    return end_fed_log(reading, first, readIndex, overlap, replaces);
}

/* A log that begins as the one before: a copy of it, or it of this one. */
bool read_as_copy(Reading* reading, const LineScan& scan, size_t readIndex)
{
    const Before* standing = &sequence.before;
    Held* held = &sequence.held;
    again = Again{};
    bool reopened = false;
    if (held->present) {
        again.marksAtHand = held->marks;
        again.marksAtHandCount = held->markCount;
    } else if (standing->entry->standardInput) {
        again.marksAtHand = sequence.kept;
        again.marksAtHandCount = sequence.keptCount;
    } else {
        again.log = platform_open_log(standing->entry->name);
        if (again.log < 0) {
            write_log_missing(standing->entry->name);
            return false;
        }
        reopened = true;
        line_scan_start(&again.scan, 0);
    }
    /* The walk keeps the marks of the lines it finds the same, the rest
     * are kept as they are fed. */
    start_keeping(reading);
    CopyWalk walk = walk_copy(reading);
    if (reopened)
        platform_close_log(again.log);
    LogRead* before = &sequence.logs->read[standing->readIndex];
    switch (walk.outcome) {
    case COPY_FAILED:
        return false;
    case COPY_DIFFERENT:
        write_not_copies(standing->entry->name, reading->entry->name);
        return false;
    case COPY_SHORTER:
        sequence.keeping = false;
        reading->row->leftOut = LEFT_OUT_COPY;
        reading->row->lines = walk.lines;
        return finish_log(reading);
    case COPY_EQUAL:
    case COPY_LONGER:
        break;
    }
    before->leftOut = LEFT_OUT_COPY;
    if (held->present && reading->blocks <= SLOTS) {
        /* None of its lines were fed: this log stands in its place, after
         * the log before it. */
        held->present = false;
        before->countedOnce = 0;
        const Earlier& earlier = sequence.earlier;
        return stand(reading, scan, readIndex, earlier.tail, earlier.present ? earlier.tailCount : 0, true);
    }
    if (!release_held())
        return false;
    /* The one before is left out: its lines stand for this one's first ones. */
    reading->row->countedOnce = before->countedOnce;
    before->countedOnce = 0;
    /* The first new line may have begun in a block before the one it ends in. */
    uint64_t block = walk.newBlock;
    while (block > 0 && reading->slots[block % SLOTS].start > walk.newFrom && reading->blocks - block < SLOTS)
        block--;
    line_scan_start(&sequence.keepScan, walk.newFrom);   /* the walk kept those before */
    if (walk.outcome == COPY_LONGER && !feed_rest(reading, block, walk.newFrom, walk.newFrom)) {
        write_log_fault(platform_log_fault(reading->log), reading->entry->name);
        return false;
    }
    return end_fed_log(reading, sequence.head[0], readIndex, walk.lines, true);
}

/* Reads one log into the loader; false after its error line. */
bool read_log_of(const Entry* entry, size_t readIndex)
{
    LogRead* row = &sequence.logs->read[readIndex];
    *row = LogRead{entry->name, 0, 0, LEFT_OUT_NONE};
    static Reading reading;
    reading = Reading{};
    reading.entry = entry;
    reading.row = row;
    reading.log = open_named_log(entry->name);
    if (reading.log < 0) {
        write_log_missing(entry->name);
        return false;
    }
    bool ok = false;
    LineScan scan;
    const Before& before = sequence.before;
    if (!mark_head(&reading, &scan)) {
        write_log_fault(platform_log_fault(reading.log), entry->name);
    } else if (sequence.headCount == 0 && (reading.ended || scan.ended)) {
        ok = finish_log(&reading);   /* no line: passed over */
    } else if (sequence.headCount > 0 && before.present &&
               (!before.entry->standardInput || sequence.keptReady || sequence.held.present) &&
               same_line(sequence.head[0], before.first) && first_line_dated(&reading)) {
        ok = read_as_copy(&reading, scan, readIndex);
    } else {
        ok = release_held() &&
             stand(&reading, scan, readIndex, before.tail, before.present ? before.tailCount : 0, false);
    }
    platform_close_log(reading.log);
    return ok;
}

/* Counts the lines the loader hands on for the log being fed, then hands
 * them on. */
void count_and_pass(void* context, const LineText* lines, size_t count)
{
    (void)context;
    if (sequence.feeding != nullptr)
        sequence.feeding->handed += count;
    if (sequence.passOn.take != nullptr)
        sequence.passOn.take(sequence.passOn.context, lines, count);
}

/* The first line of the file that follows standard input in the order,
 * looked at before standard input is read: the first file after it with a
 * line, since those without are passed over. */
bool peek_after(const Entry* entries, size_t count, size_t at, LineMark* first)
{
    for (size_t next = at + 1; next < count; next++) {
        bool repeated = entries[next].standardInput;
        for (size_t k = 0; k < next && !repeated; k++)
            repeated = same_file(entries[k], entries[next]);
        if (repeated)
            continue;
        again = Again{};
        again.log = platform_open_log(entries[next].name);
        if (again.log < 0)
            return false;   /* its error comes when it is read */
        line_scan_start(&again.scan, 0);
        int seen = again_next(first);
        platform_close_log(again.log);
        if (seen != 0)
            return seen == 1;
    }
    return false;
}

}  // namespace

void write_log_missing(const char* name)
{
    write_text(TEXT_LOG_MISSING);
    write_text(name);
    write_text("\n");
}

bool read_several_logs(LineLoader* loader, const char* const* names, size_t count, LogList* logs)
{
    Entry* entries = static_cast<Entry*>(platform_allocate_zeroed(count, sizeof *entries));
    logs->read = static_cast<LogRead*>(platform_allocate_zeroed(count, sizeof *logs->read));
    if (entries == nullptr || logs->read == nullptr) {
        platform_free(entries);
        write_out_of_memory();
        return false;
    }
    for (size_t i = 0; i < count; i++)
        entries[i] = Entry{names[i], strcmp(names[i], STANDARD_INPUT_NAME) == 0, LogFacts{}, i};
    bool ok = learn_facts(entries, count);
    if (ok && !logs->asGiven && !order_logs(names, entries, count)) {
        write_out_of_memory();
        ok = false;
    }
    sequence.loader = loader;
    sequence.logs = logs;
    sequence.feeding = nullptr;
    sequence.countedBySink = logs->countLines && loader->period == nullptr;
    sequence.passOn = loader->sink;
    if (sequence.countedBySink)
        loader->sink = KeptLineSink{count_and_pass, nullptr, loader->sink.longLines};
    sequence.lineFeedOwed = false;
    sequence.before.present = false;
    sequence.earlier.present = false;
    sequence.held.present = false;
    for (size_t i = 0; ok && i < count; i++) {
        logs->readCount = i + 1;
        size_t earlier = 0;
        while (earlier < i && !same_file(entries[earlier], entries[i]))
            earlier++;
        if (earlier < i) {   /* it holds the lines read there */
            logs->read[i] = LogRead{entries[i].name, logs->read[earlier].lines, 0, LEFT_OUT_SAME_FILE};
            continue;
        }
        sequence.peeked = entries[i].standardInput && peek_after(entries, count, i, &sequence.peekedFirst);
        ok = read_log_of(&entries[i], i);
    }
    platform_free(entries);
    forget_kept();
    sequence.keeping = false;
    ok = ok && release_held();
    if (ok)
        finish_lines(loader);
    return ok;
}
