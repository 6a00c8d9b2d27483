/* Reading the date of a log line and the in-period test. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "period_log/read/log_line.h"

namespace {

// Sets only the start of the period and leaves any other field zero. The casts narrow plain ints,
// so a case's values must fit in 16 bits.
bool in_period(int startMonth, int startDay, int month, int day)
{
    AccountingPeriod period{};
    period.startMonth = static_cast<int16_t>(startMonth);
    period.startDay = static_cast<uint16_t>(startDay);
    return is_in_period(&period, static_cast<uint16_t>(month), static_cast<uint16_t>(day));
}

// The period runs from the start day to the same day of the next month, both included: from 12/20,
// 1/20 is inside and 1/21 outside. Month 13 follows December just as month 1 does.
TEST(InPeriodTest, MonthAndDayBounds)
{
    struct {
        int startMonth, startDay, month, day;
        bool inside;
    } cases[] = {
        {12, 20, 12, 19, false}, {12, 20, 12, 20, true},  {12, 20, 1, 20, true},
        {12, 20, 1, 21, false},  {12, 20, 13, 20, true},  {4, 1, 4, 1, true},
        {4, 1, 4, 30, true},     {4, 1, 5, 1, true},      {4, 1, 5, 2, false},
        {5, 15, 5, 14, false},   {5, 15, 6, 15, true},    {5, 15, 6, 16, false},
        {5, 15, 4, 20, false},   {5, 1, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(in_period(c.startMonth, c.startDay, c.month, c.day), c.inside)
            << "start " << c.startMonth << "/" << c.startDay << " line " << c.month << "/" << c.day;
}

TEST(LineDateTest, DigitRunsAtColumnsThreeAndSix)
{
    // Columns count from 0. In "96/4/25" column 6 holds the last 5, so the day is 5 and not 25; a
    // field that opens on a non-digit gives 0.
    struct {
        std::string line;
        uint16_t month, day;
    } cases[] = {
        {"96/04/25 x", 4, 25},
        {"96/ 4/25", 0, 25},            /* a space at column 3 */
        {"96/04/ 5", 4, 0},
        {"96/4/25", 4, 5},              /* a one-digit month shifts the columns */
        {"96/12", 12, 0},               /* the line ends before the day */
        {"96", 0, 0},
        {"", 0, 0},
        {"96/04/2512345678", 4, 23118},   /* 2512345678 wrapped mod 65536 */
        {"96/ab/cd", 0, 0},
    };
    for (const auto& c : cases) {
        LineDate date = read_line_date(c.line.data(), c.line.size());
        EXPECT_EQ(date.month, c.month) << c.line;
        EXPECT_EQ(date.day, c.day) << c.line;
    }
}

TEST(LineDateTest, ZeroByteEndsTheText)
{
    // The literal is split because "\025" would be read as one octal escape. The length 8 keeps
    // the bytes after the zero, so column 6 does hold "25", yet the day must be 0.
    std::string line("96/04\0" "25", 8);
    LineDate date = read_line_date(line.data(), line.size());
    EXPECT_EQ(date.month, 4);
    EXPECT_EQ(date.day, 0);
    std::string early("9\0" "/04/25", 8);
    EXPECT_EQ(read_line_date(early.data(), early.size()).month, 0);
}

TEST(LineDateTest, RecordTextLeavesOutTheLineFeed)
{
    LogRecord record{};
    strcpy(record.text, "96/04/25 abc\n");
    LineText text = record_text(&record);
    EXPECT_EQ(text.length, 12u);
    // The older line's tail, line feed included, still lies after the new terminator and must not
    // count.
    strcpy(record.text, "abc");
    EXPECT_EQ(record_text(&record).length, 3u);
}

}  // namespace
