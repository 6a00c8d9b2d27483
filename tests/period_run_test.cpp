/* --period end to end in process: the report of one period, each view of
 * it, its JSON, and the values that end the run as a bad switch. */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "capture_memory.h"
#include "capture_platform.h"
#include "report_texts.h"
#include "test_support.h"
#include "period_log/calendar/calendar.h"

namespace {

/* The box's period line with the years: the "～" in its column of 58 under
 * the heading's ideographic space. */
std::string period_line(const std::string& dates)
{
    return "    \x1b[7;37m" + CREDIT + "\x1b[0m                   " + dates + "\n";
}

std::string head(const std::string& dates)
{
    return box_head(period_line(dates));
}

std::string limit_block(const std::string& limit, const std::string& available)
{
    return SEPARATOR + limit_line(limit, available);
}

/* A log of two years, today 20 December 2026: November 2025 (the log's
 * first period, from its 28th on), December 2025, November 2026 and this
 * December. */
const std::string NOV_2025 = log_line("11/28", "00:10:00", "100", "NIJI");
const std::string DEC_2025 = log_line("12/05", "00:20:00", "200", "SAKURA-NET") + log_line("12/31", "00:05:00", "50", "NIJI");
const std::string NOV_2026 = log_line("11/02", "01:00:00", "1200", "SAKURA-NET") +
                             log_line("11/15", "00:30:00", "600", "NIJI") +
                             log_line("11/30", "00:15:00", "300", "SAKURA-NET");
const std::string DEC_2026 = log_line("12/01", "00:01:00", "7", "NIJI") + log_line("12/20", "00:01:00", "8", "NIJI");
const std::string LOG = NOV_2025 + DEC_2025 + NOV_2026 + DEC_2026;
const CalendarDay TODAY{12, 20, 2026};

InProcessRun run(const std::string& log, std::vector<std::string> arguments, CalendarDay today = TODAY,
                 const std::string& input = "", OutputSetting form = {})
{
    arguments.push_back(write_temporary_file("ZAV.LOG", log));
    return run_in_process(arguments, {today}, {}, input, form);
}

/* Last month in full: its dates with their year, its total as its
 * projection, its averages over its 30 days, the comment of its fee, its
 * limit and net block; the period's lines alone, not December's. */
TEST(PeriodReportTest, LastMonth)
{
    std::string expected = CLEAR + head("2026年11月 1日～2026年11月30日") + access_line("3    ", "2100 ") +
                           total_line("2100 ", "1", "45", "0") + limit_block("2000 ", "-100 ") + SEPARATOR +
                           "\x1b[20C\x1b[31;5;4m警告！：設定限度額を超えています！！\x1b[0m\n" +
                           daily_block("0.1", "70  ") + net_block("SAKURA", "2  ", "1500 ", "1", "15", "0") + BOTTOM +
                           comment("まぁ、普通じゃない？");
    for (const char* value : {"-1", "2026/11"}) {
        SCOPED_TRACE(value);
        InProcessRun report = run(LOG, {"/a", "/y2000", "/nSAKURA", "--period", value});
        EXPECT_EQ(report.output, cp932(expected));
        EXPECT_EQ(report.status, 0);
    }
    EXPECT_EQ(run(LOG, {"/a", "/y2000", "/nSAKURA", "--period=-1"}).output, cp932(expected));
}

/* --period 0 is the report itself but for the years in its box, on a log
 * of the current period alone and on one of two years, where the report
 * counts its current period too; only the report says what it leaves out
 * (the chosen period's report counts that period by choice). */
TEST(PeriodReportTest, TheCurrentOneIsTheReport)
{
    /* the report counts December 2026's two lines and leaves out the six
     * before them, November 2025's among them, before its first */
    const std::string leftOut = "\x1b[33m※前の期間の 6 回・2450 円は数えていません（--every-year・--history）\x1b[0m\n";
    struct Case {
        const char* name;
        std::string log;
        std::string note;
    } cases[] = {
        {"the current period alone", DEC_2026, ""},
        {"two years", LOG, leftOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> switches = {"/a", "/l", "/y10", "/nNIJI"};
        std::string report = run(c.log, switches, TODAY, "\n").output;
        switches.insert(switches.end(), {"--period", "0"});
        std::string chosen = run(c.log, switches, TODAY, "\n").output;
        std::string plainLine = cp932("\x1b[0m                         12月 1日～12月20日\n");
        std::string yearsLine = cp932("\x1b[0m                   2026年12月 1日～2026年12月20日\n");
        ASSERT_NE(report.find(plainLine), std::string::npos);
        report.replace(report.find(plainLine), plainLine.size(), yearsLine);
        if (!c.note.empty()) {
            ASSERT_NE(report.find(cp932(c.note)), std::string::npos);
            report.erase(report.find(cp932(c.note)), cp932(c.note).size());
        }
        EXPECT_EQ(chosen, report);

        /* The JSON object's figures alike, from the count on: all but the
         * period's dates and the report's earlierPeriods. */
        std::vector<std::string> json = {"--json", "/a", "/l", "/y10", "/nNIJI"};
        std::string reportJson = run(c.log, json).output;
        json.insert(json.end(), {"--period", "0"});
        std::string chosenJson = run(c.log, json).output;
        auto figures = [](const std::string& object) {
            size_t from = object.find("\"accesses\"");
            size_t to = object.find(", \"earlierPeriods\"");
            return object.substr(from, (to == std::string::npos ? object.rfind('}') : to) - from);
        };
        EXPECT_EQ(figures(chosenJson), figures(reportJson));
    }
}

/* /l lists the last ten lines of the period, not of the log. */
TEST(PeriodReportTest, LastTenOfThePeriod)
{
    std::string log;
    for (int day = 1; day <= 12; day++) {
        char date[8];
        snprintf(date, sizeof date, "11/%02d", day);
        log += log_line(date, "00:01:00", "10", "N");
    }
    log += DEC_2026;
    std::string lastTen;
    for (int day = 3; day <= 12; day++) {
        char date[8];
        snprintf(date, sizeof date, "11/%02d", day);
        lastTen += log_line(date, "00:01:00", "10", "N");
    }
    InProcessRun report = run(log, {"/l", "--period", "-1"}, TODAY, "\n");
    std::string expected = CLEAR + LAST_TEN_HEADER + lastTen + "\n" + PROMPT + CLEAR +
                           head("2026年11月 1日～2026年11月30日") + access_line("12   ", "120  ") +
                           total_line("120  ", "0", "12", "0") + BOTTOM + comment(BAND_1);
    EXPECT_EQ(report.output, cp932(expected));
}

/* The figures of each period against what it holds: a year back, the
 * log's first period (which the log enters on its 28th), a period with no
 * line and one before the log (zeros), the current one (projected as the
 * report projects it), and December seen from January.  Every fee here
 * is in the lowest comment band. */
TEST(PeriodReportTest, WhichLinesEachPeriodCounts)
{
    struct Case {
        const char* name;
        std::string log;
        CalendarDay today;
        const char* value;
        std::string dates;
        std::string accesses, fee, hours, minutes, seconds;
        std::string projected;
    } cases[] = {
        {"a year back", LOG, TODAY, "-12", "2025年12月 1日～2025年12月31日", "2    ", "250  ", "0", "25", "0", "250  "},
        {"a year back by its key", LOG, TODAY, "2025/12", "2025年12月 1日～2025年12月31日", "2    ", "250  ", "0", "25",
         "0", "250  "},
        {"the log's first period", LOG, TODAY, "-13", "2025年11月 1日～2025年11月30日", "1    ", "100  ", "0", "10", "0",
         "100  "},
        {"no line", LOG, TODAY, "2026/06", "2026年 6月 1日～2026年 6月30日", "0    ", "0    ", "0", "0", "0", "0    "},
        {"before the log", LOG, TODAY, "2020/01", "2020年 1月 1日～2020年 1月31日", "0    ", "0    ", "0", "0", "0",
         "0    "},
        /* 15 / 20 * 31 = 23.25 */
        {"the current one", LOG, TODAY, "0", "2026年12月 1日～2026年12月20日", "2    ", "15   ", "0", "2", "0", "23   "},
        /* two lines each: one alone between two Decembers would be out of
         * order */
        {"two years back, past two later Novembers",
         log_line("11/03", "00:03:00", "30", "N") + DEC_2025 + log_line("11/04", "00:04:00", "40", "N") +
             log_line("11/04", "00:04:00", "40", "N") + DEC_2025 + log_line("11/05", "00:05:00", "50", "N") +
             log_line("11/05", "00:05:00", "50", "N") + DEC_2026,
         TODAY, "2024/11", "2024年11月 1日～2024年11月30日", "1    ", "30   ", "0", "3", "0", "30   "},
        {"December from January", DEC_2025 + NOV_2026 + DEC_2026 + log_line("01/03", "00:02:00", "20", "NIJI"),
         CalendarDay{1, 5, 2027}, "-1", "2026年12月 1日～2026年12月31日", "2    ", "15   ", "0", "2", "0", "15   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessRun report = run(c.log, {"--period", c.value}, c.today);
        std::string expected = CLEAR + head(c.dates) + access_line(c.accesses, c.projected) +
                               total_line(c.fee, c.hours, c.minutes, c.seconds) + BOTTOM + comment(BAND_1);
        EXPECT_EQ(report.output, cp932(expected));
        EXPECT_EQ(report.status, 0);
    }
}

/* A value that names no period, or one after the current period, is a
 * bad switch: its error line alone, status 2, nothing read. */
TEST(PeriodReportTest, BadValues)
{
    struct Case {
        std::vector<std::string> arguments;
        CalendarDay today;
    } cases[] = {
        {{"--period", "2026/13"}, TODAY},
        {{"--period", "-x"}, TODAY},
        {{"--period", "1/2/3"}, TODAY},
        {{"--period", ""}, TODAY},
        {{"--period="}, TODAY},
        {{"--period", "+1"}, TODAY},
        {{"--period", "2027/01"}, TODAY},
        {{"--period", "2027/01", "/d20"}, CalendarDay{1, 5, 2027}},   /* January's period starts on the 20th */
        {{"--period", "-99999"}, TODAY},
        {{"--period"}, TODAY},   /* the log's name is taken as its value */
        {{"--period", "-1", "--every-year"}, TODAY},   /* the old rule has no other period */
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        InProcessRun report = run(LOG, c.arguments, c.today);
        EXPECT_EQ(report.output, cp932(BAD_SWITCH));
        EXPECT_EQ(report.status, 2);
    }
}

const OutputSetting NO_COLOR{nullptr, true};

/* --days lists the chosen period's days, none of them today's; --nets its
 * lines; the titles name the period by its dates. */
TEST(PeriodViewsTest, DaysAndNetsOfLastMonth)
{
    const char* weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};   /* 1 November 2026 was a Sunday */
    std::string rows;
    for (int day = 1; day <= 30; day++) {
        char date[40];
        snprintf(date, sizeof date, "    2026/11/%02d(%s)  ", day, weekdays[(day - 1) % 7]);
        std::string figures = "     0        0   0:00:00 \n";
        if (day == 2)
            figures = "     1     1200   1:00:00 ####################\n";
        if (day == 15)
            figures = "     1      600   0:30:00 ##########\n";
        if (day == 30)
            figures = "     1      300   0:15:00 #####\n";
        rows += date + figures;
    }
    std::string days = BOTTOM + "     日 ご と の 利 用 （2026/11/01-11/30） \n" + SEPARATOR +
                       "    日付              回数     金額  接続時間 グラフ\n" + rows +
                       "    その他の日付         0        0   0:00:00\n" + SEPARATOR +
                       "    合計                 3     2100   1:45:00\n" + BOTTOM +
                       "  グラフ：####################（20 個）で 1200 円\n";
    EXPECT_EQ(run(LOG, {"--days", "--period", "-1"}, TODAY, "", NO_COLOR).output, cp932(days));

    std::string nets = BOTTOM + "     ネ ッ ト ご と の 利 用 （2026/11/01-11/30） \n" + SEPARATOR +
                       "  ネット名                   回数      金額    接続時間   割合 グラフ\n" +
                       "* SAKURA-NET                    2      1500     1:15:00  71.4% ############\n" +
                       "  NIJI                          1       600     0:30:00  28.6% #####\n" + SEPARATOR +
                       "  合計                          3      2100     1:45:00 100.0%\n" + BOTTOM +
                       "  *「SAKURA」で始まるネットの合計： 2 回・1500 円・1:15:00\n" +
                       "  グラフ：############（12 個）で 1500 円\n";
    EXPECT_EQ(run(LOG, {"--nets", "/nSAKURA", "--period", "2026/11"}, TODAY, "", NO_COLOR).output, cp932(nets));
}

/* --history marks the chosen row, also one of no line inside a long run
 * of empty periods, which keeps a row of its own between the rest; the
 * note on what the report counts besides is left out, as the report then
 * counts the chosen period alone. */
TEST(PeriodViewsTest, HistoryMarksTheChosenRow)
{
    std::string marked = without_renditions(run(LOG, {"--history", "--period", "-1"}).output);
    EXPECT_NE(marked.find(cp932("  選2026/11/01-11/30      3     2100   1:45:00     70 ##########\n")), std::string::npos);
    EXPECT_NE(marked.find(cp932("  選：--period で選んだ期間\n")), std::string::npos);
    EXPECT_NE(marked.find(cp932("    （アクセスのない期間が 10 回続きます）\n")), std::string::npos);
    EXPECT_EQ(marked.find(cp932("※")), std::string::npos);

    std::string inGap = without_renditions(run(LOG, {"--history", "--period", "2026/06"}).output);
    std::string split = "    （アクセスのない期間が 5 回続きます）\n"
                        "  選2026/06/01-06/30      0        0   0:00:00      0           \n"
                        "    （アクセスのない期間が 4 回続きます）\n";
    EXPECT_NE(inGap.find(cp932(split)), std::string::npos);

    std::string current = without_renditions(run(LOG, {"--history", "--period", "0"}).output);
    EXPECT_NE(current.find(cp932("  今2026/12/01-12/31")), std::string::npos);
    EXPECT_EQ(current.find(cp932("  選2")), std::string::npos);
}

/* A chosen period before the log's first one, or before the current one
 * of a log without a line, has its row of zeros all the same, and the
 * empty periods from it to the first row after it follow as everywhere;
 * in the JSON object it is the one period marked chosen, in its place. */
TEST(PeriodViewsTest, ChosenRowBeforeTheFirstPeriod)
{
    const std::string ZEROS = "      0        0   0:00:00      0           \n";
    struct {
        const char* name;
        std::string log, value, rows, start, end, nextStart;
    } cases[] = {
        {"two months before", LOG, "2025/09",
         "  選2025/09/01-09/30" + ZEROS + "    2025/10/01-10/31" + ZEROS + "始  2025/11/01-11/30",
         "2025-09-01", "2025-09-30", "2025-11-01"},
        {"long before", LOG, "2024/01",
         "  選2024/01/01-01/31" + ZEROS + "    （アクセスのない期間が 21 回続きます）\n始  2025/11/01-11/30",
         "2024-01-01", "2024-01-31", "2025-11-01"},
        {"a log without a line", "", "-2",
         "  選2026/10/01-10/31" + ZEROS + "    2026/11/01-11/30" + ZEROS + "  今2026/12/01-12/31",
         "2026-10-01", "2026-10-31", "2026-12-01"},
        {"in a gap", LOG, "2026/06", "    （アクセスのない期間が 5 回続きます）\n  選2026/06/01-06/30" + ZEROS,
         "2026-06-01", "2026-06-30", "2026-11-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = without_renditions(run(c.log, {"--history", "--period", c.value}).output);
        EXPECT_NE(text.find(cp932(c.rows)), std::string::npos) << text;
        EXPECT_NE(text.find(cp932("  選：--period で選んだ期間\n")), std::string::npos);

        std::string json = run(c.log, {"--json", "--history", "--period", c.value}).output;
        std::string row = "{\"start\": \"" + c.start + "\", \"end\": \"" + c.end +
                          "\", \"accesses\": 0, \"fee\": 0, \"seconds\": 0, \"current\": false, \"chosen\": true}";
        size_t at = json.find(row);
        ASSERT_NE(at, std::string::npos) << json;
        EXPECT_LT(at, json.find("{\"start\": \"" + c.nextStart + "\""));
        EXPECT_EQ(json.find("\"chosen\": true", at + row.size()), std::string::npos);
        EXPECT_EQ(json.rfind("\"chosen\": true", at), std::string::npos);
    }
}

/* --json: the same figures, the period as without --period: its first
 * and last day and the day counted to in full. */
TEST(PeriodViewsTest, Json)
{
    EXPECT_EQ(run(LOG, {"--json", "/a", "--period", "-1"}).output,
              "{\"format\": 2, \"period\": {\"start\": \"2026-11-01\", \"end\": \"2026-11-30\", "
              "\"to\": \"2026-11-30\", \"days\": 30, \"monthDays\": 30}, "
              "\"accesses\": 3, \"fee\": 2100, \"seconds\": 6300, \"projectedFee\": 2100, "
              "\"dailyAverage\": {\"accesses\": 0.1, \"fee\": 70}}\n");
    EXPECT_EQ(run(LOG, {"--json", "--period", "0"}).output,
              "{\"format\": 2, \"period\": {\"start\": \"2026-12-01\", \"end\": \"2026-12-31\", "
              "\"to\": \"2026-12-20\", \"days\": 20, \"monthDays\": 31}, "
              "\"accesses\": 2, \"fee\": 15, \"seconds\": 120, \"projectedFee\": 23.25}\n");
    std::string withHistory = run(LOG, {"--json", "--history", "--period", "-12"}).output;
    EXPECT_NE(withHistory.find("{\"start\": \"2025-12-01\", \"end\": \"2025-12-31\", \"accesses\": 2, \"fee\": 250, "
                               "\"seconds\": 1500, \"current\": false, \"chosen\": true}"),
              std::string::npos);
    EXPECT_EQ(withHistory.find("\"chosen\": true", withHistory.find("\"chosen\": true") + 1), std::string::npos);
    EXPECT_EQ(withHistory.find("reportAlsoCounts"), std::string::npos);
}

/* Lines that wait for the year rule go where it settles them, with
 * every figure of the chosen period: December 2025's first line follows
 * November's, so it waits and then begins December's period with the
 * undated line after it; an out-of-order line between two December lines
 * waits too and then lies in December's period, on none of its days, and
 * the December line after it waits for the next one. */
TEST(PeriodViewsTest, WaitingLinesGoWhereTheRuleSettlesThem)
{
    const std::string december[] = {log_line("12/05", "00:20:00", "200", "SAKURA-NET", ""), "a note",
                                    log_line("03/10", "00:01:00", "70", "X", ""),
                                    log_line("12/20", "00:02:00", "30", "NIJI", ""),
                                    log_line("12/31", "00:05:00", "50", "NIJI", "")};
    std::string log = NOV_2025;
    std::string lastTen;
    for (const std::string& line : december) {
        log += line + "\n";
        lastTen += std::string(lastTen.empty() ? "" : ", ") + "\"" + line + "\"";
    }
    log += NOV_2026 + DEC_2026;
    for (const char* value : {"2025/12", "-12"}) {
        SCOPED_TRACE(value);
        InProcessRun r = run(log, {"--json", "--days", "--nets", "/l", "--period", value});
        EXPECT_EQ(r.status, 0);
        const std::string parts[] = {
            "\"accesses\": 5, \"fee\": 350, \"seconds\": 1680,",
            "\"lastTen\": [" + lastTen + "]",
            "{\"date\": \"2025-12-05\", \"accesses\": 1, \"fee\": 200, \"seconds\": 1200}",
            "{\"date\": \"2025-12-20\", \"accesses\": 1, \"fee\": 30, \"seconds\": 120}",
            "{\"date\": \"2025-12-31\", \"accesses\": 1, \"fee\": 50, \"seconds\": 300}",
            "\"otherDates\": {\"accesses\": 2, \"fee\": 70, \"seconds\": 60}",
            "{\"name\": \"X\", \"accesses\": 1, \"fee\": 70, \"seconds\": 60",
            "{\"name\": \"NIJI\", \"accesses\": 2, \"fee\": 80, \"seconds\": 420",
        };
        for (const std::string& part : parts)
            EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
    }
}

/* Memory running out at each allocation of a run in turn, the chosen
 * period's tallies among them (each candidate period's nets, and those of
 * a group that waits for the year rule, both ways): each run ends with
 * the error line and status 1; with enough memory the views are shown. */
TEST(PeriodViewsTest, RunningOutAtEachAllocationEndsTheRun)
{
    const std::vector<std::string> arguments = {"--json", "--history", "--days", "--nets", "--period", "2025/12"};
    long allocations = 0;
    InProcessRun r{"", 1};
    for (; allocations < 200 && r.status != 0; allocations++) {
        SCOPED_TRACE(allocations);
        capture_memory_runs_out_after(allocations);
        r = run(LOG, arguments);
        capture_memory_runs_out_after(-1);
        if (r.status != 0) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, "error:メモリが不足しています。\n");   /* --json: in UTF-8 */
        }
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("\"accesses\": 2, \"fee\": 250, \"seconds\": 1500,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("{\"name\": \"SAKURA-NET\", \"accesses\": 1, \"fee\": 200"), std::string::npos)
        << r.output;
    /* the names, history's periods, the two Decembers' nets, the waiting
     * groups' */
    EXPECT_GE(allocations, 5);
}

/* Start days that February lacks, in a leap year and a common one: the
 * period keyed by February starts on the 29th or on 1 March, and a line of
 * 02/29 in a common year is in it but on none of its days. */
TEST(PeriodViewsTest, StartDaysFebruaryLacks)
{
    std::string log = log_line("02/28", "00:01:00", "1", "N") + log_line("02/29", "00:01:00", "10", "N") +
                      log_line("03/01", "00:01:00", "100", "N") + log_line("03/28", "00:01:00", "1000", "N") +
                      log_line("03/31", "00:01:00", "5", "N") + log_line("08/01", "00:01:00", "7", "N");
    struct Case {
        const char* name;
        CalendarDay today;
        const char* startDay;
        std::string title, firstRow, otherDates, total;
    } cases[] = {
        {"/d29 leap", {8, 10, 2024}, "/d29", "（2024/02/29-03/28）", "    2024/02/29(木)       1       10",
         "    その他の日付         0        0", "    合計                 3     1110"},
        {"/d29 common", {8, 10, 2025}, "/d29", "（2025/03/01-03/28）", "    2025/03/01(土)       1      100",
         "    その他の日付         1       10", "    合計                 3     1110"},
        {"/d30 leap", {8, 10, 2024}, "/d30", "（2024/03/01-03/29）", "    2024/03/01(金)       1      100",
         "    その他の日付         0        0", "    合計                 2     1100"},
        {"/d31 common", {8, 10, 2025}, "/d31", "（2025/03/01-03/30）", "    2025/03/01(土)       1      100",
         "    その他の日付         0        0", "    合計                 2     1100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string year = std::to_string(c.today.year);
        std::string days = run(log, {c.startDay, "--days", "--period", year + "/02"}, c.today, "", NO_COLOR).output;
        EXPECT_NE(days.find(cp932(c.title)), std::string::npos);
        EXPECT_NE(days.find(cp932(c.firstRow)), std::string::npos);
        EXPECT_NE(days.find(cp932(c.otherDates)), std::string::npos);
        EXPECT_NE(days.find(cp932(c.total)), std::string::npos);
    }
}

/* On a random log of three years with gaps, an undated line and a line of
 * a random date now and then, and two start days, every period's --period figures are its row of
 * --history, and zeros where history has no row: the chosen lines are
 * exactly those history adds to that period, also where runs of the same
 * month in other years come before and after it. */
TEST(PeriodViewsTest, EveryPeriodIsItsHistoryRow)
{
    std::mt19937 random(27);
    std::string log;
    for (CalendarDay day{12, 21, 2023}; compare_dates(day, CalendarDay{12, 20, 2026}) <= 0; day = next_day(day)) {
        if (day.month % 5 == 3 || random() % 3 != 0)
            continue;   /* months without a line, and days */
        char date[8];
        snprintf(date, sizeof date, "%02d/%02d", day.month, day.day);
        log += log_line(date, "00:10:00", std::to_string(random() % 300), random() % 2 ? "NIJI" : "SAKURA");
        if (random() % 40 == 0)
            log += log_line("00/00", "00:01:00", "1", "X");
        if (random() % 60 == 0) {   /* a clock gone wrong, or a date no year has */
            snprintf(date, sizeof date, "%02d/%02d", static_cast<int>(random() % 12 + 1),
                     static_cast<int>(random() % 31 + 1));
            log += log_line(date, "00:02:00", "3", "ODD");
        }
    }
    std::regex row("\\{\"start\": \"([0-9-]+)\", \"end\": \"[0-9-]+\", \"accesses\": ([0-9]+), \"fee\": ([0-9]+), "
                   "\"seconds\": ([0-9]+)");
    for (const char* startDay : {"/d1", "/d15"}) {
        SCOPED_TRACE(startDay);
        std::string history = run(log, {startDay, "--json", "--history"}).output;
        std::map<std::string, std::string> rows;
        for (std::sregex_iterator at(history.begin(), history.end(), row), end; at != end; ++at)
            rows[(*at)[1]] = (*at)[2].str() + " " + (*at)[3].str() + " " + (*at)[4].str();
        ASSERT_GT(rows.size(), 20u);
        std::regex figures("\\{\"format\": 2, \"period\": \\{\"start\": \"([0-9-]+)\".*\"accesses\": ([0-9]+), \"fee\": ([0-9]+), "
                           "\"seconds\": ([0-9]+)");
        for (int back = 0; back <= 40; back++) {
            SCOPED_TRACE(back);
            std::string chosen = run(log, {startDay, "--json", "--period", "-" + std::to_string(back)}).output;
            std::smatch match;
            ASSERT_TRUE(std::regex_search(chosen, match, figures)) << chosen;
            std::string expected = rows.count(match[1]) ? rows[match[1]] : "0 0 0";
            if (back == 0 && expected == "0 0 0")
                ADD_FAILURE() << "the current period holds lines";
            EXPECT_EQ(match[2].str() + " " + match[3].str() + " " + match[4].str(), expected) << match[1];
        }
    }
}

}  // namespace
