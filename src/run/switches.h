/*
 * The command line, read in one place: the switches, the logs' names, and
 * how the run ends when it is not to go on (the usage text, help, the
 * version or a bad switch).
 *
 * Short switches are "/" or "-", one lower-case letter and a value written
 * straight after the letter (/d15, /nNET).  Long switches are "--" and a
 * whole name; each is one row of the table in switches.cpp, which says what
 * it sets and holds its line of --help.  A long switch that takes a value
 * is given either as two arguments, "--name VALUE", where the next
 * argument is the value whatever it begins with (so "--period -1" works),
 * or as one, "--name=VALUE"; a value switch without its value is a bad
 * switch, and a switch that takes none is bad with "=" after it.
 */
#ifndef ZAVCALC_SWITCHES_H
#define ZAVCALC_SWITCHES_H

#include "accounting_period.h"
#include "run_options.h"

/* Exactly this argument ends the switches: no later one is a switch. */
constexpr char END_OF_SWITCHES[] = "--";

/* Whether the run goes on, and if not, what it ends with. */
enum CommandLineOutcome {
    COMMAND_LINE_RUN,             /* the options and the logs' names are read */
    COMMAND_LINE_USAGE,           /* no arguments at all: the usage text */
    COMMAND_LINE_HELP,            /* /?, /h or --help */
    COMMAND_LINE_VERSION,         /* --version */
    COMMAND_LINE_BAD_SWITCH,      /* a switch not understood: rejected names it */
    COMMAND_LINE_BAD_START_DAY,   /* /d beyond the previous month: rejected names it */
    COMMAND_LINE_BAD_PERIOD,      /* --period after the current period: rejected is its value */
    COMMAND_LINE_BAD_VALUE,       /* a long switch's value none it takes: rejected names the switch
                                   * as typed, rejectedValue the value (null: none was given) */
    COMMAND_LINE_SWITCHES_APART,  /* two switches that do not go together: rejected and
                                   * rejectedWith name them */
    COMMAND_LINE_BAD_ALERT_LIMIT, /* --alert with a /y value not written in digits alone:
                                   * rejected is that /y */
    COMMAND_LINE_NO_MEMORY,       /* memory ran out: for a /n value in the locale's set, or for
                                   * the log's path in ZAVADUV's folder */
};

struct CommandLine {
    CommandLineOutcome outcome;
    RunOptions options;
    /* The logs, in the order given.  Every argument after "--" is a log;
     * without "--" (or with nothing after it) the log is the last
     * argument; with ZAVADUV set, the one log is ZAV.LOG in its folder.
     * The names stay valid for the run. */
    const char* const* logNames;
    int logCount;
    const char* logDirectory;   /* ZAVADUV's value; null when it is not set */
    const char* rejected;       /* the argument a bad switch or start day was read from */
    const char* rejectedValue;  /* see COMMAND_LINE_BAD_VALUE */
    const char* rejectedSwitch; /* the whole name of the long switch a bad value was given to */
    const char* rejectedWith;   /* see COMMAND_LINE_SWITCHES_APART */
    const char* apartBecause;   /* why those two do not go together: the explanation's end */
    uint16_t latestStartDay;    /* the latest day /d may give this run */
    /* The arguments as the command that reads every log named would give
     * them: the switches with their values, in order, and every name that
     * is no switch or value (the logs read and those not read), in order. */
    const char* const* switchesGiven;
    int switchCount;
    const char* const* namesGiven;
    int nameCount;
    /* The log's path is the last argument, taken by the switches (a
     * switch, a switch's value or "--"): no log was named. */
    bool logIsSwitch;
    const char* limitTyped;     /* the /y in force when its value is not digits alone; else null */
};

/* Reads the whole command line: argv[1] to argv[argc - 1] and the
 * environment's NAME=value texts.  Writes nothing.  period holds today's
 * month lengths, which /d is checked against; its startDay is set.  --json
 * and --utf8 are looked for first and set even when the outcome is an
 * error, since every line the run writes, an error line as well, is then
 * in UTF-8. */
void read_command_line(int argc, char* const* argv, char* const* environment, AccountingPeriod* period,
                       CommandLine* line);

/* Frees what read_command_line made for the run: its lists of the
 * arguments given. */
void command_line_release(CommandLine* line);

/* Writes what a run that does not go on ends with: the usage text, help,
 * the version, or the error line of its outcome and, on standard error,
 * what it means. */
void write_command_line_end(const CommandLine* line);

/* On standard error, for a run that goes on: the arguments that name no
 * log read and the command that reads them all, or, with ZAVADUV set, the
 * log read instead; the limit a /y value not in digits alone was read as. */
void write_command_line_notes(const CommandLine* line);

/* On standard error, after the error line that the log at path could not
 * be opened: the path, why (a LogOpenFailure of platform.h), a word on a
 * ZAVADUV value without its final separator, and where help is; where the
 * path is a switch, that no log was named and a command that names one. */
void explain_log_not_opened(const CommandLine* line, const char* path, int failure);

/* On standard error, once, where the logs are read in the order given
 * and that order reads a group of rotated names against their marks: the
 * first log given too late, and the one it is given after. */
void explain_order_against_marks(const CommandLine* line);

/* The value of the environment entry that begins with name and "=" (exact
 * case), the first such entry in order; null when there is none. */
const char* find_environment_value(char* const* environment, const char* name);

#endif
