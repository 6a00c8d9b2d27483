/*
 * The order of one run: today's date, the usage text when there are no
 * arguments, the environment, the switches, the period, the log, the totals
 * and the report.  The log is "ZAV.LOG" in the directory that ZAVADUV names,
 * or else the last argument as typed, a switch included.
 */
#include "driver.h"

#include <cstdlib>
#include <cstring>

#include "log_load.h"
#include "period.h"
#include "platform.h"
#include "report.h"
#include "switches.h"
#include "totals.h"

namespace {

const char LOG_DIRECTORY_VARIABLE[] = "ZAVADUV";
const char LOG_FILE_NAME[] = "ZAV.LOG";

enum { EXIT_WRITE_FAILED = 1 };

bool is_switch(const char* argument)
{
    return argument[0] == '-' || argument[0] == '/';
}

/* The directory value followed directly by the file name: no separator is
 * put between them, so the value ends with its own. */
char* join_log_path(const char* directory)
{
    size_t length = strlen(directory);
    char* path = static_cast<char*>(malloc(length + sizeof LOG_FILE_NAME));
    if (path != nullptr) {
        memcpy(path, directory, length);
        memcpy(path + length, LOG_FILE_NAME, sizeof LOG_FILE_NAME);
    }
    return path;
}

/* Errors end the run with status 0, whatever became of the line. */
int end_quietly()
{
    platform_flush();
    return 0;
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
    LogTable table{};
    UsageTotals totals{};

    read_today(&period);
    if (argc <= 1) {
        print_usage();
        return end_quietly();
    }

    const char* directory = find_environment_value(platform_environment(), LOG_DIRECTORY_VARIABLE);
    for (int i = 1; i < argc; i++) {
        if (is_switch(argv[i]) && !parse_switch(argv[i], &options, &period))
            return end_quietly();
    }
    period.dayCount = compute_period(&period);

    char* joined = nullptr;
    const char* path = argv[argc - 1];
    if (directory != nullptr) {
        joined = join_log_path(directory);
        if (joined == nullptr) {
            write_out_of_memory();
            return end_quietly();
        }
        path = joined;
    }
    /* The totals are summed as the lines are stored, each while it is still
     * in the cache; this is the sum sum_usage makes over the stored table. */
    RunningTotals running{options.netName, &totals};
    bool loaded = load_log(path, &period, &table, KeptLineSink{add_kept_lines, &running});
    free(joined);
    if (!loaded) {
        log_table_release(&table);
        return end_quietly();
    }

    print_report(&period, &options, &table, &totals);
    log_table_release(&table);
    return platform_flush() ? 0 : EXIT_WRITE_FAILED;
}
