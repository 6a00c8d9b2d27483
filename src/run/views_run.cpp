/*
 * The views' part of a run: reading the log for the views asked for, then
 * writing them, as text, as members of the report's JSON object, or as
 * --csv's table.  Either
 * way the log is read once and no line is stored: history takes every
 * line; the report's own sums, the days and the nets the lines the report
 * keeps; and the JSON object also their count and the last ten of them.
 */
#include "views/views.h"

#include "period_log/read/log_load.h"
#include "report/report.h"
#include "walk/line_walk.h"

namespace {

/* What the views of one run tally, with the report's figures beside them. */
struct ViewsRun {
    UsageTotals totals;
    ReportLines report;
    DaysTally days;
    NetsTally nets;
    NetsByPeriod netsByPeriod;
    History history;
    LineWalk walk;         /* every line to history; the report's to its sums, the days and the nets */
    LastLines lastLines;   /* the report's count and last ten, for its JSON object */
};

void views_run_start(ViewsRun* run, const AccountingPeriod* period, const RunOptions* options)
{
    run->totals = UsageTotals{};
    run->report = report_lines_start(chosen_net(options), period->startDay);
    run->report.countsMisfits = options->jsonOutput != 0;   /* the report's figures go with the views */
    run->report.everyYear = options->everyYear != 0;
    /* Of the views, only the JSON object says how many lines are after today. */
    run->report.today = options->jsonOutput ? period : nullptr;
    days_start(&run->days, period->startDay);
    run->days.everyYear = options->everyYear != 0;
    run->days.targetMonth = period->startMonth;
    run->nets = NetsTally{};
    run->netsByPeriod = NetsByPeriod{};
    history_start(&run->history, period);
    if (options->showNetsByPeriod)
        run->history.nets = &run->netsByPeriod;   /* each line's net in its period, and the sums */
    line_walk_start(&run->walk, period->startDay);
    if (options->showHistory || options->showNetsByPeriod)
        line_walk_add_tally(&run->walk, history_tally(&run->history));
    /* History's text alone needs nothing of the report's lines but its
     * note, which only --every-year writes (the current row is the
     * report), and the fee that --alert tests. */
    if (options->jsonOutput || options->showDays || options->showNets || options->everyYear ||
        options->alertOnLimit)
        report_lines_join(&run->report, &run->walk);
    run->walk.passesKept = options->jsonOutput != 0;   /* the report's figures in JSON count them */
    if (options->showDays)
        line_walk_add_kept_tally(&run->walk, days_tally(&run->days));
    if (options->showNets)
        line_walk_add_kept_tally(&run->walk, nets_tally(&run->nets));
    run->lastLines = LastLines{};
    if (options->jsonOutput)
        line_walk_add_kept_tally(&run->walk, last_lines_tally(&run->lastLines));
}

/* False when the log could not be read or memory ran out (the error line
 * is written). */
bool read_views(LogList* logs, const AccountingPeriod* period, const RunOptions* options, ViewsRun* run)
{
    if (options->showNets && !nets_start(&run->nets, chosen_net(options))) {
        write_out_of_memory();
        return false;
    }
    if (options->showNetsByPeriod) {
        if (!nets_by_period_start(&run->netsByPeriod, chosen_net(options))) {
            write_out_of_memory();
            return false;
        }
    }
    nets_count_period(&run->nets, period->startMonth, options->everyYear != 0);
    bool everyLine = options->showHistory || options->showNetsByPeriod;
    if (!read_for_views(logs, period, &run->walk, everyLine))
        return false;
    if (!finish_read_history(&run->walk, everyLine ? &run->history : nullptr))
        return false;
    if (run->nets.outOfMemory || run->netsByPeriod.outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}

void print_views_json(AccountingPeriod* period, const RunOptions* options, ViewsRun* run,
                      const DaysView* daysView, uint64_t netCount, const LogList* logs)
{
    settle_projection(period, &run->totals);
    print_json_open(period, options, &run->lastLines, &run->totals);
    print_logs_json(logs);
    /* Each net across the periods is history's periods, each with its nets. */
    if (options->showHistory || options->showNetsByPeriod)
        print_history_json(&run->history, &run->totals, nullptr,
                           options->showNetsByPeriod ? &run->netsByPeriod : nullptr);
    if (options->showDays)
        print_days_json(daysView);
    if (options->showNets)
        print_nets_json(run->nets.slots, netCount);
    print_json_close(options);
}

void print_views_text(const AccountingPeriod* period, const RunOptions* options, const ViewsRun* run,
                      const DaysView* daysView, uint64_t netCount, const Figures* netsTotal, const LogList* logs)
{
    PeriodDates dates = period_dates(period, nullptr);
    if (options->showHistory) {
        print_history(&run->history, &run->totals);
        print_logs_read(logs);
    }
    if (options->showDays)
        print_days(daysView, &dates);
    if (options->showNets)
        print_nets(run->nets.slots, netCount, netsTotal, options, &run->totals, &dates);
    if (options->showNetsByPeriod)
        print_nets_by_period(&run->history, &run->netsByPeriod);
}

/* --csv: the one view asked for, as a table. */
void print_views_csv(const RunOptions* options, const ViewsRun* run, const DaysView* daysView, uint64_t netCount)
{
    if (options->showHistory)
        print_history_csv(&run->history);
    if (options->showDays)
        print_days_csv(daysView);
    if (options->showNets)
        print_nets_csv(run->nets.slots, netCount);
    if (options->showNetsByPeriod)
        print_nets_by_period_csv(&run->history, &run->netsByPeriod);
}

}  // namespace

bool run_views(LogList* logs, AccountingPeriod* period, const RunOptions* options, UsageTotals* reportTotals)
{
    ViewsRun run;
    views_run_start(&run, period, options);
    bool ok = read_views(logs, period, options, &run);
    DaysView daysView;
    Figures netsTotal;
    uint64_t netCount = 0;
    if (ok) {
        report_lines_settle(&run.report, period, &run.totals);
        days_finish(&run.days, period, &daysView);
        if (options->showNets)
            netCount = nets_finish(&run.nets, &netsTotal);
        if (options->showNetsByPeriod)
            nets_by_period_finish(&run.netsByPeriod);
        /* A view is shown whole or not at all: the nets without their
         * shares would be a different table. */
        if (run.nets.outOfMemory || run.netsByPeriod.outOfMemory) {
            write_out_of_memory();
            ok = false;
        }
    }
    if (ok && options->jsonOutput)
        print_views_json(period, options, &run, &daysView, netCount, logs);
    else if (ok && options->csvOutput)
        print_views_csv(options, &run, &daysView, netCount);
    else if (ok)
        print_views_text(period, options, &run, &daysView, netCount, &netsTotal, logs);
    if (ok)
        *reportTotals = run.totals;
    history_release(&run.history);
    nets_release(&run.nets);
    nets_by_period_release(&run.netsByPeriod);
    return ok;
}
