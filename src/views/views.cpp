/*
 * What the driver needs of the views: whether one is asked for, the sink
 * that feeds them the report's lines, and the figures of earlier periods.
 */
#include "views/views.h"

#include "period_log/line_loader.h"

bool views_asked(const RunOptions* options)
{
    return options->showHistory || options->showDays || options->showNets;
}

namespace {

Figures totals_so_far(const ViewedLines* viewed, uint64_t lines)
{
    const UsageTotals* totals = viewed->running->totals;
    return Figures{lines, totals->totalFee, totals->totalSeconds};
}

/* latest_start_add for each line; a run of lines that stays in the latest
 * period only counts.  Gives the index of the last line that begins a new
 * latest period, or count when none does. */
size_t track_latest_start(LatestPeriodStart* latest, const LineText* lines, size_t count)
{
    size_t split = count;
    size_t i = 0;
    while (i < count) {
        size_t run = 0;
        if (latest->walk.month != 0) {
            RunRule rule{latest->walk.startDay, latest->walk.month, true, 0, 0, nullptr};
            run = run_length(lines + i, count - i, &rule);
        }
        if (run == 0) {
            if (latest_start_add(latest, lines[i]))
                split = i;
            i++;
            continue;
        }
        latest->lines += run;
        i += run;
    }
    return split;
}

/* days_add_line for each line; a run of lines of one day is summed at once. */
void add_days(DaysTally* days, const LineText* lines, size_t count)
{
    size_t i = 0;
    while (i < count) {
        LineDate date = read_line_date(lines[i].bytes, lines[i].length);
        RunRule rule;
        size_t run = days_takes_run(days, date, &rule) ? run_length(lines + i, count - i, &rule) : 0;
        if (run == 0) {
            days_add_line(days, lines[i++]);
            continue;
        }
        Figures sums = run_figures(lines + i, run);
        days_add_run(days, date, &sums);
        i += run;
    }
}

/* nets_add_line for each line, the figures of a batch read at once. */
void add_nets(NetsTally* nets, const LineText* lines, size_t count)
{
    static LineFigures figures[SINK_BATCH];   /* one log is loaded at a time */
    for (size_t done = 0; done < count; done += SINK_BATCH) {
        size_t size = count - done < SINK_BATCH ? count - done : SINK_BATCH;
        read_line_figures(lines + done, size, figures);
        for (size_t i = 0; i < size; i++)
            nets_add_read_line(nets, lines[done + i], figures[i]);
    }
}

/* The report's lines feed where its latest period began, the days and the
 * nets when they are asked for, and its totals: what latest_start_add,
 * days_add_line, nets_add_line and add_kept_lines give line by line.  A
 * batch is summed in at most two parts, split where the latest period
 * begins, so that the totals before it are known exactly. */
void take_viewed_lines(void* context, const LineText* lines, size_t count)
{
    ViewedLines* viewed = static_cast<ViewedLines*>(context);
    uint64_t before = viewed->latest.lines;
    size_t split = track_latest_start(&viewed->latest, lines, count);
    if (viewed->days != nullptr)
        add_days(viewed->days, lines, count);
    if (viewed->nets != nullptr)
        add_nets(viewed->nets, lines, count);
    if (split == count) {
        add_kept_lines(viewed->running, lines, count);
        return;
    }
    add_kept_lines(viewed->running, lines, split);
    viewed->beforeLatest = totals_so_far(viewed, before + split);
    add_kept_lines(viewed->running, lines + split, count - split);
}

}  // namespace

ViewedLines viewed_lines_start(RunningTotals* running, uint16_t startDay, DaysTally* days, NetsTally* nets)
{
    return ViewedLines{running, latest_start_begin(startDay), Figures{}, days, nets};
}

KeptLineSink viewed_lines_sink(ViewedLines* viewed)
{
    return KeptLineSink{take_viewed_lines, viewed};
}

void settle_earlier_periods(const ViewedLines* viewed, const AccountingPeriod* period, UsageTotals* totals)
{
    bool current = lines_before_current(&viewed->latest, period) < viewed->latest.lines;
    Figures earlier = current ? viewed->beforeLatest : totals_so_far(viewed, viewed->latest.lines);
    totals->earlierAccesses = earlier.accesses;
    totals->earlierFee = earlier.fee;
    totals->earlierSeconds = earlier.seconds;
}
