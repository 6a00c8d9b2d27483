/*
 * Today's date from the system clock, in local time.
 */
#include "platform.h"

#include <ctime>

CalendarDay platform_today()
{
    time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) == nullptr)
        return CalendarDay{1, 1};
    return CalendarDay{local.tm_mon + 1, local.tm_mday};
}
