/*
 * The watch over the logs: after each waking it looks at what the system
 * tells of each log (which file its name names, size, modification time)
 * and of the files that were logs until their names went to others, and
 * draws again where any of it changed, or today's date did.  A file whose
 * name has gone to another is still held open and read, before the logs
 * named, so that its lines still count: the rules of several logs read as
 * one count each line once, a copy of its beginning in the new file
 * included.
 */
#include "run/watch.h"

#include <cstring>

#include "platform.h"
#include "run/driver.h"
#include "watch_texts.h"

namespace {

/* A log by the name given. */
struct WatchedLog {
    const char* name;
    bool present;     /* the name names a file, whose facts follow */
    LogFacts facts;
    int hold;         /* that file held open, or below 0 */
};

/* A file that was a log until its name went to another file. */
struct RetiredLog {
    int hold;
    LogFacts facts;
};

/* Files that were logs, kept to be read; the oldest goes past these. */
constexpr size_t RETIRED_MAX = 16;

struct Watch {
    WatchedLog* logs;
    size_t count;
    RetiredLog retired[RETIRED_MAX];
    size_t retiredCount;
    const char** paths;   /* of one drawing: the retired files', then the logs' */
    CalendarDay drawnOn;
    DrawLogs draw;
    void* context;
};

/* What a look found of one log, told once the drawing is on the screen. */
enum LogNote { NOTE_NONE, NOTE_TRUNCATED, NOTE_REPLACED };

void write_note(const char* name, const char* after)
{
    platform_write_error(TEXT_WATCH_BEFORE, sizeof TEXT_WATCH_BEFORE - 1);
    platform_write_error(name, strlen(name));
    platform_write_error(after, strlen(after));
}

bool same_file(const LogFacts& a, const LogFacts& b)
{
    return a.volume == b.volume && a.fileIndex == b.fileIndex;
}

bool grown_or_written(const LogFacts& before, const LogFacts& now)
{
    return before.size != now.size || before.modifiedSeconds != now.modifiedSeconds ||
           before.modifiedNanoseconds != now.modifiedNanoseconds;
}

bool same_day(const CalendarDay& a, const CalendarDay& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

void release_retired(Watch* watch, size_t at)
{
    platform_release_log(watch->retired[at].hold);
    memmove(&watch->retired[at], &watch->retired[at + 1], (watch->retiredCount - at - 1) * sizeof(RetiredLog));
    watch->retiredCount--;
}

/* The held file of a log whose name went to another: kept to be read
 * where it still has a name (it was moved), let go where it was removed. */
void retire(Watch* watch, int hold)
{
    LogFacts facts{};
    if (!platform_held_facts(hold, &facts) || facts.links == 0) {
        platform_release_log(hold);
        return;
    }
    if (watch->retiredCount == RETIRED_MAX)
        release_retired(watch, 0);
    watch->retired[watch->retiredCount++] = RetiredLog{hold, facts};
    platform_watch_add(platform_held_log_path(hold));
}

/* The name now names the file of these facts, another than before (or
 * the first): the file before, if held, is retired, the new one held. */
void follow_new_file(Watch* watch, WatchedLog* log, const LogFacts& now)
{
    if (log->hold >= 0)
        retire(watch, log->hold);
    log->hold = platform_hold_log(log->name);
    log->facts = now;
    log->present = true;
    platform_watch_add(log->name);
}

/* Looks at one log: whether it is to be drawn again, its note into *note. */
bool look_at_log(Watch* watch, WatchedLog* log, LogNote* note)
{
    *note = NOTE_NONE;
    LogFacts now{};
    if (!platform_log_facts_at(log->name, &now)) {
        if (log->present)
            write_note(log->name, TEXT_WATCH_REMOVED_AFTER);
        log->present = false;
        return false;   /* the last figures stay until the name comes back */
    }
    bool known = log->hold >= 0 || log->present;
    if (!known || !same_file(now, log->facts)) {
        *note = known ? NOTE_REPLACED : NOTE_NONE;
        follow_new_file(watch, log, now);
        return true;
    }
    bool wasPresent = log->present;
    bool changed = !wasPresent || grown_or_written(log->facts, now);
    if (now.size < log->facts.size)
        *note = NOTE_TRUNCATED;
    log->facts = now;
    log->present = true;
    return changed;
}

/* Looks at the retired files: whether any grew (its writer not yet told
 * of the new file) or was removed. */
bool look_at_retired(Watch* watch)
{
    bool changed = false;
    for (size_t i = watch->retiredCount; i-- > 0;) {
        LogFacts now{};
        RetiredLog* retired = &watch->retired[i];
        if (!platform_held_facts(retired->hold, &now) || now.links == 0) {
            release_retired(watch, i);
            changed = true;
            continue;
        }
        changed = changed || grown_or_written(retired->facts, now);
        retired->facts = now;
    }
    return changed;
}

/* One drawing over the retired files and the logs that are there. */
int draw(Watch* watch)
{
    size_t count = 0;
    for (size_t i = 0; i < watch->retiredCount; i++)
        watch->paths[count++] = platform_held_log_path(watch->retired[i].hold);
    for (size_t i = 0; i < watch->count; i++) {
        if (watch->logs[i].present)
            watch->paths[count++] = watch->logs[i].name;
    }
    watch->drawnOn = platform_today();
    if (count == 0)
        return EXIT_DONE;
    platform_watch_begin_drawing();
    return watch->draw(watch->context, watch->paths, count);
}

/* Looks at everything after a waking; draws again where anything changed
 * and tells what was found.  The status of the drawing, or EXIT_DONE
 * where there was none. */
int look_and_draw(Watch* watch, LogNote* notes)
{
    bool changed = look_at_retired(watch);
    for (size_t i = 0; i < watch->count; i++)
        changed = look_at_log(watch, &watch->logs[i], &notes[i]) || changed;
    changed = changed || !same_day(platform_today(), watch->drawnOn);
    if (!changed)
        return EXIT_DONE;
    int status = draw(watch);
    if (status == EXIT_FAILED)
        write_note(watch->logs[watch->count - 1].name, TEXT_WATCH_NOT_READ_AFTER);
    for (size_t i = 0; i < watch->count; i++) {
        if (notes[i] == NOTE_TRUNCATED)
            write_note(watch->logs[i].name, TEXT_WATCH_TRUNCATED_AFTER);
        else if (notes[i] == NOTE_REPLACED)
            write_note(watch->logs[i].name, TEXT_WATCH_REPLACED_AFTER);
    }
    return status;
}

/* Wakes and looks until the user ends the watch or a drawing ends it. */
int watch_on(Watch* watch, LogNote* notes)
{
    for (;;) {
        if (platform_watch_wait() == WATCH_QUIT)
            return EXIT_DONE;
        int status = look_and_draw(watch, notes);
        if (status != EXIT_DONE && status != EXIT_FAILED)
            return status;
    }
}

void release_watch(Watch* watch)
{
    while (watch->retiredCount > 0)
        release_retired(watch, watch->retiredCount - 1);
    for (size_t i = 0; i < watch->count; i++)
        platform_release_log(watch->logs[i].hold);
}

}  // namespace

int watch_logs(const char* const* names, size_t count, DrawLogs drawLogs, void* context)
{
    Watch watch{};
    watch.count = count;
    watch.draw = drawLogs;
    watch.context = context;
    watch.logs = static_cast<WatchedLog*>(platform_allocate_zeroed(count, sizeof(WatchedLog)));
    watch.paths = static_cast<const char**>(platform_allocate_zeroed(count + RETIRED_MAX, sizeof(const char*)));
    LogNote* notes = static_cast<LogNote*>(platform_allocate_zeroed(count, sizeof(LogNote)));
    if (watch.logs == nullptr || watch.paths == nullptr || notes == nullptr) {
        platform_free(watch.logs);
        platform_free(watch.paths);
        platform_free(notes);
        return drawLogs(context, names, count);   /* drawn once, without the watch */
    }
    for (size_t i = 0; i < count; i++) {
        watch.logs[i].name = names[i];
        watch.logs[i].hold = -1;
    }
    platform_watch_start(names, count);
    for (size_t i = 0; i < count; i++)
        look_at_log(&watch, &watch.logs[i], &notes[i]);
    /* The first drawing is of every log named, so that one missing is
     * explained as a run without the watch explains it. */
    watch.drawnOn = platform_today();
    platform_watch_begin_drawing();
    int status = drawLogs(context, names, count);
    if (status == EXIT_DONE)
        status = watch_on(&watch, notes);
    platform_watch_end();
    release_watch(&watch);
    platform_free(watch.logs);
    platform_free(watch.paths);
    platform_free(notes);
    return status;
}
