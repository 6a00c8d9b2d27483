/*
 * What the driver needs of the views: whether one is asked for, and the
 * sink that feeds them the report's lines.
 */
#include "views/views.h"

#include "period_log/read/line_loader.h"
#include "period_log/year_walk/period_runs.h"

bool views_asked(const RunOptions* options)
{
    return options->showHistory || options->showDays || options->showNets || options->showNetsByPeriod;
}

namespace {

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

/* nets_add_line for each line; a run of lines that stays in the latest
 * period with no step of the year rule is taken at once. */
void add_nets(NetsTally* nets, const LineText* lines, size_t count)
{
    size_t i = 0;
    while (i < count) {
        size_t run = nets_latest_run(nets, lines + i, count - i);
        if (run == 0) {
            nets_add_line(nets, lines[i++]);
            continue;
        }
        nets_add_run_in_latest(nets, lines + i, run);
        i += run;
    }
}

/* The report's lines feed its own sums, and the days and the nets when
 * they are asked for: what report_lines_add, days_add_line and
 * nets_add_line give line by line. */
void take_viewed_lines(void* context, const LineText* lines, size_t count)
{
    ViewedLines* viewed = static_cast<ViewedLines*>(context);
    if (viewed->report != nullptr)
        take_report_lines(viewed->report, lines, count);
    if (viewed->days != nullptr)
        add_days(viewed->days, lines, count);
    if (viewed->nets != nullptr)
        add_nets(viewed->nets, lines, count);
}

/* The year rule's view of the lines before the report's first, for the
 * report's sums and the days alike. */
void lead_viewed_lines(void* context, int periodMonth)
{
    ViewedLines* viewed = static_cast<ViewedLines*>(context);
    if (viewed->report != nullptr)
        report_lines_lead(viewed->report, periodMonth);
    if (viewed->days != nullptr)
        year_rule_lead(&viewed->days->rule, periodMonth);
    if (viewed->nets != nullptr)
        year_rule_lead(&viewed->nets->rule, periodMonth);
}

/* The lines before the report's first: the report's notes alone sum them. */
void pass_viewed_lines(void* context, const LineText* lines, size_t count)
{
    pass_report_lines(static_cast<ViewedLines*>(context)->report, lines, count);
}

void pass_viewed_sums(void* context, uint64_t lines, int64_t fee)
{
    pass_report_sums(static_cast<ViewedLines*>(context)->report, lines, fee);
}

}  // namespace

KeptLineSink viewed_lines_sink(ViewedLines* viewed, bool passedToo)
{
    bool passed = passedToo && viewed->report != nullptr;
    return KeptLineSink{take_viewed_lines, viewed, viewed->report != nullptr ? &viewed->report->longLines : nullptr,
                        lead_viewed_lines, passed ? pass_viewed_lines : nullptr, passed ? pass_viewed_sums : nullptr};
}
