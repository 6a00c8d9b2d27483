/*
 * A run of --period: the report, and the views asked for, of one period.
 * The log is read once, storing no line: history takes every line (or,
 * unless it is shown, every line from the first one that can be the
 * chosen month's) and hands those it adds to a period of the chosen month
 * on to the chosen lines (chosen_lines.h), which tally each such period's
 * sums, last ten, days and nets as the report's own lines are tallied.
 * Once the last line is in, the chosen period's tallies are the report's.
 */
#include "period_log/read/log_load.h"
#include "report/report.h"
#include "run/run_plan.h"
#include "views/views.h"
#include "walk/line_walk.h"

namespace {

struct PeriodParts {
    const LastLines* lines;
    UsageTotals* totals;
    History* history;
    DaysTally* days;
    NetsTally* nets;
    const NetsByPeriod* netsByPeriod;
};

void print_chosen(const AccountingPeriod* period, const RunOptions* options, const ChosenPeriod* chosen,
                  const PeriodParts* parts, const LogList* logs)
{
    if (!views_asked(options)) {
        if (options->jsonOutput)
            print_json(period, options, parts->lines, parts->totals, chosen, logs);
        else if (options->csvOutput)
            print_report_csv(period, options, parts->totals, chosen);
        else if (options->onelineOutput)
            print_oneline(period, options, parts->totals, chosen);
        else
            print_report(period, options, parts->lines, parts->totals, chosen);
        return;
    }
    DaysView daysView;
    days_finish_period(parts->days, chosen->year, chosen->month, chosen->first, chosen->last, chosen->current,
                       &daysView);
    Figures netsTotal;
    uint64_t netCount = options->showNets ? nets_finish(parts->nets, &netsTotal) : 0;
    ViewsParts views{parts->lines,      parts->totals, parts->history, &daysView,
                     parts->nets->rows.slots, netCount,      &netsTotal,     parts->netsByPeriod};
    print_views(period, options, &views, chosen, logs);
}

/* History takes every line when it is shown.  Otherwise only the lines
 * from the first one that can be of a period keyed by the chosen month
 * matter: the chosen period's year is told by the year ends after it
 * alone, and the year rule is told of the dropped lines' last dated one.
 * Every line of such a period passes the report's test for a period of
 * that start month, so loading drops the lines before the first of them
 * as the report drops its own, at the same speed. */
bool read_chosen(LogList* logs, const AccountingPeriod* period, const ChosenPeriod* chosen, History* history,
                 bool everyLine)
{
    LineWalk walk;
    line_walk_start(&walk, period->startDay);
    line_walk_add_tally(&walk, history_tally(history));
    bool read;
    if (everyLine) {
        read = read_for_views(logs, period, &walk, true);
    } else {
        AccountingPeriod keyed = *period;
        keyed.startMonth = static_cast<int16_t>(chosen->month);
        read = read_kept_lines_of(logs, &keyed, line_walk_sink(&walk));
    }
    return read && finish_read_history(&walk, history);
}

}  // namespace

bool run_chosen_period(LogList* logs, AccountingPeriod* period, const RunOptions* options,
                       const ChosenPeriod* chosen, UsageTotals* reportTotals)
{
    History history;
    history_start(&history, period);
    ChosenLines lines;
    chosen_lines_start(&lines, chosen, period, chosen_net(options));
    lines.wantsDays = options->showDays != 0;
    lines.wantsNets = options->showNets != 0;
    history.chosen = &lines;
    bool everyPeriod = options->showHistory || options->showNetsByPeriod;
    history.walkOnly = !everyPeriod;
    NetsByPeriod netsByPeriod{};
    bool ok = !options->showNetsByPeriod || nets_by_period_start(&netsByPeriod, chosen_net(options));
    if (options->showNetsByPeriod)
        history.nets = &netsByPeriod;
    if (!ok)
        write_out_of_memory();
    ok = ok && read_chosen(logs, period, chosen, &history, everyPeriod);
    if (ok && options->showNetsByPeriod)
        nets_by_period_finish(&netsByPeriod);
    ChosenRun* run = ok ? chosen_lines_run(&lines, &history.walk, period) : nullptr;
    /* A log without the chosen period's lines: its tallies are empty. */
    ChosenRun none{};
    if (ok && run == nullptr && !lines.outOfMemory && !run_tallies_start(&lines, &none.tallies))
        lines.outOfMemory = true;
    if (ok && (lines.outOfMemory || netsByPeriod.outOfMemory)) {
        write_out_of_memory();
        ok = false;
    }
    RunTallies* tallies = run != nullptr ? &run->tallies : &none.tallies;
    if (ok) {
        /* Every line of the chosen period is its own: none lies outside
         * it, so the totals are the plain sums, made as its lines passed,
         * and no note is owed. */
        UsageTotals totals = tallies->totals;
        totals.accesses = tallies->last.count;
        run_tallies_finish(&lines, tallies, run != nullptr ? run->nextMonth : 0);
        settle_projection(period, &totals, chosen);
        PeriodParts parts{&tallies->last, &totals, &history, &tallies->days, &tallies->nets, &netsByPeriod};
        print_chosen(period, options, chosen, &parts, logs);
        *reportTotals = totals;
    }
    run_tallies_release(&none.tallies);
    chosen_lines_release(&lines);
    history_release(&history);
    nets_by_period_release(&netsByPeriod);
    return ok;
}
