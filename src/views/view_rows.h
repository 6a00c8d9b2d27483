/*
 * The views' rows as the figures for scripts see them: each row kind's
 * members (report/members.h), named once for the JSON object and the CSV
 * table, and the walk over each view's rows in their order, shared by
 * both writers.
 */
#ifndef ZAVCALC_VIEWS_VIEW_ROWS_H
#define ZAVCALC_VIEWS_VIEW_ROWS_H

#include "period_log/calendar/chosen_period.h"
#include "report/members.h"
#include "tallies/days.h"
#include "tallies/history.h"
#include "tallies/nets.h"

/* A period of --history: its first and last day, its figures, and for the
 * current one its projected fee; with --period, whether it is the chosen
 * one. */
struct HistoryRow {
    CalendarDay start;
    CalendarDay end;
    Figures figures;
    bool current;
    float projectedFee;
    const ChosenPeriod* chosen;   /* null without --period */
    bool isChosen;
    HistoryPeriod period;         /* its place among history's periods */
    uint64_t stored;              /* its index in history->periods; history->count when it holds no line */
};

/* A day of --days, or its other dates (undated). */
struct DayRow {
    Figures figures;
    bool dated;
    CalendarDay date;
};

/* Figures alone: history's reportAlsoCounts. */
struct FiguresRow {
    Figures figures;
};

extern const RowKind HISTORY_ROW;
extern const RowKind DAY_ROW;
extern const RowKind FIGURES_ROW;
extern const RowKind NET_ROW;   /* of NetRow itself */

/* Every period that holds a line, oldest first, and the current one always
 * (last); with --period the chosen one too, with zeros in its place where
 * it holds no line.  Each is handed to each with whether it is the first:
 * the JSON's elements and the CSV's rows are these, one for one. */
typedef void (*EachHistoryRow)(const HistoryRow* row, bool first, void* context);
void each_history_row(const History* history, const ChosenPeriod* chosen, EachHistoryRow each, void* context);

/* Day i of the view, first to last, and the row of its other dates. */
DayRow day_row(const DaysView* view, int i, CalendarDay date);
DayRow other_dates_row(const DaysView* view);

#endif
