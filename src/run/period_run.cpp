/*
 * A run of --period: the report, and the views asked for, of one period.
 * The log is read once, storing no line but the chosen month's: history
 * takes every line (or, unless it is shown, every line from the first one
 * that can be the chosen month's) and hands those it adds to a period of
 * the chosen month on to the chosen lines (chosen_lines.h).  Once the last
 * line is in, the chosen period's lines are the report's lines: summed,
 * and fed to the days and the nets, as the report's own lines are.
 */
#include "period_log/read/line_loader.h"
#include "report/report.h"
#include "views/views.h"

namespace {

/* Every line of table to sink, in order, in batches. */
void feed_table(const LogTable* table, KeptLineSink sink)
{
    LineText batch[SINK_BATCH];
    for (uint64_t done = 0; done < table->recordCount;) {
        size_t size = 0;
        for (; size < SINK_BATCH && done < table->recordCount; size++, done++)
            batch[size] = record_text(log_record(table, done));
        sink.take(sink.context, batch, size);
    }
}

struct PeriodParts {
    const LogTable* table;
    UsageTotals* totals;
    History* history;
    DaysTally* days;
    NetsTally* nets;
    const NetsByPeriod* netsByPeriod;
};

void print_chosen(const AccountingPeriod* period, const RunOptions* options, const ChosenPeriod* chosen,
                  const PeriodParts* parts, const LogList* logs)
{
    LastLines lines{};
    feed_table(parts->table, KeptLineSink{last_lines_add, &lines});
    if (!views_asked(options)) {
        if (options->jsonOutput)
            print_json(period, options, &lines, parts->totals, chosen, logs);
        else if (options->csvOutput)
            print_report_csv(period, options, parts->totals, chosen);
        else if (options->onelineOutput)
            print_oneline(period, options, parts->totals, chosen);
        else
            print_report(period, options, &lines, parts->totals, chosen);
        return;
    }
    DaysView daysView;
    days_finish_period(parts->days, chosen->year, chosen->month, chosen->first, chosen->last, chosen->current,
                       &daysView);
    Figures netsTotal;
    uint64_t netCount = options->showNets ? nets_finish(parts->nets, &netsTotal) : 0;
    if (options->jsonOutput) {
        print_json_open(period, options, &lines, parts->totals, chosen);
        print_logs_json(logs);
        if (options->showHistory || options->showNetsByPeriod)
            print_history_json(parts->history, parts->totals, chosen,
                               options->showNetsByPeriod ? parts->netsByPeriod : nullptr);
        if (options->showDays)
            print_days_json(&daysView);
        if (options->showNets)
            print_nets_json(parts->nets->slots, netCount);
        print_json_close(options);
        return;
    }
    if (options->csvOutput) {
        if (options->showHistory)
            print_history_csv(parts->history, chosen);
        if (options->showDays)
            print_days_csv(&daysView);
        if (options->showNets)
            print_nets_csv(parts->nets->slots, netCount);
        if (options->showNetsByPeriod)
            print_nets_by_period_csv(parts->history, parts->netsByPeriod, chosen);
        return;
    }
    if (options->showHistory) {
        print_history(parts->history, parts->totals, chosen);
        print_logs_read(logs);
    }
    PeriodDates dates = period_dates(period, chosen);
    if (options->showDays)
        print_days(&daysView, &dates);
    if (options->showNets)
        print_nets(parts->nets->slots, netCount, &netsTotal, options, parts->totals, &dates);
    if (options->showNetsByPeriod)
        print_nets_by_period(parts->history, parts->netsByPeriod, chosen);
}

/* The kept lines' lead (log_load.h): the year rule's view of the lines
 * dropped before them. */
void lead_history(void* context, int periodMonth)
{
    year_rule_lead(&static_cast<History*>(context)->rule, periodMonth);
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
    if (everyLine)
        return read_for_views(logs, period, history, KeptLineSink{nullptr, nullptr});
    AccountingPeriod keyed = *period;
    keyed.startMonth = static_cast<int16_t>(chosen->month);
    if (!read_kept_lines_of(logs, &keyed, KeptLineSink{history_add_lines, history, nullptr, lead_history}))
        return false;
    return finish_read_history(history);
}

/* The days and the nets of the chosen period's lines, when asked for;
 * false when memory ran out (the error line is written). */
bool tally_views(const RunOptions* options, const ChosenRun* run, const LogTable* table, DaysTally* days,
                 NetsTally* nets)
{
    if (!options->showDays && !options->showNets)
        return true;
    ViewedLines viewed{nullptr, options->showDays ? days : nullptr, options->showNets ? nets : nullptr};
    feed_table(table, viewed_lines_sink(&viewed));
    days_settle(days, run != nullptr ? run->nextMonth : 0);
    if (nets->outOfMemory) {
        write_out_of_memory();
        return false;
    }
    return true;
}

}  // namespace

bool run_chosen_period(LogList* logs, AccountingPeriod* period, const RunOptions* options,
                       const ChosenPeriod* chosen, UsageTotals* reportTotals)
{
    History history;
    history_start(&history, period);
    ChosenLines lines;
    chosen_lines_start(&lines, chosen, period, chosen_net(options));
    history.chosen = &lines;
    bool everyPeriod = options->showHistory || options->showNetsByPeriod;
    history.walkOnly = !everyPeriod;
    NetsByPeriod netsByPeriod{};
    bool started = !options->showNetsByPeriod || nets_by_period_start(&netsByPeriod, chosen_net(options));
    if (options->showNetsByPeriod)
        history.nets = &netsByPeriod;
    DaysTally days;
    days_start(&days, period->startDay);
    days.everyYear = true;   /* every line it is given is the chosen period's */
    NetsTally nets{};
    bool ok = started && (!options->showNets || nets_start(&nets, chosen_net(options)));
    if (!ok)
        write_out_of_memory();
    ok = ok && read_chosen(logs, period, chosen, &history, everyPeriod);
    if (ok && options->showNetsByPeriod)
        nets_by_period_finish(&netsByPeriod);
    if (ok && (lines.outOfMemory || netsByPeriod.outOfMemory)) {
        write_out_of_memory();
        ok = false;
    }
    const ChosenRun* run = ok ? chosen_lines_run(&lines, &history.rule.walk, period) : nullptr;
    ChosenRun none{};
    const LogTable* table = run != nullptr ? &run->table : &none.table;
    /* Every line of the chosen period is its own: none lies outside it,
     * so the totals are the plain sums, made as its lines were stored,
     * and no note is owed. */
    UsageTotals totals = run != nullptr ? run->totals : none.totals;
    totals.accesses = table->recordCount;
    ok = ok && tally_views(options, run, table, &days, &nets);
    if (ok) {
        settle_projection(period, &totals, chosen);
        PeriodParts parts{table, &totals, &history, &days, &nets, &netsByPeriod};
        print_chosen(period, options, chosen, &parts, logs);
        *reportTotals = totals;
    }
    chosen_lines_release(&lines);
    history_release(&history);
    nets_release(&nets);
    nets_by_period_release(&netsByPeriod);
    return ok;
}
