/*
 * The first and last day of a period.
 */
#include "period_log/calendar/period_span.h"

// Takes a period's end from the next one's start, so neighbours leave no gap; startDay must
// already be at least 1.
CalendarDay period_first_day(int64_t year, int month, uint16_t startDay)
{
    if (startDay <= days_in_month(year, month))
        return CalendarDay{month, startDay, year};
    MonthStep next = step_month(month, 1);
    return CalendarDay{next.month, 1, year_step(year, next.yearChange)};
}

CalendarDay period_last_day(int64_t year, int month, uint16_t startDay)
{
    MonthStep next = step_month(month, 1);
    // With start day 31, January 2026 ends on 28 February, because the next period starts on 1
    // March.
    return previous_day(period_first_day(year_step(year, next.yearChange), next.month, startDay));
}

CalendarDay today_date(const AccountingPeriod* period)
{
    return CalendarDay{period->todayMonth, period->todayDay, period->todayYear};
}
