/*
 * The report's lines of one watched log, kept from one drawing to the
 * next: the loader's state after the bytes read so far and the report's
 * sink with its last ten lines, read on by the bytes added since.  Each
 * drawing finishes a copy of them (a last line without its line feed is a
 * line at the end of a reading), so that what was read stays as it was for
 * the next bytes.
 */
#ifndef ZAVCALC_REPORT_FOLLOW_H
#define ZAVCALC_REPORT_FOLLOW_H

#include "accounting_period.h"
#include "run_options.h"
#include "tallies/last_lines.h"
#include "tallies/report_lines.h"

/* The report's lines of the one log at path with the bytes added since
 * the last call read on: a finished copy into *lines (its walk finished,
 * to be settled), its last ten lines into *last.  Read from the start where
 * the log is another file than the last call's, shrank, or the period is
 * another.  False where they cannot be had so, and a run over the whole
 * log is to draw: the log cannot be opened or read, is gzip, or memory ran
 * out. */
bool follow_report_lines(const char* path, const AccountingPeriod* period, const RunOptions* options,
                         ReportLines* lines, LastLines* last);

/* Gives back what is kept. */
void report_follow_release();

#endif
