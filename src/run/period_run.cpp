/*
 * --period's tallies in a run of the plan, and what they print: the
 * chosen period's tallies are the report's.
 */
#include "run/period_run.h"

#include "report/report.h"
#include "run/run_plan.h"
#include "views/views.h"

void period_run_start(PeriodRun* run, History* history, const ChosenPeriod* chosen, const AccountingPeriod* period,
                      const RunOptions* options)
{
    *run = PeriodRun{};
    chosen_lines_start(&run->lines, chosen, period, chosen_net(options));
    run->lines.wantsDays = options->showDays != 0;
    run->lines.wantsNets = options->showNets != 0;
    history->chosen = &run->lines;
    history->walkOnly = !options->showHistory && !options->showNetsByPeriod;
}

void period_run_settle(PeriodRun* run, History* history, const AccountingPeriod* period)
{
    run->run = chosen_lines_run(&run->lines, &history->walk, period);
    /* A log without the chosen period's lines: its tallies are empty. */
    if (run->run == nullptr && !run->lines.outOfMemory && !run_tallies_start(&run->lines, &run->none.tallies))
        run->lines.outOfMemory = true;
}

void print_period_run(PeriodRun* run, AccountingPeriod* period, const RunOptions* options,
                      const ChosenPeriod* chosen, const History* history, const NetsByPeriod* netsByPeriod,
                      const LogList* logs, UsageTotals* totals)
{
    RunTallies* tallies = run->run != nullptr ? &run->run->tallies : &run->none.tallies;
    /* Every line of the chosen period is its own: none lies outside it,
     * so the totals are the plain sums, made as its lines passed, and no
     * note is owed. */
    *totals = tallies->totals;
    totals->accesses = tallies->last.count;
    run_tallies_finish(&run->lines, tallies, run->run != nullptr ? run->run->nextMonth : 0);
    settle_projection(period, totals, chosen);
    if (!views_asked(options)) {
        print_report_figures(period, options, &tallies->last, totals, logs, chosen);
        return;
    }
    DaysView daysView;
    days_finish_period(&tallies->days, chosen->year, chosen->month, chosen->first, chosen->last, chosen->current,
                       &daysView);
    Figures netsTotal;
    uint64_t netCount = options->showNets ? nets_finish(&tallies->nets, &netsTotal) : 0;
    ViewsParts views{&tallies->last, totals,    history,    &daysView, tallies->nets.rows.slots,
                     netCount,       &netsTotal, netsByPeriod};
    print_views(period, options, &views, chosen, logs);
}

void period_run_release(PeriodRun* run)
{
    run_tallies_release(&run->none.tallies);
    chosen_lines_release(&run->lines);
}
