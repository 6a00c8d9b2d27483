/*
 * The one walk over the lines that loading keeps: each line's date and
 * figures read once, the year rule stepped once, each waiting group
 * decided once and each run of one period found once, and every tally
 * (tally.h) told where each line or run goes.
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

struct LineWalk {
    YearRule rule;
    Tally tallies[WALK_TALLIES_MAX];
    size_t tallyCount;
    bool countsMisfits;   /* each line's fit to the layout is judged */
    TodayLimit today;     /* lines after today are told apart; startMonth 0: none */
    LongLines longLines;  /* loading's notes of a batch's long lines */
    bool passedDated;     /* a dated line has been passed over */
    /* Over every line of the log: the report's period, whose test picks
     * the first of the report's lines (null: none is looked for); once
     * one has passed it, the period month as written of the last dated
     * line before it, for the report's own walk (line_walk_lead). */
    const AccountingPeriod* keptFrom;
    bool keptBegun;
    int keptLead;
};

void line_walk_start(LineWalk* walk, uint16_t startDay);

/* Adds a tally to tell; at most WALK_TALLIES_MAX. */
void line_walk_add_tally(LineWalk* walk, Tally tally);

/* One line, in file order: the plain step.  longer: loading cut it. */
void line_walk_add_line(LineWalk* walk, LineText text, bool longer = false);

/* line_walk_take for the lines of a batch from line from on (the notes of
 * long lines are the batch's); with stopAtKept, only up to and including
 * the line that passes keptFrom's test first (a run never holds it).
 * Gives where it stopped. */
size_t line_walk_take_from(LineWalk* walk, const LineText* lines, size_t from, size_t count, bool stopAtKept);

/* The loader's sink (log_load.h): take, lead, passed and passedSums. */
void line_walk_take(void* walk, const LineText* lines, size_t count);
void line_walk_lead(void* walk, int periodMonth);
void line_walk_pass(void* walk, const LineText* lines, size_t count);
void line_walk_pass_sums(void* walk, uint64_t lines, int64_t fee);

/* The walk as the loader's sink; with passedToo, the dropped lines too. */
KeptLineSink line_walk_sink(LineWalk* walk, bool passedToo = false);

/* After the last line given: settles the waiting group, as if a dated line
 * of period month nextMonth as written followed (0: none, as at the end). */
void line_walk_finish(LineWalk* walk, int nextMonth = 0);

#endif
