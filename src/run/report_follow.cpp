/*
 * The report's lines of one watched log, read on as the log grows.  The
 * loading rule is the one of every run (feed_block, the fast loops where
 * the processor has them), fed with the bytes after those read before;
 * the file stays open between drawings, so that a plain file's next read
 * gives what was written after its end.  The loader, the report's sink
 * and its last ten lines are plain records: a drawing copies them and
 * finishes the copies as the end of a run's reading finishes its own.
 */
#include "run/report_follow.h"

#include <cstring>

#include "period_log/read/line_loader.h"
#include "period_log/read/log_load.h"
#include "period_log/several/log_sequence.h"
#include "platform.h"
#include "totals/totals.h"
#include "walk/line_walk.h"

namespace {

constexpr size_t FOLLOW_BLOCK_SIZE = size_t{128} << 10;   /* as loading's own blocks */

struct ReportFollow {
    bool active;
    AccountingPeriod period;   /* the loader's and the sink's, for as long as it is the same */
    LogFacts facts;            /* which file is open */
    int log;
    uint64_t offset;           /* bytes read so far */
    bool ended;                /* a Ctrl-Z: nothing after it counts */
    ReportLines lines;
    LastLines last;
    LineWalk walk;             /* the lines to the report's sums and its last ten */
    LineWalk walkCopy;         /* the walk of the copies a drawing finishes */
    LineLoader* loader;        /* too large for the stack, as is its copy */
    LineLoader* copy;
};

ReportFollow follow;
alignas(64) char follow_buffer[FOLLOW_BLOCK_SIZE + READ_PADDING];

bool same_period(const AccountingPeriod& a, const AccountingPeriod& b)
{
    return a.todayYear == b.todayYear && a.todayMonth == b.todayMonth && a.todayDay == b.todayDay &&
           a.startDay == b.startDay && a.startMonth == b.startMonth && a.dayCount == b.dayCount;
}

/* The walk's tallies of the report as the run plan readies them for the
 * report: its sums and its last ten lines. */
void join_report(LineWalk* walk, ReportLines* lines, LastLines* last)
{
    walk->kept.count = 0;
    report_lines_join(lines, walk);
    line_walk_add_kept_tally(walk, last_lines_tally(last));
    walk->passesKept = true;
}

void start_lines(const RunOptions* options)
{
    follow.last = LastLines{};
    follow.lines = report_lines_start(chosen_net(options), follow.period.startDay);
    follow.lines.countsMisfits = true;
    follow.lines.today = &follow.period;
    follow.lines.everyYear = options->everyYear != 0;
    line_walk_start(&follow.walk, follow.period.startDay);
    join_report(&follow.walk, &follow.lines, &follow.last);
}

bool have_loaders()
{
    if (follow.loader == nullptr)
        follow.loader = static_cast<LineLoader*>(platform_allocate(sizeof(LineLoader)));
    if (follow.copy == nullptr)
        follow.copy = static_cast<LineLoader*>(platform_allocate(sizeof(LineLoader)));
    return follow.loader != nullptr && follow.copy != nullptr;
}

bool start(const char* path, const AccountingPeriod* period, const RunOptions* options)
{
    report_follow_release();
    if (!have_loaders())
        return false;
    follow.log = open_named_log(path);
    if (follow.log < 0)
        return false;
    follow.active = true;
    follow.period = *period;
    follow.offset = 0;
    follow.ended = false;
    start_lines(options);
    loader_start_kept_unstored(follow.loader, &follow.period, line_walk_sink(&follow.walk));
    if (!platform_log_facts(follow.log, &follow.facts)) {
        report_follow_release();
        return false;
    }
    return true;
}

/* Whether what is kept is of the log at path as it is now, read on. */
bool still_followed(const char* path, const AccountingPeriod* period)
{
    LogFacts now{};
    return follow.active && same_period(follow.period, *period) && platform_log_facts_at(path, &now) &&
           now.volume == follow.facts.volume && now.fileIndex == follow.facts.fileIndex && now.size >= follow.offset;
}

/* Reads the bytes added to the end; false where the log cannot be read
 * on (gzip, a fault). */
bool read_on()
{
    while (!follow.ended) {
        long long got = platform_read_log(follow.log, follow_buffer, FOLLOW_BLOCK_SIZE);
        if (got < 0 || (got > 0 && !platform_log_reads_on(follow.log)))
            return false;
        if (got == 0)
            return true;
        follow.offset += static_cast<uint64_t>(got);
        BlockOutcome outcome = feed_block(follow.loader, follow_buffer, static_cast<size_t>(got));
        if (outcome == BLOCK_NO_MEMORY)
            return false;
        follow.ended = outcome == BLOCK_ENDS_FILE;
    }
    return true;
}

/* The kept records copied and finished: the loader's copy gathers its
 * line in its own scratch and hands it to the sink's copy. */
void finish_copies(ReportLines* lines, LastLines* last)
{
    *last = follow.last;
    *lines = follow.lines;
    follow.walkCopy = follow.walk;
    join_report(&follow.walkCopy, lines, last);
    LineLoader* copy = follow.copy;
    *copy = *follow.loader;
    copy->slot = copy->scratch[0] + (follow.loader->slot - follow.loader->scratch[0]);
    copy->sink.context = &follow.walkCopy;
    copy->sink.longLines = &follow.walkCopy.longLines;
    finish_lines(copy);
    line_walk_finish(&follow.walkCopy);
}

}  // namespace

bool follow_report_lines(const char* path, const AccountingPeriod* period, const RunOptions* options,
                         ReportLines* lines, LastLines* last)
{
    if (!still_followed(path, period) && !start(path, period, options))
        return false;
    if (!read_on()) {
        report_follow_release();
        return false;
    }
    finish_copies(lines, last);
    return true;
}

void report_follow_release()
{
    if (follow.active)
        platform_close_log(follow.log);
    follow.active = false;
}
