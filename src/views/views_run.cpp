/*
 * The views' part of a run: reading the log for the views asked for, then
 * writing them, as text or as members of the report's JSON object.
 */
#include "views/views.h"

#include "period_log/log_load.h"
#include "report/report.h"

/* As text the views read the log once and store no line: history takes
 * every line, and the report's own sums, the days and the nets the lines
 * the report keeps. */
bool run_views(const char* path, AccountingPeriod* period, const RunOptions* options)
{
    LogTable table{};
    UsageTotals totals{};
    ReportLines report = report_lines_start(chosen_net(options), period->startDay);
    DaysTally days;
    NetsTally nets{};
    History history;
    history_start(&history, period);
    days_start(&days, period->startDay);
    bool ok = !options->showNets || nets_start(&nets);
    if (!ok)
        write_out_of_memory();
    ViewedLines viewed{&report, options->showDays ? &days : nullptr, options->showNets ? &nets : nullptr};
    if (ok && options->jsonOutput) {
        /* The object holds the report's figures and, with /l, its last ten
         * lines: the table is loaded for them, history reads on its own. */
        ok = load_log(path, period, &table, viewed_lines_sink(&viewed));
        if (ok && options->showHistory)
            ok = read_for_views(path, period, &history, nullptr);
    } else if (ok) {
        ok = read_for_views(path, period, options->showHistory ? &history : nullptr, &viewed);
    }
    if (ok && nets.outOfMemory) {
        write_out_of_memory();
        ok = false;
    }
    if (ok) {
        report_lines_settle(&report, period, &totals);
        DaysView daysView;
        days_finish(&days, period, &daysView);
        Figures netsTotal;
        uint64_t netCount = options->showNets ? nets_finish(&nets, &netsTotal) : 0;
        if (options->jsonOutput) {
            settle_projection(period, &totals);
            print_json_open(period, options, &table, &totals);
            if (options->showHistory)
                print_history_json(&history, &totals);
            if (options->showDays)
                print_days_json(&daysView);
            if (options->showNets)
                print_nets_json(nets.slots, netCount);
            print_json_close();
        } else {
            if (options->showHistory)
                print_history(&history, &totals);
            if (options->showDays)
                print_days(&daysView);
            if (options->showNets)
                print_nets(nets.slots, netCount, &netsTotal, options, &totals);
        }
    }
    history_release(&history);
    nets_release(&nets);
    log_table_release(&table);
    return ok;
}

