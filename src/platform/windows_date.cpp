/*
 * Today's date from the system clock, in the local time of the system's
 * own time zone (TZ plays no part on Windows).
 */
#include "platform.h"

#include <windows.h>

CalendarDay platform_today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return CalendarDay{now.wMonth, now.wDay, now.wYear};
}
