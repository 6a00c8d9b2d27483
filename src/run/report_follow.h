/*
 * The report's lines of one watched log, kept from one drawing to the
 * next: the loader's state after the bytes read so far, the table of kept
 * lines and the report's sink, read on by the bytes added since.  Each
 * drawing settles a copy of the sink, so that what was read stays as it
 * was for the next bytes.
 */
#ifndef ZAVCALC_REPORT_FOLLOW_H
#define ZAVCALC_REPORT_FOLLOW_H

#include "accounting_period.h"
#include "log_table.h"
#include "run_options.h"
#include "tallies/report_lines.h"

/* The report's lines of the one log at path with the bytes added since
 * the last call read on, into *lines (a copy to settle), and the table
 * they were kept in; read from the start where the log is another file
 * than the last call's, shrank, or the period is another.  False where
 * they cannot be had so, and a run over the whole log is to draw: the log
 * cannot be opened or read, is gzip, memory ran out, or it ends inside a
 * line, which only the end of the reading may finish. */
bool follow_report_lines(const char* path, const AccountingPeriod* period, const RunOptions* options,
                         ReportLines* lines, const LogTable** table);

/* Gives back what is kept. */
void report_follow_release();

#endif
