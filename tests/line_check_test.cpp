/* Whether a line fits the layout: a table of lines, each with the reason it
 * gets, the lines that fit beside them. */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "fast/processor_check.h"
#include "totals/fitting_runs.h"
#include "totals/line_check.h"

namespace {

LineFault fault_of(const std::string& line, bool longer = false)
{
    return line_fault(LineText{line.data(), line.size()}, longer);
}

/* The line with byte column replaced by text. */
std::string with(std::string line, size_t column, const std::string& text)
{
    return line.replace(column, text.size(), text);
}

const std::string GOOD = log_line("12/11", "00:25:25", "90", "NIJI chat", "");

TEST(LineCheckTest, EachMisfitGetsItsReason)
{
    struct {
        const char* what;
        std::string line;
        LineFault fault;
    } cases[] = {
        {"empty", "", LINE_EMPTY},
        {"white space only", "      ", LINE_NO_DATE},
        {"one column to the right", " " + GOOD, LINE_NO_DATE},
        {"a space where the month begins", with(GOOD, 3, " 2"), LINE_NO_DATE},
        {"a space where the day begins", with(GOOD, 6, " 1"), LINE_NO_DATE},
        {"shorter than the day's column", "26/12/", LINE_NO_DATE},
        {"month 13", with(GOOD, 3, "13"), LINE_NO_SUCH_DAY},
        {"month 0", with(GOOD, 3, "00"), LINE_NO_SUCH_DAY},
        {"day 0", with(GOOD, 6, "00"), LINE_NO_SUCH_DAY},
        {"day 0 of a month of 30 days", with(GOOD, 3, "04/00"), LINE_NO_SUCH_DAY},
        {"April 31", with(GOOD, 3, "04/31"), LINE_NO_SUCH_DAY},
        {"February 30", with(GOOD, 3, "02/30"), LINE_NO_SUCH_DAY},
        {"a month that runs into the day", with(GOOD, 3, "1211"), LINE_LONG_DATE_FIELD},
        /* 65541 wraps to 5 in the period's test: no day for the year rule */
        {"a day of five digits", "26/12/65541" + GOOD.substr(8), LINE_LONG_DATE_FIELD},
        {"a day of three digits, noughts first", "26/12/005" + GOOD.substr(8), LINE_LONG_DATE_FIELD},
        /* one column to the left: "0:" is read as hours 0, the 5 of the
         * minutes as 5, the net as IJI */
        {"one column to the left", GOOD.substr(1), LINE_TIME_ASTRAY},
        {"tabs between the fields", "26/12/11\t08:09:08\t00:25:25\t90 yen\tNIJI chat", LINE_TIME_ASTRAY},
        {"hours blank", with(GOOD, 22, "  "), LINE_TIME_ASTRAY},
        {"minutes a digit and a space", with(GOOD, 25, "5 "), LINE_TIME_ASTRAY},
        {"seconds a letter", with(GOOD, 28, "5x"), LINE_TIME_ASTRAY},
        {"a sign without digits", with(GOOD, 28, " -"), LINE_TIME_ASTRAY},
        {"ends before the seconds", GOOD.substr(0, 28), LINE_TIME_ASTRAY},
        {"ends after the seconds", GOOD.substr(0, 30), LINE_NO_FEE},
        {"a fee of letters", with(GOOD, 30, "   abc"), LINE_NO_FEE},
        {"a fee of white space only", with(GOOD, 30, std::string(12, ' ')), LINE_NO_FEE},
        {"ends after the fee", GOOD.substr(0, 37), LINE_NO_NET_NAME},
        {"ends at the name's column", GOOD.substr(0, 42), LINE_NO_NET_NAME},
        {"a space at the name's column", with(GOOD, 41, "  chat"), LINE_NO_NET_NAME},
        {"the first fault in the order of columns", with(GOOD.substr(0, 30), 6, "99"), LINE_NO_SUCH_DAY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fault_of(c.line), c.fault) << c.what;
        EXPECT_FALSE(fits_plainly(LineText{c.line.data(), c.line.size()}, false)) << c.what;   /* nor its quick test */
    }
    EXPECT_EQ(fault_of(GOOD, true), LINE_TOO_LONG);
    EXPECT_EQ(fault_of(with(GOOD, 3, "13"), true), LINE_NO_SUCH_DAY);
}

TEST(LineCheckTest, LinesTheReadersTakeAsMeantFit)
{
    struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"the common line", GOOD},
        {"a name with spaces", GOOD + " and more"},
        {"a name of one byte", log_line("12/11", "00:25:25", "90", "N", "")},
        {"a one-digit month and day, each ended", with(GOOD, 3, "1/ 1 ")},
        {"February 29", with(GOOD, 3, "02/29")},
        {"December 31", with(GOOD, 3, "12/31")},
        {"time fields with a leading space or sign", with(GOOD, 22, " 1: 2:+3")},
        {"other separators between the time's fields", with(GOOD, 22, "01.02.03")},
        {"a fee of one digit at once", with(GOOD, 30, "5     ")},
        {"a fee after tabs", with(GOOD, 30, "\t\t\t90")},
        {"the unit straight after the fee", with(GOOD, 37, "yen ")},
        {"a name after a tab", with(GOOD, 42, "\tNIJI")},
        {"exactly 78 bytes", GOOD + std::string(78 - GOOD.size(), 'x')},
        {"bytes of 128 and more in the name", with(GOOD, 42, "\x82\xb3\x82\xad\x82\xe7")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fault_of(c.line), LINE_FITS) << c.what;
}

/* The quick test vouches only for lines that line_fault finds fitting, and
 * for the common line; lines of every shape, each byte of the columns that
 * matter changed at random. */
TEST(LineCheckTest, QuickTestAgreesWithTheFieldRules)
{
    EXPECT_TRUE(fits_plainly(LineText{GOOD.data(), GOOD.size() - 1}, false));
    EXPECT_FALSE(fits_plainly(LineText{GOOD.data(), GOOD.size() - 1}, true));
    const char bytes[] = {'0', '1', '2', '3', '9', ' ', '\t', '/', ':', '+', '-', 'x', '\x80', '\xff', '\0'};
    std::mt19937 random(29);
    uint64_t vouched = 0;
    for (int round = 0; round < 200000; round++) {
        std::string line = GOOD.substr(0, GOOD.size() - 1) + std::string(random() % 30, 'n');
        line.resize(random() % 8 == 0 ? random() % 80 : line.size());
        for (int changes = random() % 4; changes > 0 && !line.empty(); changes--)
            line[random() % line.size()] = bytes[random() % sizeof bytes];
        LineText text{line.data(), std::min(line.size(), line.find('\0'))};   /* a zero byte ends a text */
        bool longer = random() % 16 == 0;
        if (fits_plainly(text, longer)) {
            vouched++;
            ASSERT_EQ(line_fault(text, longer), LINE_FITS) << line;
        }
        /* its date as the plain rule reads it, the zero bytes in the text */
        LineText whole{line.data(), line.size()};
        if (fits_plainly(whole, false)) {
            LineDate quick = plain_line_date(whole), plain = read_line_date(whole.bytes, whole.length);
            ASSERT_EQ(quick.month, plain.month) << line;
            ASSERT_EQ(quick.day, plain.day) << line;
            ASSERT_EQ(quick.overlong, plain.overlong) << line;
        }
    }
    EXPECT_GT(vouched, 10000u);
}

/* A Month and Day field around the ends of months, some of them no date. */
std::string random_date(std::mt19937& random)
{
    const char* const MONTHS[] = {"00", "01", "02", "04", "07", "08", "09", "11", "12", "13", "19"};
    const char* const DAYS[] = {"00", "01", "09", "28", "29", "30", "31", "32"};
    return std::string(MONTHS[random() % std::size(MONTHS)]) + "/" + DAYS[random() % std::size(DAYS)];
}

/* A line like GOOD, of that date, of any length, with up to three of its
 * bytes changed at random: most fit plainly, some only by line_fault, some
 * not at all. */
std::string random_line(std::mt19937& random, const std::string& date)
{
    const char bytes[] = {'0', '1', '2', '3', '9', ' ', '\t', '/', ':', '+', '-', 'x', '\x80', '\xff'};
    std::string good = log_line(date, "00:25:25", "90", "NIJI chat", "");
    std::string line = good.substr(0, good.size() - 1) + std::string(random() % 30, 'n');
    line.resize(random() % 8 == 0 ? random() % 80 : line.size());
    for (int changes = random() % 4 - 1; changes > 0 && !line.empty(); changes--)
        line[random() % line.size()] = bytes[random() % sizeof bytes];
    return line;
}

/* The misfits of a part of a batch, a run at a time, with and without the
 * fast loop, against line_fits a line at a time; and the fast loop's run
 * of plainly fitting lines, of any period and of one, against the plain
 * loop's.  Each line lies in a buffer of its own, so that a read past its
 * end is one the memory checkers see. */
TEST(LineCheckTest, MisfitsCountedARunAtATimeAsLineByLine)
{
    std::mt19937 random(37);
    auto notes = std::make_unique<LongLines>();
    uint64_t misfitsSeen = 0;
    size_t longestRun = 0, longestPeriodRun = 0;
    for (int round = 0; round < 4000; round++) {
        size_t count = 1 + random() % 40;
        /* half the rounds of one date, whose period the run keeps to */
        std::string roundDate = random_date(random);
        bool oneDate = random() % 2 == 0;
        std::vector<std::unique_ptr<char[]>> buffers;
        std::vector<LineText> texts;
        for (size_t k = 0; k < count; k++) {
            std::string line = random_line(random, oneDate ? roundDate : random_date(random));
            buffers.emplace_back(new char[line.size() + 1]);
            std::copy(line.begin(), line.end(), buffers.back().get());
            texts.push_back(LineText{buffers.back().get(), line.size()});
        }
        notes->count = 0;
        for (size_t k = 0; k < count; k++)
            if (random() % 10 == 0)
                notes->at[notes->count++] = static_cast<uint16_t>(k);
        size_t first = random() % count;
        size_t end = first + random() % (count - first + 1);

        LongLineCursor lineByLine{notes.get(), 0};
        uint64_t expected = 0;
        for (size_t k = first; k < end; k++)
            expected += !line_fits(texts[k], is_long_line(&lineByLine, k));
        misfitsSeen += expected;
        size_t plainRun = plainly_fitting_run_plain(texts.data(), count);
        longestRun = std::max(longestRun, plainRun);
        FittingPeriod period{static_cast<uint16_t>(1 + random() % 31), 0};
        period.periodMonth = line_period_month(read_line_date(texts[0].bytes, texts[0].length), period.startDay);
        if (period.periodMonth == 0)
            period.periodMonth = 1 + static_cast<int>(random() % 12);
        /* none after today, a day of the period's start month or the next */
        if (random() % 3 == 0)
            period.notAfter = TodayLimit{period.periodMonth, 1 + static_cast<int>(random() % 63)};
        size_t periodRun = plainly_fitting_run_plain(texts.data(), count, period);
        longestPeriodRun = std::max(longestPeriodRun, periodRun);
        for (bool avoid : {true, false}) {
            avoid_fast_loops(avoid);
            LongLineCursor cursor{notes.get(), 0};
            ASSERT_EQ(count_misfits(texts.data(), first, end, &cursor), expected) << "round " << round;
            ASSERT_EQ(plainly_fitting_run(texts.data(), count), plainRun) << "round " << round;
            ASSERT_EQ(plainly_fitting_run(texts.data(), count, period), periodRun) << "round " << round;
        }
        avoid_fast_loops(false);
    }
    EXPECT_GT(misfitsSeen, 1000u);
    EXPECT_GT(longestRun, 8u);
    EXPECT_GT(longestPeriodRun, 8u);
}

}  // namespace
