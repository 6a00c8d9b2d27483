/*
 * Today's date, the accounting period and the bound on a start day.
 */
#ifndef ZAVCALC_PERIOD_H
#define ZAVCALC_PERIOD_H

#include "accounting_period.h"

/* Sets today's month and day and the lengths of this and the previous month. */
void read_today(AccountingPeriod* period);

/* Sets today's month and day from a fresh reading of the date. */
void refresh_today(AccountingPeriod* period);

/* Fixes startMonth and startDay (0 becomes 1) from a fresh reading of today's
 * date, and gives the period's length in days. */
uint16_t compute_period(AccountingPeriod* period);

/* The latest day that may start a period: the previous month's length. */
uint16_t latest_start_day(const AccountingPeriod* period);

/* Whether day may start a period: not beyond latest_start_day (0 is the
 * 1st). */
bool start_day_allowed(const AccountingPeriod* period, uint16_t day);

#endif
