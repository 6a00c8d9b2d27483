/*
 * --check: the lines of the log that do not fit its layout, each with its
 * number and the reason, and how many of each.
 */
#ifndef ZAVCALC_VIEWS_LOG_CHECK_H
#define ZAVCALC_VIEWS_LOG_CHECK_H

#include "accounting_period.h"
#include "period_log/read/log_load.h"

enum CheckOutcome {
    CHECK_CLEAN,    /* every line fits */
    CHECK_FOUND,    /* some line does not */
    CHECK_FAILED,   /* the log could not be read: the error line is written */
};

/* Reads the log at path once, storing no line, and writes the list and its
 * last line as it goes. */
CheckOutcome run_check(LogList* logs, const AccountingPeriod* period);

#endif
