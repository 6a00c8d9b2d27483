/*
 * Reading the value of --period and placing the period it names.  Periods
 * are counted by the numbers of the months that key them (month_number),
 * so "N periods before" is a subtraction.
 */
#include "period_log/calendar/chosen_period.h"

#include "char_classes.h"
#include "period_log/calendar/period_span.h"
#include "period_log/year_walk/year_walk.h"

namespace {

constexpr int YEAR_DIGITS = 4;
constexpr int MONTH_DIGITS_MAX = 2;
/* "2026/11" as --history lists it, and "2026-11" as the JSON writes it. */
constexpr char MONTH_SEPARATOR = '/';
constexpr char DATE_SEPARATOR = '-';
constexpr char BACK_SIGN = '-';

/* A digit run from *p, at most maxDigits long (0: any length, held at the
 * top of 64 bits); gives how many digits there were. */
int read_digits(const char** p, int maxDigits, uint64_t* value)
{
    int digits = 0;
    *value = 0;
    for (; is_digit(static_cast<unsigned char>(**p)); (*p)++, digits++) {
        if (maxDigits != 0 && digits == maxDigits)
            return digits + 1;   /* too long: the caller rejects it */
        uint64_t digit = static_cast<uint64_t>(**p - '0');
        *value = *value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : *value * 10 + digit;
    }
    return digits;
}

bool read_year_and_month(const char* value, PeriodChoice* choice)
{
    const char* p = value;
    uint64_t year = 0;
    uint64_t month = 0;
    if (read_digits(&p, YEAR_DIGITS, &year) != YEAR_DIGITS || (*p != MONTH_SEPARATOR && *p != DATE_SEPARATOR))
        return false;
    p++;
    int monthDigits = read_digits(&p, MONTH_DIGITS_MAX, &month);
    if (monthDigits < 1 || monthDigits > MONTH_DIGITS_MAX || *p != '\0')
        return false;
    if (month < 1 || month > MONTHS_IN_YEAR)
        return false;
    *choice = PeriodChoice{true, static_cast<int64_t>(year), static_cast<int>(month), 0};
    return true;
}

}  // namespace

bool read_period_value(const char* value, PeriodChoice* choice)
{
    if (value[0] == '0' && value[1] == '\0') {
        *choice = PeriodChoice{false, 0, 0, 0};
        return true;
    }
    if (value[0] == BACK_SIGN) {
        const char* p = value + 1;
        uint64_t back = 0;
        if (read_digits(&p, 0, &back) == 0 || *p != '\0')
            return false;
        *choice = PeriodChoice{false, 0, 0, back};
        return true;
    }
    return read_year_and_month(value, choice);
}

bool place_chosen_period(const PeriodChoice* choice, const AccountingPeriod* period, ChosenPeriod* chosen)
{
    int64_t currentYear = current_period_year(period);
    if (currentYear < CHOSEN_YEAR_MIN || currentYear > CHOSEN_YEAR_MAX)
        return false;   /* no period of such a year can be named */
    int64_t current = month_number(currentYear, period->startMonth);
    int64_t number = 0;
    if (choice->byMonth) {
        number = month_number(choice->year, choice->month);
    } else {
        /* The current period's number is below 2^17 here: a larger back
         * reaches before year 0 whatever it is. */
        if (choice->back > static_cast<uint64_t>(current))
            return false;
        number = current - static_cast<int64_t>(choice->back);
    }
    if (number > current)
        return false;
    YearMonth key = number_month(number);
    chosen->year = key.year;
    chosen->month = key.month;
    chosen->current = number == current;
    chosen->first = period_first_day(chosen->year, chosen->month, period->startDay);
    chosen->last = chosen->current ? today_date(period)
                                   : period_last_day(chosen->year, chosen->month, period->startDay);
    chosen->days = days_through(chosen->first, chosen->last);
    return true;
}
