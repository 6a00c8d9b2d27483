/*
 * What a tally of the log's lines is told by the walk (line_walk.h): each
 * line or run of lines with the bucket it goes to, each period that opens,
 * each waiting group as it is settled.  A tally only adds what it is told
 * into the bucket it is told; it never runs the year rule itself.  Its
 * state is a plain record of its own, behind context.
 */
#ifndef ZAVCALC_WALK_TALLY_H
#define ZAVCALC_WALK_TALLY_H

#include <cstddef>
#include <cstdint>

#include "period_log/read/log_line.h"
#include "period_log/read/log_load.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/figures.h"
#include "totals/totals.h"

/* Where a line goes. */
enum Bucket {
    BUCKET_NONE,      /* in no period: before the walk's first */
    BUCKET_LATEST,    /* in the walk's latest period */
    BUCKET_WAITING,   /* in the group that waits for the year rule */
};

/* One line and what the walk read of it. */
struct WalkLine {
    LineText text;
    LineDate date;
    int periodMonth;       /* line_period_month: 0 for an undated line */
    LineFigures figures;   /* parse_fee and parse_duration */
    bool longer;           /* loading cut it to its first 78 bytes */
    bool fits;             /* it fits the layout (judged only when the walk counts misfits) */
    bool afterToday;       /* dated after today (is_after_today), when the walk is told of today */
    bool noDatedBefore;    /* no dated line comes before it, not even one loading dropped */
};

/* A run of lines that all go into the walk's latest period, or, before
 * its first, undated lines that all go into none (told only to the
 * tallies of every line). */
struct WalkRun {
    const LineText* lines;
    size_t count;
    Figures sums;       /* run_figures, when a tally takes the sums, of a run in the latest period */
    uint64_t misfits;   /* how many do not fit the layout, when the walk judges the run */
    uint64_t afterToday;   /* how many are dated after today, when the walk is told of today */
    const LongLines* longLines;   /* loading's notes of the batch's long lines */
    size_t first;                 /* the run's first line in the batch, as the notes count */
    Bucket bucket = BUCKET_LATEST;
    bool noDatedBefore = false;   /* of a run in none: no dated line comes before it */
};

/* Lines that loading drops before the first kept one: how many, their
 * fees, and whether they lie before every dated line (in no period). */
struct PassedLines {
    uint64_t lines;
    int64_t fee;
    bool noPeriod;
};

struct Tally {
    void* context;
    void (*addLine)(void* context, Bucket bucket, const WalkLine* line);
    void (*addRun)(void* context, const WalkRun* run);
    /* A period begins: walk->month and walk->yearsOn name it. */
    void (*openPeriod)(void* context, const PeriodWalk* walk);
    /* The waiting group goes into the latest period (GROUP_DATED, after
     * openPeriod when it begins one; GROUP_UNDATED) or into none. */
    void (*settle)(void* context, GroupOutcome outcome);
    void (*pass)(void* context, const PassedLines* passed);   /* may be null */
    /* The tally takes a run's sums, which the walk then reads once for
     * every tally. */
    bool takesSums = false;
};

#endif
