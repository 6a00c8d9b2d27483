/*
 * Today's date for the test build of the program, from ZAVCALC_TEST_TODAY:
 * "YYYY/MM/DD" or "MM/DD" (then the year is the real clock's), or several
 * dates joined by commas for successive readings (the last one repeats).
 * A year may carry a minus sign.  A month outside 1 to 12 or a day outside
 * 1 to 31 ends the run with a message on standard error: the program would
 * otherwise look the month up past the end of its table.  Only the test
 * executable links this; the release program reads the system clock.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform.h"

namespace {

constexpr char DATE_VARIABLE[] = "ZAVCALC_TEST_TODAY";
constexpr int64_t TM_YEAR_BASE = 1900;
constexpr int BAD_DATE_STATUS = 3;   /* apart from every status of the program itself */

int64_t clock_year()
{
    time_t now = time(nullptr);
    const struct tm* local = localtime(&now);
    return local != nullptr ? int64_t{local->tm_year} + TM_YEAR_BASE : TM_YEAR_BASE;
}

[[noreturn]] void reject_date(const char* item)
{
    fprintf(stderr, "error: %s: \"%s\" is no date YYYY/MM/DD or MM/DD with a month 1 to 12 and a day 1 to 31\n",
            DATE_VARIABLE, item);
    exit(BAD_DATE_STATUS);
}

/* A decimal number from *at on, with an optional minus sign; moves *at past it. */
bool read_number(const char** at, long long* value)
{
    char* end = nullptr;
    errno = 0;
    *value = strtoll(*at, &end, 10);
    if (end == *at || errno != 0)
        return false;
    *at = end;
    return true;
}

/* One date of the list, up to its comma or the end. */
CalendarDay read_date(const char* item)
{
    long long numbers[3];
    int count = 0;
    const char* at = item;
    for (;;) {
        if (count == 3 || !read_number(&at, &numbers[count]))
            reject_date(item);
        count++;
        if (*at != '/')
            break;
        at++;
    }
    if ((*at != '\0' && *at != ',') || count < 2)
        reject_date(item);
    long long month = numbers[count - 2];
    long long day = numbers[count - 1];
    if (month < 1 || month > 12 || day < 1 || day > 31)
        reject_date(item);
    int64_t year = count == 3 ? int64_t{numbers[0]} : clock_year();
    return CalendarDay{static_cast<int>(month), static_cast<int>(day), year};
}

/* Each date of the list, so that a bad one fails the run at its start. */
void check_every_date(const char* dates)
{
    for (const char* at = dates;; at++) {
        read_date(at);
        while (*at != '\0' && *at != ',')
            at++;
        if (*at == '\0')
            return;
    }
}

}  // namespace

CalendarDay platform_today()
{
    static int reading;
    const char* dates = getenv(DATE_VARIABLE);
    if (dates == nullptr)
        return CalendarDay{1, 1, clock_year()};
    if (reading == 0)
        check_every_date(dates);
    CalendarDay today{};
    const char* at = dates;
    for (int i = 0;; i++) {
        today = read_date(at);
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
