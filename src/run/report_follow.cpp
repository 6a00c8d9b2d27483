/*
 * The run of one watched log, read on as the log grows.  The
 * loading rule is the one of every run (feed_block, the fast loops where
 * the processor has them), fed with the bytes after those read before;
 * the file stays open between drawings, so that a plain file's next read
 * gives what was written after its end.  The loader and the walk are
 * plain records and the tallies have copies of their own: a drawing
 * copies them and finishes the copies as the end of a run's reading
 * finishes its own.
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
    RunPlan plan;
    PlannedRun run;            /* the plan's tallies and the walk that tells them */
    PlannedRun copy;           /* the run a drawing finishes */
    LineLoader* loader;        /* too large for the stack, as is its copy */
    LineLoader* copyLoader;
};

ReportFollow follow;
alignas(64) char follow_buffer[FOLLOW_BLOCK_SIZE + READ_PADDING];

bool same_period(const AccountingPeriod& a, const AccountingPeriod& b)
{
    return a.todayYear == b.todayYear && a.todayMonth == b.todayMonth && a.todayDay == b.todayDay &&
           a.startDay == b.startDay && a.startMonth == b.startMonth && a.dayCount == b.dayCount;
}

bool same_plan(const RunPlan& a, const RunPlan& b)
{
    return a.views == b.views && a.history == b.history && a.netsByPeriod == b.netsByPeriod &&
           a.everyLine == b.everyLine && a.reportSums == b.reportSums && a.reportFigures == b.reportFigures &&
           a.days == b.days && a.nets == b.nets && a.countsPerLog == b.countsPerLog;
}

/* The loader readied as a run's read readies it for the plan
 * (read_for_views): every line to the walk, or the report's alone. */
void start_loader()
{
    LineWalk* walk = &follow.run.walk;
    if (!follow.plan.everyLine) {
        loader_start_kept_unstored(follow.loader, &follow.period, line_walk_sink(walk));
        return;
    }
    if (walk->kept.count > 0)
        line_walk_keep_from(walk, &follow.period);
    loader_start_unstored(follow.loader, KeptLineSink{line_walk_take, walk, &walk->longLines});
}

bool have_loaders()
{
    if (follow.loader == nullptr)
        follow.loader = static_cast<LineLoader*>(platform_allocate(sizeof(LineLoader)));
    if (follow.copyLoader == nullptr)
        follow.copyLoader = static_cast<LineLoader*>(platform_allocate(sizeof(LineLoader)));
    return follow.loader != nullptr && follow.copyLoader != nullptr;
}

bool start(const char* path, const AccountingPeriod* period, const RunOptions* options, const RunPlan* plan)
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
    follow.plan = *plan;
    if (!start_planned_run(&follow.run, &follow.period, options, plan, nullptr)) {
        report_follow_release();
        return false;
    }
    start_loader();
    if (!platform_log_facts(follow.log, &follow.facts)) {
        report_follow_release();
        return false;
    }
    return true;
}

/* Whether what is kept is of the log at path as it is now, read on. */
bool still_followed(const char* path, const AccountingPeriod* period, const RunPlan* plan)
{
    LogFacts now{};
    return follow.active && same_period(follow.period, *period) && same_plan(follow.plan, *plan) &&
           platform_log_facts_at(path, &now) && now.volume == follow.facts.volume &&
           now.fileIndex == follow.facts.fileIndex && now.size >= follow.offset;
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

/* The kept run copied and its reading finished: the loader's copy
 * gathers its line in its own scratch and hands it to the walk's copy.
 * False when memory ran out. */
bool finish_reading_copy()
{
    if (!copy_planned_run(&follow.run, &follow.copy, &follow.plan))
        return false;
    LineLoader* copy = follow.copyLoader;
    *copy = *follow.loader;
    copy->slot = copy->scratch[0] + (follow.loader->slot - follow.loader->scratch[0]);
    copy->sink.context = &follow.copy.walk;
    copy->sink.longLines = &follow.copy.walk.longLines;
    finish_lines(copy);
    return true;
}

}  // namespace

FollowOutcome follow_run(const char* path, AccountingPeriod* period, const RunOptions* options, const RunPlan* plan,
                         LogList* logs, UsageTotals* totals)
{
    if (!still_followed(path, period, plan) && !start(path, period, options, plan))
        return FOLLOW_WHOLE_LOG;
    if (!read_on() || !finish_reading_copy()) {
        report_follow_release();
        return FOLLOW_WHOLE_LOG;
    }
    if (end_planned_run(&follow.copy, logs, period, options, plan, nullptr, totals) == RUN_DONE)
        return FOLLOW_DRAWN;
    report_follow_release();
    return FOLLOW_FAILED;
}

void report_follow_release()
{
    if (follow.active) {
        platform_close_log(follow.log);
        release_planned_run(&follow.run);
    }
    follow.active = false;
}
