/*
 * The one period that --period asks for: its value as typed ("YYYY/MM" or
 * "YYYY-MM", "-N" or "0"), then the period it names once the start day and today are
 * known.  A period is keyed by the month it starts in on the start day, or
 * by the month before when that month lacks the start day and the period
 * starts on the 1st of the month after: the key that --history lists.
 */
#ifndef ZAVCALC_PERIOD_LOG_CHOSEN_PERIOD_H
#define ZAVCALC_PERIOD_LOG_CHOSEN_PERIOD_H

#include <cstdint>

#include "accounting_period.h"
#include "run_options.h"
#include "period_log/calendar/calendar.h"

/* The years a chosen period may be keyed by: those that "YYYY" can name. */
constexpr int64_t CHOSEN_YEAR_MIN = 0;
constexpr int64_t CHOSEN_YEAR_MAX = 9999;

struct ChosenPeriod {
    int64_t year;     /* the year and month it is keyed by */
    int month;
    CalendarDay first;  /* its first day */
    CalendarDay last;   /* its last day; today for the current one */
    int days;         /* first to last, both counted, by the calendar of their years */
    bool current;
};

/* Reads "YYYY/MM" or "YYYY-MM" (four digits, one or two for a month 1 to
 * 12), "-N" (digits) or "0"; false for anything else. */
bool read_period_value(const char* value, PeriodChoice* choice);

/* The period that choice names, once the start day is fixed; false when it
 * lies after the current one or is keyed outside the years above. */
bool place_chosen_period(const PeriodChoice* choice, const AccountingPeriod* period, ChosenPeriod* chosen);

#endif
