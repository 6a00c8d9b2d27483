/*
 * Today's date from the system clock, in local time.
 */
#include "platform.h"

#include <ctime>

namespace {

constexpr int64_t TM_YEAR_BASE = 1900;   /* struct tm counts years from it */
constexpr int64_t CLOCK_START_YEAR = 1970;   /* the day the clock begins: what a failed reading gives */

}  // namespace

CalendarDay platform_today()
{
    time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) == nullptr)
        return CalendarDay{1, 1, CLOCK_START_YEAR};
    return CalendarDay{local.tm_mon + 1, local.tm_mday, int64_t{local.tm_year} + TM_YEAR_BASE};
}
