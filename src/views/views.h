/*
 * The looking-back views: --history (every period of the log), --days
 * (each day of the current period) and --nets (each net's share).  Each is
 * printed instead of the report; given together they follow one another in
 * that order.
 *
 * The plain rules come first, each in a per-line step and a finishing step:
 *
 *   year_rule.h  line_period_month, period_walk_add, report_split_add:
 *                which period and year a line belongs to;
 *   history.h    history_add_line: every line of the file, none stored;
 *   days.h       days_add_line, days_finish: the lines the report counts;
 *   nets.h       nets_add_line, nets_finish, set_shares: the same lines;
 *   bars.h       bar_marks.
 *
 * A faster way of doing any of these must give what these functions give,
 * line for line, and a test must hold it against them.
 */
#ifndef ZAVCALC_VIEWS_VIEWS_H
#define ZAVCALC_VIEWS_VIEWS_H

#endif
