/*
 * The days of a period, by the real calendar of its year: where it starts
 * and where it ends.
 */
#ifndef ZAVCALC_PERIOD_LOG_PERIOD_SPAN_H
#define ZAVCALC_PERIOD_LOG_PERIOD_SPAN_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/calendar/calendar.h"

/* The first and last day of the period that starts in month of year: a
 * start day that the month does not have moves the start to the 1st of
 * the month after; the end is the day before the next period starts. */
CalendarDay period_first_day(int64_t year, int month, uint16_t startDay);
CalendarDay period_last_day(int64_t year, int month, uint16_t startDay);

/* Today's date, with its year. */
CalendarDay today_date(const AccountingPeriod* period);

#endif
