/* The value of --period and the period it names: its key, its first and
 * last day and its length by the calendar of its year. */
#include <gtest/gtest.h>

#include <string>

#include "capture_platform.h"
#include "period_log/calendar/period.h"
#include "period_log/calendar/chosen_period.h"

namespace {

// Each row pairs a text with whether read_period_value takes it and, if so, the fields it must
// fill. The rows fix the grammar: a four-digit year, a slash or hyphen and a month from 1 to 12 in
// one or two digits; or a minus sign and digits; or a lone 0. The whole text must match, so a
// trailing space or letter makes it unreadable.
TEST(PeriodValueTest, ReadsTheThreeFormsAndNothingElse)
{
    struct Case {
        const char* value;
        bool read;
        // Selects which fields below are compared: year and month when true, back when false. The
        // fields of the other form stay 0 in the table and go unchecked.
        bool byMonth;
        int64_t year;
        int month;
        // Periods before the current one, held without the sign: "-120" gives 120, and "-0" gives
        // 0 just as "0" does. A count too large for 64 bits still reads and is held at UINT64_MAX.
        uint64_t back;
    } cases[] = {
        {"2026/11", true, true, 2026, 11, 0},
        {"2026/01", true, true, 2026, 1, 0},
        {"2026/1", true, true, 2026, 1, 0},
        {"0000/12", true, true, 0, 12, 0},
        {"0", true, false, 0, 0, 0},
        {"-1", true, false, 0, 0, 1},
        {"-0", true, false, 0, 0, 0},
        {"-120", true, false, 0, 0, 120},
        {"-99999999999999999999999", true, false, 0, 0, UINT64_MAX},   /* held, then too far back */
        {"", false, false, 0, 0, 0},
        {"2026/13", false, false, 0, 0, 0},
        {"2026/0", false, false, 0, 0, 0},
        {"2026/00", false, false, 0, 0, 0},
        {"2026/011", false, false, 0, 0, 0},
        {"2026/", false, false, 0, 0, 0},
        {"2026/1x", false, false, 0, 0, 0},
        {"2026/11 ", false, false, 0, 0, 0},
        {"2026-11", true, true, 2026, 11, 0},
        {"2026-1", true, true, 2026, 1, 0},
        {"2026-13", false, false, 0, 0, 0},
        {"2026-11-01", false, false, 0, 0, 0},
        {"2026/-11", false, false, 0, 0, 0},
        {"26/11", false, false, 0, 0, 0},
        {"20261/1", false, false, 0, 0, 0},
        {"1/2/3", false, false, 0, 0, 0},
        {"-x", false, false, 0, 0, 0},
        {"-", false, false, 0, 0, 0},
        {"-1x", false, false, 0, 0, 0},
        {"+1", false, false, 0, 0, 0},
        {"1", false, false, 0, 0, 0},
        {"00", false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The quotes make the empty value and the one ending in a space visible in a failure
        // message.
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        PeriodChoice choice{};
        // A mismatch here ends the test, since the fields of a wrongly read value would mean
        // nothing.
        ASSERT_EQ(read_period_value(c.value, &choice), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(choice.byMonth, c.byMonth);
        if (c.byMonth) {
            EXPECT_EQ(choice.year, c.year);
            EXPECT_EQ(choice.month, c.month);
        } else {
            EXPECT_EQ(choice.back, c.back);
        }
    }
}

/* The period as the run fixes it: today and the start day. */
AccountingPeriod period_of(CalendarDay today, uint16_t startDay)
{
    // Clears what an earlier row left behind, so it must come before the date is set.
    capture_reset();
    capture_set_dates({today});
    AccountingPeriod period{};
    read_today(&period);
    // Set before compute_period, which is handed the whole struct and needs both today and the
    // start day.
    period.startDay = startDay;
    period.dayCount = compute_period(&period);
    return period;
}

/* The period that value names on today, with periods from startDay;
 * false where it names none.  A value that does not read fails the test. */
bool place(const char* value, CalendarDay today, uint16_t startDay, ChosenPeriod* chosen)
{
    AccountingPeriod period = period_of(today, startDay);
    PeriodChoice choice{};
    // Both this branch and a period that cannot be placed return false. The added failure tells
    // them apart; without it, a misread value would pass the test that expects false. ASSERT
    // macros do not fit here, because they return void.
    if (!read_period_value(value, &choice)) {
        ADD_FAILURE() << value << " does not read";
        return false;
    }
    return place_chosen_period(&choice, &period, chosen);
}

TEST(ChosenPeriodTest, KeyFirstAndLastDay)
{
    struct Case {
        const char* name;
        // CalendarDay is written month, day, year.
        CalendarDay today;
        uint16_t startDay;
        const char* value;
        // The key is the month the period is named for, which can differ from the month of its
        // first day: with start day 31, 2025/02 begins on March 1 because February has no 31st.
        int64_t year;
        int month;
        // Both ends belong to the period. A past period ends the day before the next one starts,
        // but the current one ends today: on December 20 with start day 1, last is December 20,
        // not 31.
        CalendarDay first, last;
        // Counts both ends: December 20 to January 5 is 12 + 5 = 17 days.
        int days;
        bool current;
    } cases[] = {
        {"last month", {12, 20, 2026}, 1, "-1", 2026, 11, {11, 1, 2026}, {11, 30, 2026}, 30, false},
        {"last month by its key", {12, 20, 2026}, 1, "2026/11", 2026, 11, {11, 1, 2026}, {11, 30, 2026}, 30, false},
        {"a year back", {12, 20, 2026}, 1, "-12", 2025, 12, {12, 1, 2025}, {12, 31, 2025}, 31, false},
        {"the current one", {12, 20, 2026}, 1, "0", 2026, 12, {12, 1, 2026}, {12, 20, 2026}, 20, true},
        {"the current one by its key", {12, 20, 2026}, 1, "2026/12", 2026, 12, {12, 1, 2026}, {12, 20, 2026}, 20,
         true},
        {"December from January", {1, 5, 2027}, 1, "-1", 2026, 12, {12, 1, 2026}, {12, 31, 2026}, 31, false},
        {"current across the year's end", {1, 5, 2027}, 20, "0", 2026, 12, {12, 20, 2026}, {1, 5, 2027}, 17, true},
        {"before it across the year's end", {1, 5, 2027}, 20, "-1", 2026, 11, {11, 20, 2026}, {12, 19, 2026}, 30,
         false},
        {"the first period that YYYY names", {12, 20, 2026}, 1, "0000/01", 0, 1, {1, 1, 0}, {1, 31, 0}, 31, false},
        {"as far back as years go", {12, 20, 2026}, 1, "-24323", 0, 1, {1, 1, 0}, {1, 31, 0}, 31, false},
        /* Start days that February lacks, in a leap year and a common one. */
        {"/d29 February, leap", {8, 10, 2024}, 29, "2024/02", 2024, 2, {2, 29, 2024}, {3, 28, 2024}, 29, false},
        {"/d29 February, common", {8, 10, 2025}, 29, "2025/02", 2025, 2, {3, 1, 2025}, {3, 28, 2025}, 28, false},
        {"/d29 January, common", {8, 10, 2025}, 29, "2025/01", 2025, 1, {1, 29, 2025}, {2, 28, 2025}, 31, false},
        {"/d30 February, leap", {8, 10, 2024}, 30, "2024/02", 2024, 2, {3, 1, 2024}, {3, 29, 2024}, 29, false},
        {"/d30 January, leap", {8, 10, 2024}, 30, "2024/01", 2024, 1, {1, 30, 2024}, {2, 29, 2024}, 31, false},
        {"/d31 February, common", {8, 10, 2025}, 31, "2025/02", 2025, 2, {3, 1, 2025}, {3, 30, 2025}, 30, false},
        {"/d31 January, leap", {8, 10, 2024}, 31, "2024/01", 2024, 1, {1, 31, 2024}, {2, 29, 2024}, 30, false},
        {"/d31 January, common", {8, 10, 2025}, 31, "2025/01", 2025, 1, {1, 31, 2025}, {2, 28, 2025}, 29, false},
        {"/d31 April lacks it", {8, 10, 2025}, 31, "2025/04", 2025, 4, {5, 1, 2025}, {5, 30, 2025}, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChosenPeriod chosen{};
        ASSERT_TRUE(place(c.value, c.today, c.startDay, &chosen));
        EXPECT_EQ(chosen.year, c.year);
        EXPECT_EQ(chosen.month, c.month);
        // compare_dates gives 0 for equal dates; the parts are streamed one by one so that a
        // failure shows the date found.
        EXPECT_EQ(compare_dates(chosen.first, c.first), 0) << chosen.first.year << "-" << chosen.first.month << "-"
                                                           << chosen.first.day;
        EXPECT_EQ(compare_dates(chosen.last, c.last), 0) << chosen.last.year << "-" << chosen.last.month << "-"
                                                         << chosen.last.day;
        EXPECT_EQ(chosen.days, c.days);
        EXPECT_EQ(chosen.current, c.current);
    }
}

TEST(ChosenPeriodTest, NothingAfterTheCurrentOneOrBeforeYearZero)
{
    // The limits lie one step beyond rows that succeed above. December 2026 is 2026 * 12 + 11 =
    // 24323 months after 0000/01, so "-24323" is the furthest count back and "-24324" names
    // nothing. The last value reads as UINT64_MAX and must be refused too, not wrap round to some
    // valid month.
    struct Case {
        CalendarDay today;
        uint16_t startDay;
        const char* value;
    } cases[] = {
        {{12, 20, 2026}, 1, "2027/01"},
        {{12, 20, 2026}, 1, "9999/12"},
        {{1, 5, 2027}, 20, "2027/01"},   /* today's month, but the period starts on the 20th */
        {{12, 20, 2026}, 1, "-24324"},
        {{12, 20, 2026}, 1, "-99999999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ChosenPeriod chosen{};
        // Only the refusal is checked, not what chosen holds afterwards; EXPECT lets the remaining
        // rows run after a failure.
        EXPECT_FALSE(place(c.value, c.today, c.startDay, &chosen));
    }
}

}  // namespace
