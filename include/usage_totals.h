/*
 * The sums over the log lines the report counts (every kept line),
 * overall and for the chosen net.  Amounts
 * and counts are kept whole: nothing here wraps, a sum saturates.
 */
#ifndef ZAVCALC_USAGE_TOTALS_H
#define ZAVCALC_USAGE_TOTALS_H

#include <cstdint>

struct UsageTotals {
    int64_t totalFee;          /* yen, summed exactly */
    int64_t totalSeconds;
    float projectedFee;        /* yen for the whole month; set by settle_projection */
    uint64_t netAccessCount;
    int64_t netFee;            /* yen */
    int64_t netSeconds;
    /* Of the lines the report keeps, those that the year rule puts in
     * periods before the current one, or in none: counted above only with
     * --every-year, and the report says so either way. */
    uint64_t earlierAccesses = 0;
    int64_t earlierFee = 0;        /* yen */
    int64_t earlierSeconds = 0;
    /* Of those, the lines before the first dated one, which no period
     * holds. */
    uint64_t noPeriodAccesses = 0;
    int64_t noPeriodFee = 0;       /* yen */
    /* The lines before the first one the report keeps, which lie in
     * earlier periods or in none; and of them, those in none. */
    uint64_t passedAccesses = 0;
    int64_t passedFee = 0;         /* yen */
    uint64_t passedNoPeriodAccesses = 0;
    int64_t passedNoPeriodFee = 0; /* yen */
    uint64_t afterTodayLines = 0;   /* of the lines counted, those dated after today */
    uint64_t misfitLines = 0;   /* of the lines counted, those that --check lists */
    uint64_t accesses = 0;      /* the lines counted: the last of those the report keeps */
    bool countsEarlier = false; /* --every-year: the figures above count the earlier lines too */
};

/* A second count split for display; hours are not reduced modulo 24. */
struct HmsTime {
    int64_t hours;
    int64_t minutes;
    int64_t seconds;
};

#endif
