/*
 * --oneline: the report's figures on one line, for a status bar.  The
 * figures are those the report shows for the same switches, log and date
 * (the same totals, projection and limit test), taken from the same walk
 * of the log; only the layout is its own (oneline_texts.h.in).
 */
#include <cinttypes>

#include "oneline_texts.h"
#include "output.h"
#include "period_log/calendar/calendar.h"
#include "report/report.h"
#include "totals/totals.h"

namespace {

void print_dates(const AccountingPeriod* period, const ChosenPeriod* chosen)
{
    if (chosen == nullptr) {
        write_format(FORMAT_ONELINE_DATES, period->startMonth, period->startDay, period->todayMonth,
                     period->todayDay);
        return;
    }
    char first[DATE_TEXT_MAX];
    char last[DATE_TEXT_MAX];
    write_date(chosen->first, '/', first);
    write_date(chosen->last, '/', last);
    write_format(FORMAT_ONELINE_CHOSEN_DATES, first, last);
}

void print_totals(const UsageTotals* totals)
{
    HmsTime time = split_seconds(totals->totalSeconds);
    write_format(FORMAT_ONELINE_TOTALS, totals->accesses, totals->totalFee, time.hours, time.minutes,
                 time.seconds, static_cast<double>(totals->projectedFee));
}

void print_limit(const RunOptions* options, const UsageTotals* totals)
{
    write_format(FORMAT_ONELINE_LIMIT, options->limitYen, available_yen(options, totals));
    write_text(limit_exceeded(options, totals) ? TEXT_ONELINE_EXCEEDED : TEXT_ONELINE_WITHIN);
}

void print_net(const RunOptions* options, const UsageTotals* totals)
{
    HmsTime time = split_seconds(totals->netSeconds);
    write_format(FORMAT_ONELINE_NET, totals->netAccessCount, totals->netFee, time.hours, time.minutes,
                 time.seconds, options->netName);
}

}  // namespace

void print_oneline(const AccountingPeriod* period, const RunOptions* options, const UsageTotals* totals,
                   const ChosenPeriod* chosen)
{
    print_dates(period, chosen);
    print_totals(totals);
    if (options->useLimit)
        print_limit(options, totals);
    if (options->showNet)
        print_net(options, totals);
    write_text(TEXT_ONELINE_END);
}
