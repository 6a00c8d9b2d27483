/*
 * The run plan, and the run that it plans: the log is read once over one
 * walk and no line is stored; history takes every line, the report's own
 * sums, the days and the nets the lines the report keeps, and its figures
 * for the report or the JSON object also their count and the last ten of
 * them; --period's tallies the lines history hands them, --check's every
 * line.  One check then that memory sufficed, and the parts are printed.
 */
#include "run/run_plan.h"

#include "period_log/read/log_load.h"
#include "report/report.h"
#include "run/log_check.h"
#include "run/period_run.h"
#include "tallies/report_lines.h"
#include "views/views.h"
#include "walk/line_walk.h"

RunPlan plan_run(const RunOptions* options)
{
    RunPlan plan{};
    plan.views = views_asked(options);
    plan.history = options->showHistory || options->showNetsByPeriod;
    plan.netsByPeriod = options->showNetsByPeriod != 0;
    plan.everyLine = plan.history;
    plan.reportFigures = !plan.views || options->jsonOutput;
    /* History's text alone needs nothing of the report's lines but its
     * note, which only --every-year writes (the current row is the
     * report), and the fee that --alert tests. */
    plan.reportSums = plan.reportFigures || options->showDays || options->showNets || options->everyYear ||
                      options->alertOnLimit;
    plan.days = options->showDays != 0;
    plan.nets = options->showNets != 0;
    plan.countsPerLog = options->jsonOutput || plan.history;
    plan.followed = options->watchLog && !plan.views && !options->checkLog && !options->choosePeriod;
    if (options->checkLog) {
        RunPlan check{};
        check.check = true;
        check.everyLine = true;
        check.countsPerLog = plan.countsPerLog;
        return check;
    }
    if (options->choosePeriod) {
        /* History finds the chosen period's lines and hands them to its
         * own tallies, which stand for the report's, the days' and the
         * nets'. */
        plan.chosen = true;
        plan.history = true;
        plan.reportSums = false;
        plan.reportFigures = false;
        plan.days = false;
        plan.nets = false;
    }
    return plan;
}

namespace {

/* What one run tallies. */
struct PlannedRun {
    UsageTotals totals;
    ReportLines report;
    DaysTally days;
    NetsTally nets;
    NetsByPeriod netsByPeriod;
    History history;
    LineWalk walk;     /* every line to history; the report's to its sums, the days and the nets */
    LastLines lines;   /* the report's count and last ten */
    DaysView daysView;
    Figures netsTotal;
    uint64_t netCount;
    LogCheck* check;
    PeriodRun chosen;
};

/* The tallies the plan asks for, each told by the walk; false when memory
 * ran out. */
bool start_run(PlannedRun* run, const AccountingPeriod* period, const RunOptions* options, const RunPlan* plan,
               const ChosenPeriod* chosen)
{
    *run = PlannedRun{};
    NetNames net = chosen_net(options);
    bool everyYear = options->everyYear != 0;
    LineWalk* walk = &run->walk;
    line_walk_start(walk, period->startDay);
    history_start(&run->history, period);
    if (plan->netsByPeriod && !nets_by_period_start(&run->netsByPeriod, net))
        return false;
    if (plan->netsByPeriod)
        run->history.nets = &run->netsByPeriod;   /* each line's net in its period, and the sums */
    if (plan->chosen)
        period_run_start(&run->chosen, &run->history, chosen, period, options);
    if (plan->check)
        run->check = check_start(walk, period);
    if (plan->history)
        line_walk_add_tally(walk, history_tally(&run->history));
    run->report = report_lines_start(net, period->startDay);
    run->report.countsMisfits = plan->reportFigures;
    run->report.everyYear = everyYear;
    run->report.today = plan->reportFigures ? period : nullptr;
    if (plan->reportSums)
        report_lines_join(&run->report, walk);
    walk->passesKept = plan->reportFigures;
    if (plan->reportFigures)
        line_walk_add_kept_tally(walk, last_lines_tally(&run->lines));
    days_start(&run->days, period->startDay);
    run->days.everyYear = everyYear;
    run->days.targetMonth = period->startMonth;
    if (plan->days)
        line_walk_add_kept_tally(walk, days_tally(&run->days));
    if (plan->nets && !nets_start(&run->nets, net))
        return false;
    nets_count_period(&run->nets, period->startMonth, everyYear);
    if (plan->nets)
        line_walk_add_kept_tally(walk, nets_tally(&run->nets));
    return true;
}

/* Once the last line is in: each tally's figures.  A view is shown whole
 * or not at all: the nets without their shares would be a different
 * table. */
void finish_run(PlannedRun* run, const AccountingPeriod* period, const RunPlan* plan)
{
    line_walk_finish(&run->walk);
    history_finish(&run->history);
    report_lines_settle(&run->report, period, &run->totals);
    days_finish(&run->days, period, &run->daysView);
    if (plan->nets)
        run->netCount = nets_finish(&run->nets, &run->netsTotal);
    if (plan->netsByPeriod)
        nets_by_period_finish(&run->netsByPeriod);
    if (plan->chosen && !run->history.outOfMemory)
        period_run_settle(&run->chosen, &run->history, period);
}

bool ran_out_of_memory(const PlannedRun* run)
{
    return run->history.outOfMemory || run->nets.outOfMemory || run->netsByPeriod.outOfMemory ||
           run->chosen.lines.outOfMemory || (run->check != nullptr && check_out_of_memory(run->check));
}

/* The logs read once into the walk: every line for --check; else as for
 * the views, but for --period when history is not shown, the lines from
 * the first one that can be of a period keyed by the chosen month.  The
 * chosen period's year is told by the year ends after it alone, and the
 * year rule is told of the dropped lines' last dated one; every line of
 * such a period passes the report's test for a period of that start
 * month, so loading drops the lines before it as the report drops its
 * own. */
bool read_planned(LogList* logs, const AccountingPeriod* period, PlannedRun* run, const RunPlan* plan,
                  const ChosenPeriod* chosen)
{
    if (plan->check)
        return read_every_line_of(logs, check_sink(run->check));
    if (plan->chosen && !plan->everyLine) {
        AccountingPeriod keyed = *period;
        keyed.startMonth = static_cast<int16_t>(chosen->month);
        return read_kept_lines_of(logs, &keyed, line_walk_sink(&run->walk));
    }
    return read_for_views(logs, period, &run->walk, plan->everyLine);
}

/* What the run prints once its tallies are finished; whether --check
 * found a line that does not fit. */
bool print_run(PlannedRun* run, AccountingPeriod* period, const RunOptions* options, const RunPlan* plan,
               const ChosenPeriod* chosen, const LogList* logs)
{
    if (plan->check)
        return print_check(run->check);
    if (plan->chosen) {
        print_period_run(&run->chosen, period, options, chosen, &run->history, &run->netsByPeriod, logs,
                         &run->totals);
        return false;
    }
    if (!plan->views) {
        settle_report_projection(period, options, &run->totals);
        print_report_figures(period, options, &run->lines, &run->totals, logs);
        return false;
    }
    if (options->jsonOutput)
        settle_projection(period, &run->totals);
    ViewsParts parts{&run->lines,    &run->totals, &run->history,   &run->daysView,
                     run->nets.rows.slots, run->netCount, &run->netsTotal, &run->netsByPeriod};
    print_views(period, options, &parts, nullptr, logs);
    return false;
}

void release_run(PlannedRun* run)
{
    if (run->check != nullptr)
        check_release(run->check);
    period_run_release(&run->chosen);
    history_release(&run->history);
    nets_release(&run->nets);
    nets_by_period_release(&run->netsByPeriod);
}

}  // namespace

RunEnd run_planned(LogList* logs, AccountingPeriod* period, const RunOptions* options, const RunPlan* plan,
                   const ChosenPeriod* chosen, UsageTotals* totals)
{
    PlannedRun run;
    bool started = start_run(&run, period, options, plan, chosen);
    bool ok = started && read_planned(logs, period, &run, plan, chosen);
    if (ok)
        finish_run(&run, period, plan);
    if ((!started || ok) && ran_out_of_memory(&run)) {
        write_out_of_memory();
        ok = false;
    }
    bool found = ok && print_run(&run, period, options, plan, chosen, logs);
    if (ok)
        *totals = run.totals;
    release_run(&run);
    if (!ok)
        return RUN_FAILED;
    return found ? RUN_FOUND_MISFITS : RUN_DONE;
}

void settle_report_projection(AccountingPeriod* period, const RunOptions* options, UsageTotals* totals)
{
    if (report_shows_projection(options))
        settle_projection(period, totals);
}

void print_report_figures(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                          const UsageTotals* totals, const LogList* logs, const ChosenPeriod* chosen)
{
    if (options->jsonOutput)
        print_json(period, options, lines, totals, chosen, logs);
    else if (options->csvOutput)
        print_report_csv(period, options, totals, chosen);
    else if (options->onelineOutput)
        print_oneline(period, options, totals, chosen);
    else
        print_report(period, options, lines, totals, chosen);
}

void print_views(const AccountingPeriod* period, const RunOptions* options, const ViewsParts* parts,
                 const ChosenPeriod* chosen, const LogList* logs)
{
    const NetsByPeriod* netsByPeriod = options->showNetsByPeriod ? parts->netsByPeriod : nullptr;
    if (options->jsonOutput) {
        print_json_open(period, options, parts->lines, parts->totals, chosen);
        print_logs_json(logs);
        /* Each net across the periods is history's periods, each with its nets. */
        if (options->showHistory || options->showNetsByPeriod)
            print_history_json(parts->history, parts->totals, chosen, netsByPeriod);
        if (options->showDays)
            print_days_json(parts->days);
        if (options->showNets)
            print_nets_json(parts->nets, parts->netCount);
        print_json_close(options);
        return;
    }
    if (options->csvOutput) {
        /* --csv: the one view asked for, as a table. */
        if (options->showHistory)
            print_history_csv(parts->history, chosen);
        if (options->showDays)
            print_days_csv(parts->days);
        if (options->showNets)
            print_nets_csv(parts->nets, parts->netCount);
        if (options->showNetsByPeriod)
            print_nets_by_period_csv(parts->history, netsByPeriod, chosen);
        return;
    }
    PeriodDates dates = period_dates(period, chosen);
    if (options->showHistory) {
        print_history(parts->history, parts->totals, chosen);
        print_logs_read(logs);
    }
    if (options->showDays)
        print_days(parts->days, &dates);
    if (options->showNets)
        print_nets(parts->nets, parts->netCount, parts->netsTotal, options, parts->totals, &dates);
    if (options->showNetsByPeriod)
        print_nets_by_period(parts->history, netsByPeriod, chosen);
}
