/* The plain rules of the looking-back views: the calendar, the period and
 * year of each line, history's periods, the days, the nets' order and
 * shares, and the bars. */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "walk/line_walk.h"
#include "walked_history.h"
#include "test_support.h"
#include "views/bars.h"
#include "period_log/calendar/calendar.h"
#include "tallies/days.h"
#include "tallies/history.h"
#include "tallies/nets.h"
#include "tallies/report_lines.h"
#include "period_log/calendar/period_span.h"
#include "walk/line_walk.h"

namespace {

LineText text_of(const std::string& line)
{
    return LineText{line.data(), line.size() - (!line.empty() && line.back() == '\n' ? 1 : 0)};
}

/* The period as compute_period leaves it, with today's year. */
AccountingPeriod period_of(int64_t year, int month, int day, uint16_t startDay)
{
    AccountingPeriod period{};
    period.todayYear = year;
    period.todayMonth = static_cast<uint8_t>(month);
    period.todayDay = static_cast<uint8_t>(day);
    period.startDay = startDay;
    period.startMonth = static_cast<int16_t>(day >= startDay ? month : (month == 1 ? 12 : month - 1));
    return period;
}

std::string mmdd(int month, int day)
{
    char text[8];
    snprintf(text, sizeof text, "%02d/%02d", month, day);
    return text;
}

TEST(CalendarTest, LeapYearsWeekdaysAndYearText)
{
    struct {
        int64_t year;
        bool leap;
        const char* text;
    } years[] = {
        {2024, true, "2024"}, {2026, false, "2026"}, {1900, false, "1900"},   {2000, true, "2000"},
        {0, true, "0000"},    {-1, false, "-0001"},  {-4, true, "-0004"},     {-100, false, "-0100"},
        {-400, true, "-0400"}, {12345, false, "12345"},
        {INT64_MIN, true, "-9223372036854775808"},
    };
    for (const auto& y : years) {
        EXPECT_EQ(is_leap_year(y.year), y.leap) << y.year;
        char text[YEAR_TEXT_MAX];
        size_t length = write_year(y.year, text);
        EXPECT_EQ(std::string(text, length), y.text);
    }
    struct {
        CalendarDay date;
        int weekday;
    } days[] = {
        {{12, 20, 2026}, 0}, {{1, 1, 2000}, 6}, {{1, 1, 0}, 6},   {{1, 1, 1970}, 4},
        {{12, 31, -1}, 5},   {{2, 29, 2024}, 4}, {{12, 31, -401}, 5}, {{3, 1, 2100}, 1},
    };
    for (const auto& d : days)
        EXPECT_EQ(weekday(d.date), d.weekday) << d.date.year << "/" << d.date.month << "/" << d.date.day;
    EXPECT_EQ(days_in_month(2024, 2), 29);
    EXPECT_EQ(days_in_month(2100, 2), 28);
    EXPECT_FALSE(is_real_date(2026, 2, 29));
    EXPECT_EQ(compare_dates(next_day({12, 31, 2026}), CalendarDay{1, 1, 2027}), 0);
    EXPECT_EQ(compare_dates(previous_day({1, 1, 0}), CalendarDay{12, 31, -1}), 0);
    EXPECT_EQ(year_step(INT64_MAX, 1), INT64_MAX);
}

TEST(YearRuleTest, PeriodStartsAndEnds)
{
    struct {
        int64_t year;
        int month;
        uint16_t startDay;
        CalendarDay first, last;
    } cases[] = {
        {2026, 11, 1, {11, 1, 2026}, {11, 30, 2026}},
        {2026, 12, 15, {12, 15, 2026}, {1, 14, 2027}},
        {2024, 1, 30, {1, 30, 2024}, {2, 29, 2024}},    /* February has no 30th: its period starts 1 March */
        {2024, 2, 30, {3, 1, 2024}, {3, 29, 2024}},
        {2025, 11, 31, {12, 1, 2025}, {12, 30, 2025}},
        {-1, 12, 31, {12, 31, -1}, {1, 30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + " from " + std::to_string(c.startDay));
        EXPECT_EQ(compare_dates(period_first_day(c.year, c.month, c.startDay), c.first), 0);
        EXPECT_EQ(compare_dates(period_last_day(c.year, c.month, c.startDay), c.last), 0);
    }
}

/* A log of two years, across two year ends, with eight months without a
 * line: every line lands in its own period of its own year. */
TEST(YearRuleTest, EveryLineInItsPeriodAndYear)
{
    struct Period {
        int64_t year;
        int month;
    };
    struct Line {
        int month, day;
        Period fromFirst, fromFifteenth, fromThirtyFirst;
    };
    const Line lines[] = {
        /* real date 2024-12-21 and on */
        {12, 21, {2024, 12}, {2024, 12}, {2024, 11}},
        {12, 31, {2024, 12}, {2024, 12}, {2024, 12}},
        {1, 1, {2025, 1}, {2024, 12}, {2024, 12}},
        {1, 14, {2025, 1}, {2024, 12}, {2024, 12}},
        {1, 15, {2025, 1}, {2025, 1}, {2024, 12}},
        {3, 31, {2025, 3}, {2025, 3}, {2025, 3}},
        /* no line from April to November 2025 */
        {12, 1, {2025, 12}, {2025, 11}, {2025, 11}},
        {12, 15, {2025, 12}, {2025, 12}, {2025, 11}},
        {12, 31, {2025, 12}, {2025, 12}, {2025, 12}},
        {1, 1, {2026, 1}, {2025, 12}, {2025, 12}},
        {6, 30, {2026, 6}, {2026, 6}, {2026, 5}},
        {12, 1, {2026, 12}, {2026, 11}, {2026, 11}},
        {12, 20, {2026, 12}, {2026, 12}, {2026, 11}},
    };
    for (uint16_t startDay : {1, 15, 31}) {
        SCOPED_TRACE("start day " + std::to_string(startDay));
        AccountingPeriod period = period_of(2026, 12, 20, startDay);
        std::vector<std::string> texts;
        for (const Line& line : lines)
            texts.push_back(log_line(mmdd(line.month, line.day), "00:01:00", "100", "NET"));
        /* Each line is the last of a log that ends with it: its period is
         * the last one. */
        std::vector<HistoryPeriod> seen;
        WalkedHistory walked;
        History& history = walked.history;
        for (size_t end = 1; end <= texts.size(); end++) {
            walked_history_start(&walked, &period);
            for (size_t i = 0; i < end; i++)
                walked_history_add_line(&walked, text_of(texts[i]));
            walked_history_finish(&walked);
            seen.push_back(history.periods[history.count - 1]);
            if (end < texts.size())
                history_release(&history);
        }
        for (size_t i = 0; i < seen.size(); i++) {
            const Period& expected = startDay == 1    ? lines[i].fromFirst
                                     : startDay == 15 ? lines[i].fromFifteenth
                                                      : lines[i].fromThirtyFirst;
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(seen[i].month, expected.month);
            EXPECT_EQ(year_of_walk(&history.walk, &period, seen[i].yearsOn), expected.year);
        }
        EXPECT_TRUE(history_has_current(&history));
        history_release(&history);
    }
}

/* One odd line in a two-year log of a line on the 5th and the 20th of each
 * month, January 2025 to 20 December 2026: which lines it moves.  A date
 * that no year has is no date; a dated line out of order between two
 * neighbours in order is taken as undated; the first and the last dated
 * line keep their dates, and so do two odd lines in a row. */
TEST(YearRuleTest, OneOddLineInATwoYearLog)
{
    struct Place {
        int64_t year;
        int month;
        uint64_t accesses;
    };
    struct Case {
        const char* name;
        std::vector<std::string> odd;   /* MM/DD of the odd lines, in a row */
        int after;          /* the index of the line they follow; -1: first */
        Place first;        /* the first period and its accesses */
        uint64_t periods;   /* stored */
        Place holds;        /* a period that the odd lines change */
        uint64_t current;   /* the current period's accesses */
    };
    /* index 2 * (months since January 2025) + 0 for the 5th, + 1 for the 20th */
    const int afterSeptember5 = 2 * 20, afterFebruary20 = 2 * 13 + 1, lastLine = 47;
    const Case cases[] = {
        {"12/99 among September's", {"12/99"}, afterSeptember5, {2025, 1, 2}, 24, {2026, 9, 3}, 2},
        {"04/31 among September's", {"04/31"}, afterSeptember5, {2025, 1, 2}, 24, {2026, 9, 3}, 2},
        {"02/30 after February's", {"02/30"}, afterFebruary20, {2025, 1, 2}, 24, {2026, 2, 3}, 2},
        /* its neighbours are March's first line, then out of order between
         * February's and it, and March's second */
        {"02/29 among March's", {"02/29"}, afterFebruary20 + 1, {2025, 1, 2}, 24, {2026, 2, 4}, 2},
        {"January among September's", {"01/15"}, afterSeptember5, {2025, 1, 2}, 24, {2026, 9, 3}, 2},
        {"02/29 as the first line: a date", {"02/29"}, -1, {2024, 2, 1}, 25, {2025, 1, 2}, 2},
        {"02/30 as the first line: none", {"02/30"}, -1, {2025, 1, 2}, 24, {2025, 1, 2}, 2},
        {"September as the first line", {"09/15"}, -1, {2024, 9, 1}, 25, {2025, 1, 2}, 2},
        /* kept as the last line: every period a year back */
        {"January as the last line", {"01/10"}, lastLine, {2024, 1, 2}, 25, {2026, 1, 1}, 0},
        /* two in a row are each other's neighbours: the lines before them
         * a year back */
        {"two January lines among September's", {"01/15", "01/16"}, afterSeptember5, {2024, 1, 2}, 26,
         {2026, 1, 2}, 2},
    };
    AccountingPeriod period = period_of(2026, 12, 20, 1);
    std::vector<std::string> base;
    for (int year = 0; year < 2; year++)
        for (int month = 1; month <= 12; month++)
            for (int day : {5, 20})
                base.push_back(log_line(mmdd(month, day), "00:01:00", "10", "NET"));
    ASSERT_EQ(base.size(), static_cast<size_t>(lastLine + 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log = base;
        std::vector<std::string> odd;
        for (const std::string& date : c.odd)
            odd.push_back(log_line(date, "00:01:00", "10", "NET"));
        log.insert(log.begin() + (c.after + 1), odd.begin(), odd.end());
        WalkedHistory walked;
        walked_history_start(&walked, &period);
        History& history = walked.history;
        for (const std::string& line : log)
            walked_history_add_line(&walked, text_of(line));
        walked_history_finish(&walked);
        ASSERT_EQ(history.count, c.periods);
        auto year_of = [&](const HistoryPeriod& p) { return year_of_walk(&history.walk, &period, p.yearsOn); };
        EXPECT_EQ(year_of(history.periods[0]), c.first.year);
        EXPECT_EQ(history.periods[0].month, c.first.month);
        EXPECT_EQ(history.periods[0].figures.accesses, c.first.accesses);
        uint64_t holds = 0;
        for (uint64_t i = 0; i < history.count; i++) {
            if (year_of(history.periods[i]) == c.holds.year && history.periods[i].month == c.holds.month)
                holds += history.periods[i].figures.accesses;
        }
        EXPECT_EQ(holds, c.holds.accesses);
        EXPECT_EQ(history_current_period(&history).figures.accesses, c.current);
        history_release(&history);
    }
}

TEST(YearRuleTest, UndatedLinesAndTheGapsBetweenPeriods)
{
    AccountingPeriod period = period_of(2026, 12, 20, 1);
    WalkedHistory walked;
    walked_history_start(&walked, &period);
    History& history = walked.history;
    const std::string lines[] = {
        "no date at all\n",                                  /* before the first dated line: no period */
        log_line("01/05", "00:01:00", "10", "A"),            /* 2026/01 */
        log_line("13/05", "00:01:00", "20", "A"),            /* undated: January's */
        log_line("03/00", "00:01:00", "40", "A"),            /* undated: January's */
        log_line("03/05", "00:01:00", "80", "A"),            /* 2026/03: one empty period before */
        log_line("07/05", "00:01:00", "160", "A"),           /* 2026/07: three */
        log_line("12/05", "00:01:00", "320", "A"),           /* 2026/12: four */
    };
    for (const std::string& line : lines)
        walked_history_add_line(&walked, text_of(line));
    walked_history_finish(&walked);
    ASSERT_EQ(history.count, 4u);
    EXPECT_EQ(history.periods[0].figures.accesses, 3u);
    EXPECT_EQ(history.periods[0].figures.fee, 70);
    const uint64_t gaps[] = {1, 3, 4};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(empty_periods_between(&history.periods[i], &history.periods[i + 1]), gaps[i]);
    history_release(&history);
}

/* The two-year log of an access every other day from 21 December 2024: on
 * 20 December 2026 the report counts 365 lines, of which the current period
 * holds 10. */
TEST(YearRuleTest, ReportLinesOfEarlierPeriods)
{
    AccountingPeriod period = period_of(2026, 12, 20, 1);
    ReportLines split = report_lines_start(NetNames{"", ""}, 1);
    LineWalk walk;
    line_walk_start(&walk, 1);
    report_lines_join(&split, &walk);
    std::vector<std::string> texts;
    for (CalendarDay day{12, 21, 2024}; compare_dates(day, CalendarDay{12, 20, 2026}) <= 0;
         day = next_day(next_day(day))) {
        texts.push_back(log_line(mmdd(day.month, day.day), "00:10:00", "120", "NET"));
        line_walk_add_line(&walk, text_of(texts.back()));
    }
    ASSERT_EQ(texts.size(), 365u);
    line_walk_finish(&walk);
    UsageTotals totals{};
    ReportLines everyYear = split;
    report_lines_settle(&split, &period, &totals);
    EXPECT_EQ(totals.earlierAccesses, 355u);
    EXPECT_EQ(totals.earlierFee, 42600);
    EXPECT_EQ(totals.earlierSeconds, 355 * 600);
    EXPECT_EQ(totals.accesses, 10u);
    EXPECT_EQ(totals.totalFee, 10 * 120);
    everyYear.everyYear = true;
    report_lines_settle(&everyYear, &period, &totals);
    EXPECT_EQ(totals.accesses, 365u);
    EXPECT_EQ(totals.totalFee, 365 * 120);
    EXPECT_EQ(totals.earlierAccesses, 355u);

    /* Undated lines alone, before the first dated one, are others too. */
    ReportLines undated = report_lines_start(NetNames{"", ""}, 1);
    line_walk_start(&walk, 1);
    report_lines_join(&undated, &walk);
    std::string blank = "\n", december = log_line("12/03", "00:01:00", "5", "N");
    line_walk_add_line(&walk, text_of(blank));
    line_walk_add_line(&walk, text_of(december));
    line_walk_finish(&walk);
    report_lines_settle(&undated, &period, &totals);
    EXPECT_EQ(totals.earlierAccesses, 1u);
    /* A last line of a later month puts the whole December a year back. */
    std::string january = log_line("01/03", "00:01:00", "7", "N");
    line_walk_add_line(&walk, text_of(january));
    line_walk_finish(&walk);
    report_lines_settle(&undated, &period, &totals);
    EXPECT_EQ(totals.earlierAccesses, 3u);
}

TEST(DaysTest, RowsAndOtherDates)
{
    AccountingPeriod period = period_of(2026, 12, 20, 1);
    const std::string lines[] = {
        log_line("12/05", "00:01:00", "1", "N"),    /* December 2025: an earlier period */
        log_line("06/30", "00:01:00", "2", "N"),
        log_line("07/01", "00:01:00", "0", "N"),    /* with June's line, no line out of order */
        log_line("12/01", "00:01:00", "4", "N"),
        log_line("12/01", "00:01:00", "8", "N"),
        "   12/\n",                                  /* undated */
        log_line("12/32", "00:01:00", "16", "N"),   /* no such day */
        log_line("12/20", "00:01:00", "32", "N"),
        log_line("12/25", "00:01:00", "64", "N"),   /* after today */
    };
    /* The other dates are the current period's lines that are none of its
     * days; with --every-year the earlier periods' lines too. */
    for (bool everyYear : {false, true}) {
        DaysTally tally;
        days_start(&tally, 1);
        tally.everyYear = everyYear;
        LineWalk walk;
        line_walk_start(&walk, 1);
        line_walk_add_kept_tally(&walk, days_tally(&tally));
        for (const std::string& line : lines)
            line_walk_add_line(&walk, text_of(line));
        line_walk_finish(&walk);
        DaysView view;
        days_finish(&tally, &period, &view);
        EXPECT_EQ(view.dayCount, 20);
        EXPECT_EQ(compare_dates(view.first, CalendarDay{12, 1, 2026}), 0);
        EXPECT_EQ(view.days[0].accesses, 2u);
        EXPECT_EQ(view.days[0].fee, 12);
        EXPECT_EQ(view.days[19].fee, 32);
        EXPECT_EQ(view.otherDates.accesses, everyYear ? 6u : 3u);
        EXPECT_EQ(view.otherDates.fee, everyYear ? 1 + 2 + 16 + 64 : 16 + 64);
    }
    DaysTally tally;
    DaysView view;

    /* A period that began in the previous month, across the year's end and
     * a leap day: 28 February to 10 March 2024 has 12 days. */
    AccountingPeriod leap = period_of(2024, 3, 10, 28);
    days_start(&tally, 28);
    LineWalk walk;
    line_walk_start(&walk, 28);
    line_walk_add_kept_tally(&walk, days_tally(&tally));
    std::string leapDay = log_line("02/29", "00:01:00", "3", "N");
    line_walk_add_line(&walk, text_of(leapDay));
    line_walk_finish(&walk);
    days_finish(&tally, &leap, &view);
    EXPECT_EQ(view.dayCount, 12);
    EXPECT_EQ(view.days[1].fee, 3);
    EXPECT_EQ(view.otherDates.accesses, 0u);
}

TEST(NetsTest, OrderSharesAndNames)
{
    const std::string lines[] = {
        log_line("12/01", "00:01:00", "100", "B"), log_line("12/01", "00:01:00", "100", "A"),
        log_line("12/01", "00:01:00", "50", "C"),  log_line("12/01", "00:01:00", "50", "C"),
        log_line("12/01", "00:01:00", "100", ""),  log_line("12/01", "00:01:00", "0", "ZERO"),
        "short\n",
    };
    NetsTally tally;
    ASSERT_TRUE(nets_start(&tally, NetNames{"", ""}));
    LineWalk walk;
    line_walk_start(&walk, 1);
    line_walk_add_kept_tally(&walk, nets_tally(&tally));
    for (const std::string& line : lines)
        line_walk_add_line(&walk, text_of(line));
    line_walk_finish(&walk);
    Figures total;
    uint64_t count = nets_finish(&tally, &total);
    ASSERT_EQ(count, 5u);
    /* C: 100 yen in two accesses; then the 100-yen ones by name (the empty
     * name, of the short line and the line without one, first). */
    const char* names[] = {"", "C", "A", "B", "ZERO"};
    const int shares[] = {250, 250, 250, 250, 0};
    for (uint64_t i = 0; i < count; i++) {
        EXPECT_EQ(std::string(tally.rows.slots[i].name, tally.rows.slots[i].length), names[i]) << i;
        EXPECT_EQ(tally.rows.slots[i].shareTenths, shares[i]) << i;
    }
    EXPECT_EQ(tally.rows.slots[0].figures.accesses, 2u);
    EXPECT_EQ(total.fee, 400);
    EXPECT_EQ(total.accesses, 7u);
    nets_release(&tally);
}

TEST(NetsTest, LargestRemainders)
{
    struct {
        std::vector<int64_t> fees;
        bool shown;
        std::vector<int> tenths;
    } cases[] = {
        {{1, 1, 1}, true, {334, 333, 333}},
        {{2, 1}, true, {667, 333}},
        {{1, 1, 1, 1, 1, 1, 1}, true, {143, 143, 143, 143, 143, 143, 142}},
        {{999, 1}, true, {999, 1}},
        {{9995, 5}, true, {1000, 0}},   /* 99.95 % and 0.05 %: the higher row wins the tie */
        {{0, 0}, false, {}},
        {{INT64_MAX, 1}, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<NetRow> rows(c.fees.size());
        int64_t total = 0;
        for (size_t i = 0; i < rows.size(); i++) {
            rows[i] = NetRow{};
            rows[i].figures.fee = c.fees[i];
            total = __builtin_add_overflow(total, c.fees[i], &total) ? INT64_MAX : total;
        }
        EXPECT_EQ(set_shares(rows.data(), rows.size(), total), c.shown ? SHARES_SET : SHARES_NONE);
        int sum = 0;
        for (size_t i = 0; i < c.tenths.size(); i++) {
            EXPECT_EQ(rows[i].shareTenths, c.tenths[i]) << i;
            sum += rows[i].shareTenths;
        }
        if (c.shown) {
            EXPECT_EQ(sum, SHARE_UNITS);
        }
    }
}

TEST(BarsTest, EveryValueAboveZeroShows)
{
    struct {
        int64_t value, largest;
        unsigned marks;
    } cases[] = {
        {1, 100000, 1},  {0, 100000, 0},   {-5, 100000, 0},      {100000, 100000, 20},
        {50000, 100000, 10}, {50001, 100000, 11}, {INT64_MAX - 1, INT64_MAX, 20}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bar_marks(c.value, c.largest, 20), c.marks) << c.value << " of " << c.largest;
}

}  // namespace
