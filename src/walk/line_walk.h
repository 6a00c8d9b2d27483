/*
 * The one walk over the log's lines: each line's date and figures read
 * once, the year rule stepped once, each waiting group decided once and
 * each run of one period found once, and every tally (tally.h) told where
 * each line or run goes.
 *
 * Some tallies take every line the walk is given (history, --check);
 * others only the report's lines, from the first one that passes the
 * report's period test (the kept lines: the report's sums, the days, the
 * nets).  Those see the walk as if it began at that line, after the lead
 * of the lines before it (year_rule_lead): a period opened before it is
 * none of theirs, and the lines before it are passed over.  Given the kept
 * lines alone, as loading keeps them, the walk tells them the same.
 *
 * The plain rule is line_walk_add_line, a line at a time; line_walk_take,
 * the loader's sink, finds runs of the latest period (latest_period_run,
 * latest_fitting_run) and must tell the tallies what line_walk_add_line
 * for each line would.
 */
#ifndef ZAVCALC_WALK_LINE_WALK_H
#define ZAVCALC_WALK_LINE_WALK_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_load.h"
#include "period_log/year_walk/year_walk.h"
#include "walk/tally.h"

constexpr size_t WALK_TALLIES_MAX = 4;

/* The tallies told of one kind of line. */
struct TallyList {
    Tally at[WALK_TALLIES_MAX];
    size_t count;
};

struct LineWalk {
    YearRule rule;
    TallyList every;      /* told of every line */
    TallyList kept;       /* told of the kept lines */
    bool countsMisfits;   /* each line's fit to the layout is judged */
    /* With countsMisfits, the start month of the only periods whose runs
     * are judged (the misfits of any other period are never shown); 0:
     * every period's. */
    int misfitsMonth;
    TodayLimit today;     /* lines after today are told apart; startMonth 0: none */
    bool sumsRuns;        /* a tally takes the runs' sums */
    bool passesKept;      /* the kept tallies are told of the lines before the first kept one */
    LongLines longLines;  /* loading's notes of a batch's long lines */
    bool passedDated;     /* a dated line has been passed over */
    /* The report's period, whose test picks the first kept line among
     * every line; null: every line given is kept.  Once one has passed
     * it, the period month as written of the last dated line before it. */
    const AccountingPeriod* keptFrom;
    bool keptBegun;
    int keptLead;
    bool keptOpen;        /* a period of the kept lines has opened */
    bool keptWaiting;     /* the waiting group is of kept lines */
};

void line_walk_start(LineWalk* walk, uint16_t startDay);

/* Adds a tally of every line, or of the kept lines; at most
 * WALK_TALLIES_MAX of each. */
void line_walk_add_tally(LineWalk* walk, Tally tally);
void line_walk_add_kept_tally(LineWalk* walk, Tally tally);

/* Keeps the lines from the first one that passes period's test on. */
void line_walk_keep_from(LineWalk* walk, const AccountingPeriod* period);

/* One line, in file order: the plain step.  longer: loading cut it. */
void line_walk_add_line(LineWalk* walk, LineText text, bool longer = false);

/* line_walk_take for the lines of a batch from line from on (the notes of
 * long lines are the batch's); with stopAtKept, only up to and including
 * the first kept line (a run never holds it).  Gives where it stopped. */
size_t line_walk_take_from(LineWalk* walk, const LineText* lines, size_t from, size_t count, bool stopAtKept);

/* The loader's sink (log_load.h): take, lead, passed and passedSums. */
void line_walk_take(void* walk, const LineText* lines, size_t count);
void line_walk_lead(void* walk, int periodMonth);
void line_walk_pass(void* walk, const LineText* lines, size_t count);
void line_walk_pass_sums(void* walk, uint64_t lines, int64_t fee);

/* The walk as the loader's sink; the dropped lines too when passesKept. */
KeptLineSink line_walk_sink(LineWalk* walk);

/* After the last line given: settles the waiting group, as if a dated line
 * of period month nextMonth as written followed (0: none, as at the end). */
void line_walk_finish(LineWalk* walk, int nextMonth = 0);

#endif
