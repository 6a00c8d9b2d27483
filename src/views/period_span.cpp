/*
 * The first and last day of a period.
 */
#include "views/period_span.h"

CivilDate period_first_day(int64_t year, int month, uint16_t startDay)
{
    if (startDay <= days_in_month(year, month))
        return CivilDate{year, month, startDay};
    // A month too short for the start day hands the start to the 1st of the next: day 31 in April
    // gives 1 May.
    if (month < MONTHS_IN_YEAR)
        return CivilDate{year, month + 1, 1};
    return CivilDate{year_step(year, 1), 1, 1};
}

CivilDate period_last_day(int64_t year, int month, uint16_t startDay)
{
    // With start day 31, March's period ends on 30 April, since April's begins on 1 May.
    CivilDate next = month < MONTHS_IN_YEAR ? period_first_day(year, month + 1, startDay)
                                            : period_first_day(year_step(year, 1), 1, startDay);
    return previous_day(next);
}
