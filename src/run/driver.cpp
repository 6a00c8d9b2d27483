/*
 * The order of one run: today's date, the command line (switches.cpp reads
 * it whole, the environment with it, and says which logs to read or how
 * the run ends instead), the period, the log with its totals summed as it
 * is loaded, today's date once more with the projected fee, and the report
 * (or, with --json or --csv, its figures for scripts); or instead --check, the
 * report of a chosen period, or the views.  The logs the command line
 * names are read as one log.
 */
#include "run/driver.h"

#include "period_log/read/log_load.h"
#include "period_log/calendar/period.h"
#include "platform.h"
#include "report/report.h"
#include "run/switches.h"
#include "tallies/report_lines.h"
#include "totals/totals.h"
#include "usage_texts.h"
#include "run/log_check.h"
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

/* The report, or its figures for scripts, its figures into *totals; false
 * when the log could not be read (its error line is written).  No line is
 * stored: the report's sums and its last ten lines are taken as the lines
 * pass. */
bool run_report(LogList* logs, AccountingPeriod* period, const RunOptions* options, UsageTotals* totals)
{
    LastLines last{};
    ReportLines lines = report_lines_start(chosen_net(options), period->startDay);
    lines.countsMisfits = true;
    lines.today = period;
    lines.everyYear = options->everyYear != 0;
    lines.last = &last;
    if (!read_kept_lines_of(logs, period, report_lines_sink(&lines)))
        return false;
    report_lines_settle(&lines, period, totals);
    if (report_shows_projection(options))
        settle_projection(period, totals);
    if (options->jsonOutput)
        print_json(period, options, &last, totals, nullptr, logs);
    else if (options->csvOutput)
        print_report_csv(period, options, totals);
    else if (options->onelineOutput)
        print_oneline(period, options, totals);
    else
        print_report(period, options, &last, totals);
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
    period->dayCount = compute_period(period);

    /* The logs are read as one; a log that cannot be opened is explained
     * by its name where it is the only one. */
    const char* path = line.logNames[line.logCount - 1];
    LogList logs{line.logNames, static_cast<size_t>(line.logCount), options->readAsGiven != 0,
                 options->jsonOutput != 0 || options->showHistory != 0 || options->showNetsByPeriod != 0, nullptr, 0};
    if (logs.asGiven)
        explain_order_against_marks(&line);
    UsageTotals totals{};
    bool done = false;
    CheckOutcome checked = CHECK_CLEAN;
    if (options->checkLog) {
        checked = run_check(&logs, period);
        done = checked != CHECK_FAILED;
    } else if (options->choosePeriod) {
        /* Only now is the current period known, which the chosen one may
         * not lie after: such a value is a bad switch. */
        ChosenPeriod chosen;
        if (!place_chosen_period(&options->periodChoice, period, &chosen)) {
            line.outcome = COMMAND_LINE_BAD_PERIOD;
            line.rejected = options->periodTyped;
            return end_command_line(&line);
        }
        done = run_chosen_period(&logs, period, options, &chosen, &totals);
    } else {
        done = views_asked(options) ? run_views(&logs, period, options, &totals)
                                    : run_report(&logs, period, options, &totals);
    }
    log_list_release(&logs);
    if (!done) {
        if (last_log_open_failure() < 0)
            explain_log_not_opened(&line, path, last_log_open_failure());
        return end_failed(EXIT_FAILED);
    }
    /* --check ends as a run that failed when it found a line that does
     * not fit, so that a script can tell. */
    if (checked == CHECK_FOUND)
        return end_failed(EXIT_FAILED);
    bool alert = options->alertOnLimit && limit_exceeded(options, &totals);
    return end_done(alert ? EXIT_LIMIT_EXCEEDED : EXIT_DONE);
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
