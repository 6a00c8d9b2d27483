/*
 * The order of one run: today's date, the command line (switches.cpp reads
 * it whole, the environment with it, and says which logs to read or how
 * the run ends instead), the period, the log with its totals summed as it
 * is loaded, today's date once more with the projected fee, and the report
 * (or, with --json or --csv, its figures for scripts); or instead --check, the
 * report of a chosen period, or the views, as the run plan (run_plan.h)
 * says.  The logs the command line
 * names are read as one log; with --watch, again at each change
 * (watch.cpp).
 */
#include "run/driver.h"

#include <cstring>

#include "period_log/read/log_load.h"
#include "period_log/calendar/period.h"
#include "platform.h"
#include "report/report.h"
#include "run/run_plan.h"
#include "run/switches.h"
#include "totals/totals.h"
#include "usage_texts.h"
#include "run/report_follow.h"
#include "run/watch.h"
#include "watch_texts.h"
#include "views/views.h"

namespace {

/* A run that failed: its error line is written, as far as it can be. */
int end_failed(int status)
{
    platform_flush();
    return status;
}

/* A run that did what was asked, if all of it could be written. */
int end_done(int status = EXIT_DONE)
{
    return platform_flush() ? status : EXIT_FAILED;
}

/* How a run ends that the command line does not let go on. */
int end_command_line(const CommandLine* line)
{
    write_command_line_end(line);
    switch (line->outcome) {
    case COMMAND_LINE_BAD_SWITCH:
    case COMMAND_LINE_BAD_START_DAY:
    case COMMAND_LINE_BAD_PERIOD:
    case COMMAND_LINE_BAD_VALUE:
    case COMMAND_LINE_SWITCHES_APART:
    case COMMAND_LINE_BAD_ALERT_LIMIT:
        return end_failed(EXIT_BAD_USAGE);
    case COMMAND_LINE_NO_MEMORY:
        return end_failed(EXIT_FAILED);
    default:
        return end_done();
    }
}

/* The report of one watched log, from its lines kept since the last
 * drawing and the bytes added since; by a run over the whole log where
 * they cannot be kept so. */
RunEnd run_report_watched(LogList* logs, AccountingPeriod* period, const RunOptions* options, const RunPlan* plan,
                          UsageTotals* totals)
{
    ReportLines lines;
    LastLines last;
    if (logs->count != 1 || !follow_report_lines(logs->names[0], period, options, &lines, &last))
        return run_planned(logs, period, options, plan, nullptr, totals);
    report_lines_settle(&lines, period, totals);
    settle_report_projection(period, options, totals);
    print_report_figures(period, options, &last, totals, logs);
    return RUN_DONE;
}

/* The run over the logs at these paths, once the command line is read
 * and its notes written; its exit status. */
int run_logs(AccountingPeriod* period, CommandLine* command, const char* const* names, size_t count)
{
    CommandLine& line = *command;
    const RunOptions* options = &line.options;
    period->dayCount = compute_period(period);

    /* The logs are read as one; a log that cannot be opened is explained
     * by its name where it is the only one. */
    const char* path = names[count - 1];
    RunPlan plan = plan_run(options);
    LogList logs{names, count, options->readAsGiven != 0, plan.countsPerLog, nullptr, 0};
    /* Only now is the current period known, which the chosen one may not
     * lie after: such a value is a bad switch. */
    ChosenPeriod chosen{};
    if (plan.chosen && !place_chosen_period(&options->periodChoice, period, &chosen)) {
        line.outcome = COMMAND_LINE_BAD_PERIOD;
        line.rejected = options->periodTyped;
        return end_command_line(&line);
    }
    UsageTotals totals{};
    RunEnd end = plan.followed ? run_report_watched(&logs, period, options, &plan, &totals)
                               : run_planned(&logs, period, options, &plan, &chosen, &totals);
    log_list_release(&logs);
    if (end == RUN_FAILED) {
        if (last_log_open_failure() < 0)
            explain_log_not_opened(&line, path, last_log_open_failure());
        return end_failed(EXIT_FAILED);
    }
    /* --check ends as a run that failed when it found a line that does
     * not fit, so that a script can tell. */
    if (end == RUN_FOUND_MISFITS)
        return end_failed(EXIT_FAILED);
    bool alert = options->alertOnLimit && limit_exceeded(options, &totals);
    return end_done(alert ? EXIT_LIMIT_EXCEEDED : EXIT_DONE);
}

/* What each drawing of --watch starts from: the period as the command
 * line left it, before today's date is known. */
struct WatchedRun {
    AccountingPeriod period;
    CommandLine* line;
};

/* One drawing: a run over the logs, with today's date read anew. */
int draw_watched(void* context, const char* const* paths, size_t count)
{
    WatchedRun* run = static_cast<WatchedRun*>(context);
    AccountingPeriod period = run->period;
    read_today(&period);
    return run_logs(&period, run->line, paths, count);
}

/* Whether the logs can be watched: standard input is read once. */
bool logs_watchable(const CommandLine* line)
{
    for (int i = 0; i < line->logCount; i++) {
        if (strcmp(line->logNames[i], STANDARD_INPUT_NAME) == 0)
            return false;
    }
    return true;
}

/* The run the command line asks for, once it is read; its exit status. */
int run_command_line(AccountingPeriod* period, CommandLine* command)
{
    CommandLine& line = *command;
    const RunOptions* options = &line.options;
    bool utf8 = options->jsonOutput || options->utf8Output;
    if (line.outcome != COMMAND_LINE_USAGE && utf8 && !platform_use_utf8()) {
        platform_write_utf8(TEXT_NO_UTF8, sizeof TEXT_NO_UTF8 - 1);
        return end_failed(EXIT_FAILED);
    }
    if (line.outcome != COMMAND_LINE_RUN)
        return end_command_line(&line);
    write_command_line_notes(&line);
    /* A status bar reads the one line as plain text unless it is a terminal. */
    if (options->onelineOutput)
        platform_colours_only_on_terminal();
    if (options->readAsGiven)
        explain_order_against_marks(&line);
    size_t count = static_cast<size_t>(line.logCount);
    if (options->watchLog && logs_watchable(&line)) {
        WatchedRun run{*period, &line};
        int status = watch_logs(line.logNames, count, draw_watched, &run);
        report_follow_release();
        return status;
    }
    if (options->watchLog) {
        platform_write_error(TEXT_WATCH_STANDARD_INPUT, sizeof TEXT_WATCH_STANDARD_INPUT - 1);
        line.options.watchLog = 0;
    }
    return run_logs(period, &line, line.logNames, count);
}

}  // namespace

int zavcalc_main(int argc, char** argv)
{
    AccountingPeriod period{};
    read_today(&period);
    CommandLine line;
    read_command_line(argc, argv, platform_environment(), &period, &line);
    int status = run_command_line(&period, &line);
    command_line_release(&line);
    return status;
}
