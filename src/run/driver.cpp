/*
 * The order of one run: today's date, the usage text when there are no
 * arguments, the environment, the switches, the period, the log with its
 * totals summed as it is loaded, today's date once more with the projected
 * fee, and the report (or, with --json, its figures for scripts).  The log is
 * "ZAV.LOG" in the directory that ZAVADUV names, or else the last argument
 * as typed, a switch included; but a last argument such as /home/me/ZAV.LOG,
 * a "/" with a further "/" after it, is then the log's path only, never a
 * switch.  "--" ends the switches, so that any other log path that begins
 * with "/" or "-" can be given after it.
 */
#include "run/driver.h"

#include <cstdlib>
#include <cstring>

#include "period_log/log_load.h"
#include "period_log/period.h"
#include "platform.h"
#include "report/report.h"
#include "run/switches.h"
#include "totals/totals.h"
#include "usage_texts.h"
#include "views/views.h"

namespace {

const char LOG_DIRECTORY_VARIABLE[] = "ZAVADUV";
const char LOG_FILE_NAME[] = "ZAV.LOG";

/* The exit statuses: a script can tell a report from each kind of failure. */
enum {
    EXIT_DONE = 0,        /* the report, the usage text, help or the version */
    EXIT_FAILED = 1,      /* the log could not be read, memory ran out, or writing failed */
    EXIT_BAD_USAGE = 2,   /* a bad switch or start day */
};

bool is_switch(const char* argument)
{
    return argument[0] == '-' || argument[0] == '/';
}

/* A run that failed: its error line is written, as far as it can be. */
int end_failed(int status)
{
    platform_flush();
    return status;
}

/* A run that did what was asked, if all of it could be written. */
int end_done()
{
    return platform_flush() ? EXIT_DONE : EXIT_FAILED;
}

enum SwitchesRead { SWITCHES_READ, RUN_ENDED };

/* A "/" with a further "/" after it: an absolute path such as
 * /home/me/ZAV.LOG.  No switch takes a path as its value, so a log named
 * so is never a switch that anyone meant. */
bool is_rooted_path(const char* argument)
{
    return argument[0] == '/' && strchr(argument + 1, '/') != nullptr;
}

/* The arguments that may be switches end before the log's name when that
 * is a rooted path: without ZAVADUV the last argument names the log. */
int switch_arguments_end(int argc, char** argv, bool logFromVariable)
{
    return !logFromVariable && is_rooted_path(argv[argc - 1]) ? argc - 1 : argc;
}

/* Applies the switches among arguments 1 to end - 1 in order, up to "--";
 * a bad one, help or the version ends the run, and *status then says how. */
SwitchesRead read_switches(int end, char** argv, RunOptions* options, AccountingPeriod* period,
                           int* status)
{
    for (int i = 1; i < end; i++) {
        if (is_end_of_switches(argv[i]))
            return SWITCHES_READ;
        if (!is_switch(argv[i]))
            continue;
        switch (parse_switch(argv[i], options, period)) {
        case SWITCH_APPLIED:
            break;
        case SWITCH_REJECTED:
            *status = end_failed(EXIT_BAD_USAGE);
            return RUN_ENDED;
        case SWITCH_HELP:
            print_help();
            *status = end_done();
            return RUN_ENDED;
        case SWITCH_VERSION:
            print_version();
            *status = end_done();
            return RUN_ENDED;
        }
    }
    return SWITCHES_READ;
}

/* The report, or its figures for scripts; false when the log could not be
 * read (its error line is written). */
bool run_report(const char* path, AccountingPeriod* period, const RunOptions* options)
{
    LogTable table{};
    UsageTotals totals{};
    RunningTotals running{chosen_net(options), &totals};
    ViewedLines viewed = viewed_lines_start(&running, period->startDay, nullptr, nullptr);
    bool loaded = load_log(path, period, &table, viewed_lines_sink(&viewed));
    if (loaded) {
        settle_earlier_periods(&viewed, period, &totals);
        if (report_shows_projection(options))
            settle_projection(period, &totals);
        if (options->jsonOutput)
            print_json(period, options, &table, &totals);
        else
            print_report(period, options, &table, &totals);
    }
    log_table_release(&table);
    return loaded;
}

}  // namespace

const char* find_environment_value(char* const* environment, const char* name)
{
    size_t length = strlen(name);
    for (char* const* entry = environment; entry != nullptr && *entry != nullptr; entry++) {
        if (strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
            return *entry + length + 1;
    }
    return nullptr;
}

int zavcalc_main(int argc, char** argv)
{
    AccountingPeriod period{};
    RunOptions options{};

    read_today(&period);
    if (argc <= 1) {
        print_usage();
        return end_done();
    }

    const char* directory = find_environment_value(platform_environment(), LOG_DIRECTORY_VARIABLE);
    options.jsonOutput = asks_for_json(argc, argv) ? 1 : 0;
    if (options.jsonOutput && !platform_use_utf8()) {
        platform_write_utf8(TEXT_NO_UTF8, sizeof TEXT_NO_UTF8 - 1);
        return end_failed(EXIT_FAILED);
    }
    int status = EXIT_DONE;
    int switchesEnd = switch_arguments_end(argc, argv, directory != nullptr);
    if (read_switches(switchesEnd, argv, &options, &period, &status) == RUN_ENDED)
        return status;
    period.dayCount = compute_period(&period);

    const char* path = argv[argc - 1];
    if (directory != nullptr) {
        path = platform_path_in(directory, LOG_FILE_NAME);
        if (path == nullptr) {
            write_out_of_memory();
            return end_failed(EXIT_FAILED);
        }
    }
    bool done = views_asked(&options) ? run_views(path, &period, &options)
                                      : run_report(path, &period, &options);
    return done ? end_done() : end_failed(EXIT_FAILED);
}
