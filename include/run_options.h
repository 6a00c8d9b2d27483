/*
 * The switch settings of one run.  Filled by the command line
 * (src/run/switches.cpp), read by the driver, the totals, the report and
 * the views.
 *
 * To add a long switch: a field here, a row in LONG_SWITCHES in
 * switches.cpp (its name, the flag it sets or the function that takes its
 * value, and its help line), and that help line in usage_texts.h.in.  A
 * switch with a value is given as "--name VALUE" or "--name=VALUE"; its
 * function reads the value and says whether it is one the switch takes.
 */
#ifndef ZAVCALC_RUN_OPTIONS_H
#define ZAVCALC_RUN_OPTIONS_H

#include <cstddef>
#include <cstdint>

constexpr size_t NET_NAME_MAX = 49;   /* bytes of a net name, without its terminator */

/* --period: one period by the year and month it is keyed by, or by how
 * many periods before the current one it lies (0: the current one). */
struct PeriodChoice {
    bool byMonth;
    int64_t year;    /* by month: 0 to 9999 */
    int month;       /* by month: 1 to 12 */
    uint64_t back;   /* otherwise */
};

struct RunOptions {
    int16_t showLastTen;        /* /l */
    int16_t waitAtEnd;          /* /w */
    int16_t showDailyAverage;   /* /a */
    int16_t showNet;            /* /n */
    int16_t useLimit;           /* /y */
    int16_t netOnly;            /* /o */
    int16_t jsonOutput;         /* --json: the figures for scripts */
    int16_t utf8Output;         /* --utf8: the text in UTF-8 wherever it goes */
    int16_t csvOutput;          /* --csv: the figures of one table for spreadsheets */
    int16_t alertOnLimit;       /* --alert: status 3 when the /y limit is exceeded */
    int16_t showHistory;        /* --history: every period of the log */
    int16_t showDays;           /* --days: each day of the current period */
    int16_t showNets;           /* --nets: each net's share */
    int16_t showNetsByPeriod;   /* --nets-by-period: each net's fee in every period */
    int16_t choosePeriod;       /* --period: the report and views of periodChoice */
    PeriodChoice periodChoice;
    const char* periodTyped;    /* its value as given, for the error that names it */
    int16_t checkLog;           /* --check: the lines that do not fit the layout */
    int16_t readAsGiven;        /* --as-given: several logs in the order given, not by their times */
    int16_t everyYear;          /* --every-year: the report counts every line it keeps, of any year */
    int16_t onelineOutput;      /* --oneline: the report's figures on one line, for a status bar */
    int16_t watchLog;           /* --watch: drawn again as the log changes, until q or Ctrl-C */
    int64_t limitYen;           /* /y value, whole: saturates, never wraps */
    char netName[NET_NAME_MAX + 1];          /* /n value, in code page 932; the report shows it */
    char netNameAsTyped[NET_NAME_MAX + 1];   /* the value's own bytes, where they are code page
                                              * 932 text other than netName; else empty */
    /* The arguments that are neither a switch, a switch's value nor a log
     * read, in the order given; --json names them. */
    const char* const* notRead;
    int notReadCount;
};

#endif
