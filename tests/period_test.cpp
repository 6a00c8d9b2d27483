/* The accounting period and the bound on a start day. */
#include <gtest/gtest.h>

#include <string>

#include "capture_platform.h"
#include "period_log/calendar/period.h"

namespace {

// Checks how an accounting period is fixed from today's date and an optional start day. A test
// queues dates on the capture platform, read_today fills the period from the first, and
// compute_period reads the date again and settles start month, start day and length. A list of one
// date serves both readings. The other tests look at month lengths, the bound on the start day and
// the year.
struct PeriodCase {
    const char* name;        /* shown by ctest */
    int month, day;          /* today */
    uint16_t startDay;       /* as the switch left it; 0 = not given */
    int startMonth;
    uint16_t fixedStartDay;
    uint16_t dayCount;
};

/* What ctest shows of a row: its name, not its bytes. */
void PrintTo(const PeriodCase& c, std::ostream* out)
{
    *out << c.name;
}

class PeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodTest, FixesStartAndLength)
{
    const PeriodCase& c = GetParam();
    capture_reset();
    capture_set_dates({{c.month, c.day}});
    AccountingPeriod period{};
    read_today(&period);
    // The start day goes in between the two calls, because compute_period works from it and writes
    // the fixed day back: 0 becomes 1, other values stay.
    period.startDay = c.startDay;
    EXPECT_EQ(compute_period(&period), c.dayCount);
    EXPECT_EQ(period.dayCount, c.dayCount);
    EXPECT_EQ(period.startMonth, c.startMonth);
    EXPECT_EQ(period.startDay, c.fixedStartDay);
}

// Both ends of a period count. On 1/5 with start day 20 the start is 20 December, so 12 December
// days and 5 January days make 17. Only a start day later than today moves the start into the
// month before.
const PeriodCase PERIOD_CASES[] = {
    /* name                        today   /d  start month, day  days */
    {"NoStartDay",                 5, 14,  0,  5,  1,           14},
    {"StartDayIsToday",            5, 14,  14, 5,  14,          1},
    {"StartDayAfterToday",         5, 14,  15, 4,  15,          30},
    {"AcrossTheYearsEnd",          1, 5,   20, 12, 20,          17},
    {"FromFebruary",               3, 10,  28, 2,  28,          11},
    {"FirstOfJanuary",             1, 1,   0,  1,  1,           1},
    {"LastOfDecemberFromThe30th",  12, 31, 30, 12, 30,          2},
    {"FirstOfMarchFromThe2nd",     3, 1,   2,  2,  2,           28},
};

INSTANTIATE_TEST_SUITE_P(Calendar, PeriodTest, ::testing::ValuesIn(PERIOD_CASES),
                         [](const ::testing::TestParamInfo<PeriodCase>& row) { return std::string(row.param.name); });

TEST(PeriodTest, MonthLengthsComeFromTheTable)
{
    // January's previous month is December, and February counts 28 days here.
    struct {
        int month;
        uint16_t thisMonth, previous;
    } cases[] = {{1, 31, 31}, {3, 31, 28}, {2, 28, 31}, {5, 31, 30}, {12, 31, 30}};
    for (const auto& c : cases) {
        capture_reset();
        capture_set_dates({{c.month, 1}});
        AccountingPeriod period{};
        read_today(&period);
        EXPECT_EQ(period.daysThisMonth, c.thisMonth) << "month " << c.month;
        EXPECT_EQ(period.daysPrevMonth, c.previous) << "month " << c.month;
    }
}

TEST(PeriodTest, StartDayBoundIsThePreviousMonthsLength)
{
    // The previous month's length decides, not the current one's: on 3/31 a start day of 30 is
    // refused although March has a 30th. 0 passes, as it means no start day.
    struct {
        int month, day;
        uint16_t startDay;
        bool allowed;
    } cases[] = {{3, 10, 28, true},  {3, 10, 29, false}, {3, 31, 30, false}, {12, 31, 31, false},
                 {12, 31, 30, true}, {5, 14, 31, false}, {1, 5, 31, true},   {6, 1, 32, false},
                 {6, 1, 0, true}};
    for (const auto& c : cases) {
        capture_reset();
        capture_set_dates({{c.month, c.day}});
        AccountingPeriod period{};
        read_today(&period);
        EXPECT_EQ(start_day_allowed(&period, c.startDay), c.allowed)
            << c.month << "/" << c.day << " start " << c.startDay;
    }
}

TEST(PeriodTest, ComputeReadsTheDateAfresh)
{
    capture_reset();
    // read_today uses up 4/30 and compute_period gets 5/1, so with no start day the period is one
    // day long.
    capture_set_dates({{4, 30}, {5, 1}});
    AccountingPeriod period{};
    read_today(&period);
    EXPECT_EQ(compute_period(&period), 1);
    EXPECT_EQ(period.startMonth, 5);
    EXPECT_EQ(period.daysThisMonth, 30);   /* from the first reading */
}

/* The year comes with every reading of the date, the turn of a year too. */
TEST(PeriodTest, TodaysYearIsReadWithTheDate)
{
    capture_reset();
    capture_set_dates({{12, 31, 2026}, {1, 1, 2027}});
    AccountingPeriod period{};
    read_today(&period);
    EXPECT_EQ(period.todayYear, 2026);
    compute_period(&period);
    EXPECT_EQ(period.todayYear, 2027);
    EXPECT_EQ(period.startMonth, 1);
}

/* A month's number and back, across year ends and before year 0, where a
 * period that --period names before the log's first line is counted. */
TEST(PeriodTest, MonthNumbersCountMonthsAcrossYears)
{
    struct Case {
        int64_t year;
        int month;
        int64_t number;
    } cases[] = {
        {0, 1, 0}, {0, 12, 11}, {1, 1, 12}, {2026, 12, 24323}, {2027, 1, 24324},
        {-1, 12, -1}, {-1, 1, -12}, {-2, 12, -13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(month_number(c.year, c.month), c.number);
        YearMonth back = number_month(c.number);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
    }
    /* the months between two, and so many months on */
    EXPECT_EQ(month_number(2027, 1) - month_number(2025, 11), 14);
    YearMonth later = number_month(month_number(2025, 11) + 14);
    EXPECT_EQ(later.year, 2027);
    EXPECT_EQ(later.month, 1);
}

}  // namespace
