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

void take_viewed_lines(void* context, const LineText* lines, size_t count)
{
    ViewedLines* viewed = static_cast<ViewedLines*>(context);
    add_kept_lines(viewed->running, lines, count);
    for (size_t i = 0; i < count; i++) {
        latest_start_add(&viewed->latest, lines[i]);
        if (viewed->days != nullptr)
            days_add_line(viewed->days, lines[i]);
        if (viewed->nets != nullptr)
            nets_add_line(viewed->nets, lines[i]);
    }
}

}  // namespace

KeptLineSink viewed_lines_sink(ViewedLines* viewed)
{
    return KeptLineSink{take_viewed_lines, viewed};
}

void settle_earlier_periods(const LogTable* table, const LatestPeriodStart* latest,
                            const AccountingPeriod* period, UsageTotals* totals)
{
    /* The lines before the current period are the first ones of the table:
     * they are summed again only when there are any. */
    Figures earlier{};
    uint64_t count = lines_before_current(latest, period);
    for (uint64_t i = 0; i < count; i++)
        add_line_figures(&earlier, record_text(log_record(table, i)));
    totals->earlierAccesses = earlier.accesses;
    totals->earlierFee = earlier.fee;
    totals->earlierSeconds = earlier.seconds;
}
