/*
 * The accounting period runs from a start day up to today.  It begins in the
 * previous month when today lies before the start day.  A start day may be
 * no later than the previous month's last day, which keeps dayCount between
 * 1 and 31 for the report's divisions.
 */
#include "period_log/calendar/period.h"

#include "calendar_day.h"
#include "platform.h"

void refresh_today(AccountingPeriod* period)
{
    CalendarDay today = platform_today();
    period->todayMonth = static_cast<uint8_t>(today.month);
    period->todayDay = static_cast<uint8_t>(today.day);
    period->todayYear = today.year;
}

void read_today(AccountingPeriod* period)
{
    refresh_today(period);
    period->daysThisMonth = DAYS_IN_MONTH[period->todayMonth];
    period->daysPrevMonth = DAYS_IN_MONTH[period->todayMonth - 1];
}

uint16_t compute_period(AccountingPeriod* period)
{
    refresh_today(period);

    /* The month is chosen before a missing start day becomes 1, so that no
     * start day always means the current month. */
    if (period->todayDay >= period->startDay)
        period->startMonth = period->todayMonth;
    else
        period->startMonth = static_cast<int16_t>(step_month(period->todayMonth, -1).month);
    if (period->startDay == 0)
        period->startDay = 1;

    uint16_t count;
    if (period->todayMonth == period->startMonth)
        count = static_cast<uint16_t>(period->todayDay - period->startDay + 1);
    else
        count = static_cast<uint16_t>(period->daysPrevMonth + 1 - period->startDay +
                                      period->todayDay);
    period->dayCount = count;
    return count;
}

uint16_t latest_start_day(const AccountingPeriod* period)
{
    return period->daysPrevMonth;
}

bool start_day_allowed(const AccountingPeriod* period, uint16_t day)
{
    return day <= latest_start_day(period);
}
