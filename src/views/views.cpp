/*
 * What the driver needs of the views: whether one is asked for, the sink
 * that feeds them the report's lines, and the figures of earlier periods.
 */
#include "views/views.h"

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

/* A batch is summed in at most two parts, split where the latest period
 * begins, so that the totals before it are known exactly. */
void take_viewed_lines(void* context, const LineText* lines, size_t count)
{
    ViewedLines* viewed = static_cast<ViewedLines*>(context);
    uint64_t before = viewed->latest.lines;
    size_t split = count;
    for (size_t i = 0; i < count; i++) {
        if (latest_start_add(&viewed->latest, lines[i]))
            split = i;
        if (viewed->days != nullptr)
            days_add_line(viewed->days, lines[i]);
        if (viewed->nets != nullptr)
            nets_add_line(viewed->nets, lines[i]);
    }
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
