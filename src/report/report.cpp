/*
 * The summary report: one boxed screen with the period, the access count,
 * the projected month's fee, the totals and the blocks the switches ask for.
 * The figure lines are laid out for a console that shows a double-byte
 * character two columns wide: each "：" and "|" stands at a fixed column as
 * long as the figures fit their minimum widths.
 */
#include "report/report.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "output.h"
#include "period_log/calendar/period.h"
#include "period_log/calendar/period_span.h"
#include "period_log/year_walk/year_walk.h"
#include "platform.h"
#include "report_texts.h"
#include "saturate.h"
#include "totals/totals.h"
#include "views/screen_columns.h"

namespace {

/* A chosen period's dates carry their years, which the box has room for
 * when the "～" keeps its column: the dates grow to the left. */
void print_chosen_dates(const ChosenPeriod* chosen)
{
    char firstYear[YEAR_TEXT_MAX];
    char lastYear[YEAR_TEXT_MAX];
    write_year(chosen->first.year, firstYear);
    write_year(chosen->last.year, lastYear);
    write_format(FORMAT_PERIOD_WITH_YEARS, firstYear, chosen->first.month, chosen->first.day, lastYear,
                 chosen->last.month, chosen->last.day);
}

void print_title(const AccountingPeriod* period, const ChosenPeriod* chosen)
{
    write_text(TEXT_TOP_BORDER);
    write_text(TEXT_TITLE);
    write_text(TEXT_PERIOD_LEAD);
    write_text(TEXT_PERIOD_CREDIT);
    if (chosen != nullptr)
        print_chosen_dates(chosen);
    else
        write_format(FORMAT_PERIOD, period->startMonth, period->startDay, period->todayMonth,
                     period->todayDay);
    write_text(TEXT_SEPARATOR);
}

void print_totals(const UsageTotals* totals)
{
    HmsTime time = split_seconds(totals->totalSeconds);
    write_format(FORMAT_ACCESS_AND_PROJECTION, totals->accesses,
                 static_cast<double>(totals->projectedFee));
    write_format(FORMAT_TOTAL_FEE_AND_TIME, totals->totalFee, time.hours, time.minutes,
                 time.seconds);
}

void print_limit(const RunOptions* options, const UsageTotals* totals)
{
    write_text(TEXT_SEPARATOR);
    write_format(FORMAT_LIMIT, options->limitYen, available_yen(options, totals));
    if (limit_exceeded(options, totals)) {
        write_text(TEXT_SEPARATOR);
        write_text(TEXT_LIMIT_WARNING);
    }
}

void print_daily_average(const AccountingPeriod* period, const UsageTotals* totals, const ChosenPeriod* chosen)
{
    DailyAverage average = daily_average(period, totals->accesses, totals, chosen);
    write_text(TEXT_SEPARATOR);
    write_text(TEXT_DAILY_HEADING);
    write_format(FORMAT_DAILY_AVERAGE, average.accesses, static_cast<double>(average.fee));
}

void print_net(const RunOptions* options, const UsageTotals* totals)
{
    HmsTime time = split_seconds(totals->netSeconds);
    write_text(TEXT_SEPARATOR);
    write_format(FORMAT_NET_HEADING, options->netName);
    write_format(FORMAT_NET_ACCESS_AND_FEE, totals->netAccessCount, totals->netFee);
    write_format(FORMAT_NET_TIME, time.hours, time.minutes, time.seconds);
}

/* A piece of a note, formatted. */
struct NotePiece {
    char text[FORMAT_LINE_MAX];
};

__attribute__((format(printf, 2, 3))) void format_piece(NotePiece* piece, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(piece->text, sizeof piece->text, format, arguments);
    va_end(arguments);
}

/* One note of two pieces, the second on a line of its own where both
 * would pass the line's 78 columns. */
void write_note(const NotePiece* head, const char* tail)
{
    write_text(TEXT_NOTE_OPEN);
    write_text(head->text);
    if (screen_columns(head->text) + screen_columns(tail) > LINE_COLUMNS_MAX) {
        write_text(TEXT_NOTE_CLOSE TEXT_NOTE_OPEN TEXT_NOTE_INDENT);
    }
    write_text(tail);
    write_text(TEXT_NOTE_CLOSE);
}

/* Said only when the report keeps lines that the year rule puts in
 * earlier periods, or in none: that it counts them too (--every-year), or
 * that it leaves them out, and then every line of the log that it leaves
 * out, from the first on, so that its figures and the notes' add up to
 * every line of the log. */
void print_earlier_note(const RunOptions* options, const UsageTotals* totals)
{
    if (totals->earlierAccesses == 0)
        return;
    /* With --every-year the lines before the report's first are no part
     * of what it counts, nor of the note. */
    OutsideLines left = outside_lines(totals, !options->everyYear);
    NotePiece head;
    NotePiece fee;
    /* The lines in no period are named as such, apart from the rest. */
    if (left.earlierAccesses > 0) {
        format_piece(&head, options->everyYear ? FORMAT_EARLIER_NOTE : FORMAT_EARLIER_LEFT_OUT_NOTE,
                     left.earlierAccesses, left.earlierFee);
        write_note(&head, options->everyYear ? TEXT_EARLIER_NOTE_TAIL : TEXT_EARLIER_LEFT_OUT_NOTE_TAIL);
    }
    if (left.noPeriodAccesses > 0) {
        format_piece(&head, FORMAT_NO_PERIOD_NOTE_HEAD, left.noPeriodAccesses);
        format_piece(&fee, options->everyYear ? FORMAT_NO_PERIOD_NOTE : FORMAT_NO_PERIOD_LEFT_OUT_NOTE,
                     left.noPeriodFee);
        write_note(&head, fee.text);
    }
}

/* Said only when the lines counted include lines dated after today, and
 * when they include lines that do not fit the layout, or that the year
 * rule takes as out of order. */
void print_check_notes(const UsageTotals* totals)
{
    NotePiece head;
    if (totals->afterTodayLines > 0) {
        format_piece(&head, FORMAT_AFTER_TODAY_NOTE, totals->afterTodayLines);
        write_note(&head, TEXT_CHECK_NOTE_TAIL);
    }
    if (totals->misfitLines > 0) {
        format_piece(&head, FORMAT_MISFIT_NOTE, totals->misfitLines);
        write_note(&head, TEXT_CHECK_NOTE_TAIL);
    }
}

void print_comment_line(const UsageTotals* totals)
{
    write_text(TEXT_COMMENT_OPEN);
    print_comment(saturating_truncate(totals->projectedFee));
    write_text(TEXT_COMMENT_CLOSE);
}

}  // namespace

OutsideLines outside_lines(const UsageTotals* totals, bool passedToo)
{
    OutsideLines lines{totals->earlierAccesses - totals->noPeriodAccesses,
                       saturating_sub(totals->earlierFee, totals->noPeriodFee), totals->noPeriodAccesses,
                       totals->noPeriodFee};
    if (passedToo) {
        lines.earlierAccesses += totals->passedAccesses - totals->passedNoPeriodAccesses;
        lines.earlierFee = saturating_add(lines.earlierFee, saturating_sub(totals->passedFee, totals->passedNoPeriodFee));
        lines.noPeriodAccesses += totals->passedNoPeriodAccesses;
        lines.noPeriodFee = saturating_add(lines.noPeriodFee, totals->passedNoPeriodFee);
    }
    return lines;
}

uint16_t projection_month_length(const AccountingPeriod* period)
{
    return period->todayMonth == period->startMonth ? period->daysThisMonth : period->daysPrevMonth;
}

bool report_shows_projection(const RunOptions* options)
{
    return options->jsonOutput || options->csvOutput || options->onelineOutput || !options->netOnly;
}

/* The fee so far spread over the month that projection_month_length
 * gives, worked out in double and rounded once, to single precision: the
 * value the screen, history's current period and the figures for scripts
 * all show. */
float projected_fee(const AccountingPeriod* period, int64_t fee)
{
    return static_cast<float>(static_cast<double>(fee) / period->dayCount * projection_month_length(period));
}

void settle_projection(AccountingPeriod* period, UsageTotals* totals, const ChosenPeriod* chosen)
{
    refresh_today(period);
    if (chosen != nullptr && !chosen->current)
        totals->projectedFee = static_cast<float>(totals->totalFee);
    else
        totals->projectedFee = projected_fee(period, totals->totalFee);
}

uint16_t averaged_days(const AccountingPeriod* period, const ChosenPeriod* chosen)
{
    return chosen != nullptr && !chosen->current ? static_cast<uint16_t>(chosen->days) : period->dayCount;
}

uint16_t projected_days(const AccountingPeriod* period, const ChosenPeriod* chosen)
{
    return chosen != nullptr && !chosen->current ? static_cast<uint16_t>(chosen->days)
                                                 : projection_month_length(period);
}

PeriodDates period_dates(const AccountingPeriod* period, const ChosenPeriod* chosen)
{
    if (chosen != nullptr && !chosen->current)
        return PeriodDates{chosen->first, chosen->last, chosen->last};
    int64_t year = current_period_year(period);
    return PeriodDates{period_first_day(year, period->startMonth, period->startDay),
                       period_last_day(year, period->startMonth, period->startDay), today_date(period)};
}

bool counts_short_february(const AccountingPeriod* period, const ChosenPeriod* chosen)
{
    if (chosen != nullptr && !chosen->current)
        return false;
    return period->startMonth == FEBRUARY && is_leap_year(current_period_year(period));
}

int64_t available_yen(const RunOptions* options, const UsageTotals* totals)
{
    return saturating_sub(options->limitYen, totals->totalFee);
}

bool limit_exceeded(const RunOptions* options, const UsageTotals* totals)
{
    return options->useLimit && available_yen(options, totals) < 0;
}

DailyAverage daily_average(const AccountingPeriod* period, uint64_t accesses, const UsageTotals* totals,
                           const ChosenPeriod* chosen)
{
    uint16_t days = averaged_days(period, chosen);
    return DailyAverage{static_cast<double>(accesses) / days,
                        static_cast<float>(static_cast<double>(totals->totalFee) / days)};
}

void print_report(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                  const UsageTotals* totals, const ChosenPeriod* chosen)
{
    if (!options->netOnly) {
        write_text(TEXT_CLEAR_SCREEN);
        /* While watching, nobody is there to press RETURN: the list
         * stays above the box. */
        if (options->showLastTen) {
            print_last_ten(lines, totals->accesses);
            if (!options->watchLog) {
                wait_for_return();
                write_text(TEXT_CLEAR_SCREEN);
            }
        }
        print_title(period, chosen);
        print_totals(totals);
        if (options->useLimit)
            print_limit(options, totals);
        if (options->showDailyAverage)
            print_daily_average(period, totals, chosen);
    }
    if (options->showNet)
        print_net(options, totals);
    write_text(TEXT_BOTTOM_BORDER);
    if (!options->netOnly) {
        print_comment_line(totals);
        print_earlier_note(options, totals);
        print_check_notes(totals);
    }
    if (options->waitAtEnd && !options->watchLog)
        wait_for_return();
}
