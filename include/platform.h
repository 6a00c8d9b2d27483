/*
 * Everything the program needs from the system: today's date, the
 * environment, standard output, standard error, standard input, ending the
 * run, the log files (plain or gzip), watching them change with the
 * terminal's keys read meanwhile, and the program's memory (history's
 * periods, the nets' table and shares, a /n value being converted), with
 * the one way an array of it grows.  CMake chooses the POSIX or the
 * Windows implementation; the tests link one of their own for the date,
 * the standard streams and that memory, so that they can fix the date,
 * capture the output and have memory run out.
 */
#ifndef ZAVCALC_PLATFORM_H
#define ZAVCALC_PLATFORM_H

#include <cstddef>
#include <cstdint>

#include "calendar_day.h"

/* Prepares the run and gives the arguments as the program is to read them:
 * *argc of them, since a system whose arguments come in another form (and
 * gives them in code page 932, the program's own text, or in UTF-8 where
 * one holds a character that code page 932 lacks) counts them anew.
 * Learns what standard output is: a terminal gets the text in its own
 * character set, and NO_COLOR leaves out colours wherever the text goes. */
char** platform_start(int* argc, char** argv);

/* Text typed in the locale's character set, in code page 932: into out
 * (room for outSize bytes) and its length into *outLength.  False, and out
 * unspecified, where the arguments are code page 932 already (that locale,
 * or a system that gives them so), or where a byte is not valid in the
 * locale's set or a character has no code page 932 form. */
bool platform_locale_text_to_cp932(const char* text, size_t length, char* out, size_t outSize,
                                   size_t* outLength);

/* Today's date: month, day of the month and year. */
CalendarDay platform_today();

/* The process environment as NAME=value texts, ending with a null pointer. */
char** platform_environment();

/* Standard output, buffered.  Errors are remembered, not reported here. */
void platform_write(const char* bytes, size_t count);

/* From now on the program's text goes out in UTF-8, on standard output
 * and standard error, to a terminal or not: the form for scripts, whose
 * figures are written in UTF-8 themselves.  False when the system cannot
 * convert the text into UTF-8: it then goes out as it is. */
bool platform_use_utf8();

/* From now on standard output takes colours and renditions only where it
 * is a terminal: to a file or a pipe they are left out, as NO_COLOR
 * leaves them, for a reader that takes the text as plain text. */
void platform_colours_only_on_terminal();

/* UTF-8 text, written as it stands. */
void platform_write_utf8(const char* bytes, size_t count);

/* Code page 932 text as UTF-8, into out, which has room for three bytes a
 * byte of text; a byte that is no character becomes U+FFFD.  Gives the
 * length written. */
size_t platform_text_to_utf8(const char* text, size_t length, char* out);

/* Text for the user on standard error (what an error line means), in the
 * form standard output would take there: a terminal's own character set,
 * or the program's bytes in a file.  Whatever is buffered for standard
 * output goes out first, so that the two keep their order, and the text
 * goes out at once.  A failed write here is not remembered: the error line
 * on standard output is the one that counts. */
void platform_write_error(const char* bytes, size_t count);

/* Writes out what is buffered; false when any write so far has failed. */
bool platform_flush();

/* One character from buffered standard input, or -1 at its end.  Whatever
 * is buffered for standard output goes out first, so a prompt is seen.
 * Where standard input is a log, the character comes from the terminal
 * (-1 where there is none). */
int platform_read_char();

/* Ends the run with the given status. */
[[noreturn]] void platform_exit(int status);

/* The file name joined directly to the directory text, as one path for
 * platform_open_log: no separator is put between them, so the directory
 * text ends with its own.  Where the system gave the directory text in
 * another form (Windows: UTF-16), the path is opened from that form.
 * Kept until the next call; null when memory ran out. */
const char* platform_path_in(const char* directory, const char* fileName);

/* Whether the directory text ends with a separator of folders, as
 * platform_path_in needs it to ("/"; on Windows a backslash or "/"). */
bool platform_ends_in_separator(const char* directory);

/* Why a log could not be opened: what platform_open_log gives then. */
enum LogOpenFailure {
    LOG_OPEN_MISSING = -1,         /* no such file, or a folder of its path missing */
    LOG_OPEN_FOLDER = -2,          /* a folder, not a file */
    LOG_OPEN_NO_PERMISSION = -3,   /* the user may not read it */
    LOG_OPEN_FAILED = -4,          /* any other reason */
};

/* Which file a log is and when it was last written, as the system tells:
 * the device and inode (on Windows the volume serial number and the file
 * index), the modification time, its size and how many names it has. */
struct LogFacts {
    uint64_t volume;
    uint64_t fileIndex;
    int64_t modifiedSeconds;        /* since 1970, as the system keeps it */
    uint32_t modifiedNanoseconds;
    uint64_t size;                  /* in bytes, as stored (a gzip log's compressed size) */
    uint32_t links;                 /* 0: removed, still open here */
};

/* Why a log could not be read whole. */
enum LogFault {
    LOG_FAULT_NONE,
    LOG_FAULT_READ,             /* the system could not read it */
    LOG_FAULT_NO_MEMORY,        /* no memory for decompressing it */
    LOG_FAULT_GZIP_CHECK,       /* a member's CRC or length is not that of its data */
    LOG_FAULT_GZIP_DAMAGED,     /* a member's header or data is no gzip */
    LOG_FAULT_GZIP_TRUNCATED,   /* it ends inside a member */
    LOG_FAULT_GZIP_TRAILING,    /* after the last member, bytes that begin no member */
    LOG_FAULT_BZIP2,            /* compressed in a form that is not read: */
    LOG_FAULT_XZ,               /*   decompress it first */
    LOG_FAULT_ZSTD,
};

/* The log file, opened to be read as bytes, whatever it holds (carriage
 * returns and Ctrl-Z are the loader's affair); a LogOpenFailure, below 0,
 * when it cannot be opened or is a folder.  A log that begins with gzip's magic bytes (1f 8b),
 * whatever its name, is decompressed while it is read, member after
 * member, each member's CRC and length checked. */
int platform_open_log(const char* path);

/* Standard input as a log, read as platform_open_log reads a file.  From
 * then on platform_read_char reads the terminal instead of standard input,
 * and finds the end of input where there is none.  -1 when standard input
 * cannot be read. */
int platform_open_standard_input_log();

/* Up to count bytes from the log, decompressed where it is gzip: how many
 * were read, 0 at its end, -1 when it cannot be read on
 * (platform_log_fault says why). */
long long platform_read_log(int log, char* bytes, size_t count);

/* Why platform_read_log gave -1; LOG_FAULT_NONE before that. */
LogFault platform_log_fault(int log);

/* Where reading stopped before the end (a Ctrl-Z), reads what is left of a
 * compressed log, so that damage after the stop is found all the same;
 * a plain log is left as it is.  Gives the fault found, or LOG_FAULT_NONE. */
LogFault platform_finish_log(int log);

/* Whether the open log, once read to its end, is read on by the bytes
 * written after it: a plain file, not a gzip log.  Known after the first
 * read. */
bool platform_log_reads_on(int log);

/* What the system tells of the open log; false when it tells nothing. */
bool platform_log_facts(int log, LogFacts* facts);

/* What the system tells of the log at path, without reading it (a FIFO's
 * writer is not to see a reader come and go); false where it cannot be
 * opened or is a folder. */
bool platform_log_facts_at(const char* path, LogFacts* facts);

void platform_close_log(int log);

/* Each log that a log argument names, handed to take in order (false from
 * take stops the list).  Where the shell expands wildcards this is the
 * argument itself; on Windows an argument that holds "*" or "?" names the
 * files of its folder that match it, in the order of their names.  Gives
 * how many were handed: 0 where nothing matched. */
size_t platform_log_names(const char* argument, bool (*take)(void* context, const char* name), void* context);

/* Watching the logs as they grow.  The watch is told of the paths whose
 * changes wake it (the logs' folders are watched with them, so that a
 * file put in a log's place is seen), learns whether standard output is
 * a terminal (then each drawing replaces the last in place, the cursor
 * hidden meanwhile) and whether standard input is one (then keys are read
 * one at a time, unseen, and q or Ctrl-C ends the watch).  Where the
 * system tells of no changes, or cannot, it looks once a second. */
void platform_watch_start(const char* const* paths, size_t count);

/* One more path whose changes wake the watch. */
void platform_watch_add(const char* path);

/* Whether the drawings replace each other in place: standard output is a
 * terminal. */
bool platform_watch_in_place();

/* Before a drawing: in place, the cursor home and the screen cleared. */
void platform_watch_begin_drawing();

/* Why the watch woke. */
enum WatchWake {
    WATCH_LOOK,   /* something may have changed, or time has passed: look */
    WATCH_QUIT,   /* q, Ctrl-C or a signal to end */
};

/* Sleeps until a watched path may have changed, time has passed (a
 * second where changes are looked for, longer where the system tells of
 * them) or the user asks to end. */
WatchWake platform_watch_wait();

/* Ends the watch: the terminal as it was (keys, cursor, colours), the
 * last drawing left on the screen. */
void platform_watch_end();

/* Holds the log at path open, so that it can still be read once its name
 * names another file: a hold (0 or more), or below 0 where it cannot be
 * held or the system does not hold files so. */
int platform_hold_log(const char* path);

/* What the system tells of the held file; false when it tells nothing. */
bool platform_held_facts(int hold, LogFacts* facts);

/* A path that opens the held file with platform_open_log, whatever its
 * names are now. */
const char* platform_held_log_path(int hold);

void platform_release_log(int hold);

/* A small block of memory, from the heap; null when memory ran out. */
void* platform_allocate(size_t bytes);
/* Room for count items of size bytes each, every byte zero; null when
 * memory ran out or count * size is beyond what a block can hold. */
void* platform_allocate_zeroed(size_t count, size_t size);
/* The block grown or shrunk to bytes, perhaps moved; null, and the block
 * left as it was, when memory ran out. */
void* platform_reallocate(void* block, size_t bytes);
void platform_free(void* block);

/* Room for one more item in a growing array of items of size bytes, count
 * of them held in room for *capacity: where it is full, the block doubled
 * (first items for an empty one), the same on every system.  False, and
 * the block and *capacity left as they were, when memory ran out or twice
 * the items would be more than a block can hold. */
inline bool platform_make_room(void** items, uint64_t count, uint64_t* capacity, size_t size, uint64_t first)
{
    if (count < *capacity)
        return true;
    uint64_t more = *capacity == 0 ? first : *capacity * 2;   /* held items fit memory: no wrap */
    if (more > SIZE_MAX / size)
        return false;
    void* grown = platform_reallocate(*items, static_cast<size_t>(more) * size);
    if (grown == nullptr)
        return false;
    *items = grown;
    *capacity = more;
    return true;
}

/* platform_make_room for an array of Item. */
template <typename Item>
bool platform_room_for(Item** items, uint64_t count, uint64_t* capacity, uint64_t first)
{
    void* block = *items;
    bool made = platform_make_room(&block, count, capacity, sizeof(Item), first);
    *items = static_cast<Item*>(block);
    return made;
}

#endif
