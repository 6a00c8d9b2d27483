/*
 * Today's date for the test build of the program, from ZAVCALC_TEST_TODAY:
 * "MM/DD", or several dates joined by commas for successive readings (the
 * last one repeats).  Only the test executable links this; the release
 * program reads the system clock.
 */
#include <cstdio>
#include <cstdlib>

#include "platform.h"

CalendarDay platform_today()
{
    static int reading;
    const char* dates = getenv("ZAVCALC_TEST_TODAY");
    CalendarDay today{1, 1};
    if (dates == nullptr)
        return today;
    const char* at = dates;
    for (int i = 0;; i++) {
        int month, day;
        if (sscanf(at, "%d/%d", &month, &day) == 2)
            today = CalendarDay{month, day};
        const char* comma = at;
        while (*comma != '\0' && *comma != ',')
            comma++;
        if (i == reading || *comma == '\0')
            break;
        at = comma + 1;
    }
    reading++;
    return today;
}
