/* --oneline: its fields byte for byte on a small log; on random logs the
 * same figures as --json and the same dates as the report of the same run;
 * colours on a terminal only; --alert; the switches it does not go with. */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "capture_platform.h"
#include "test_support.h"

namespace {

// Runs the program in-process with --oneline and checks the bytes it writes and the status it ends
// with. Each test builds a switch list and hands it with a log to run_on, which writes the log to
// a temporary file and runs with the day fixed to TODAY. The table tests share LOG, so a changed
// line there changes their expected totals. The last test writes out no figures: random_log makes
// the input, and line_of builds the expected line from the --json and --utf8 runs of the same log.
const CalendarDay TODAY{12, 14, 2026};

/* Four accesses in December, 1937 yen, 3:13:34; one in November. */
const std::string LOG = log_line("11/30", "00:20:00", "999", "OLD") + log_line("12/01", "00:10:00", "120", "SAKURA") +
                        log_line("12/03", "01:00:00", "30", "KITA") + log_line("12/09", "00:00:30", "1780", "SAKURA2") +
                        log_line("12/13", "02:03:04", "7", "MINAMI");

/* The program in-process on log, named through ZAVADUV (an absolute path
 * would read as a switch). */
InProcessRun run_on(const std::string& log, std::vector<std::string> switches, OutputSetting form = {},
                    std::vector<std::string> environment = {})
{
    std::string path = write_temporary_file("ZAV.LOG", log);
    // Dropping the seven characters of "ZAV.LOG" leaves the directory, so the bare name pushed
    // below is found there. Another file name needs another length here.
    environment.push_back("ZAVADUV=" + path.substr(0, path.size() - 7));
    switches.push_back("ZAV.LOG");
    return run_in_process(switches, {TODAY}, environment, "", form);
}

// /nSAKURA matches by prefix, so SAKURA and SAKURA2 add up: 120 + 1780 = 1900 yen in 0:10:30. A
// fee equal to the limit is still within it. With /d30 the period is 30 days long and 15 of them
// have passed: 2936 / 15 * 30 = 5872.
TEST(OnelineTest, FieldsInTheirOrder)
{
    /* 1937 / 14 * 31 = 4288.9 */
    const std::string totals = "12/01-12/14 4回 1937円 3:13:34 予想4289円";
    const struct {
        std::vector<std::string> switches;
        std::string line;   /* UTF-8 */
    } cases[] = {
        {{}, totals},
        {{"/y1500"}, totals + " 限度1500円 残り-437円 超過"},
        {{"/y1937"}, totals + " 限度1937円 残り0円 以内"},
        {{"/nSAKURA"}, totals + " 2回 1900円 0:10:30 SAKURA"},
        {{"/y5000", "/nKITA"}, totals + " 限度5000円 残り3063円 以内 1回 30円 1:00:00 KITA"},
        {{"/nNOBODY"}, totals + " 0回 0円 0:00:00 NOBODY"},
        /* The start day moves the period: 11/30 is in it, 12/01 begins the next. */
        {{"/d30"}, "11/30-12/14 5回 2936円 3:33:34 予想5872円"},
        /* A past period is whole: its projection is its total. */
        {{"--period", "-1", "/y500"}, "2026/11/01-2026/11/30 1回 999円 0:20:00 予想999円 限度500円 残り-499円 超過"},
        {{"--period=2026/12"}, "2026/12/01-2026/12/14 4回 1937円 3:13:34 予想4289円"},
        {{"--period", "2025/01"}, "2025/01/01-2025/01/31 0回 0円 0:00:00 予想0円"},
        /* The switches of the screen alone change nothing. */
        {{"/a", "/l", "/w", "/o"}, totals},
    };
    for (const auto& c : cases) {
        std::vector<std::string> switches = c.switches;
        switches.insert(switches.begin(), "--oneline");
        SCOPED_TRACE(c.line);
        InProcessRun run = run_on(LOG, switches);
        // The whole output is compared, so a heading or a second line would fail too. Without a
        // terminal or --utf8 the line is in CP932.
        EXPECT_EQ(run.output, cp932(c.line + "\n"));
        EXPECT_EQ(run.status, 0);
    }
}

TEST(OnelineTest, ColoursOnATerminalOnly)
{
    // Only figures and the limit's verdict are coloured; dates, units and the net's name stay
    // outside the escapes. The period's fee and time have other colours than the net's, and the
    // verdict also blinks.
    const std::string coloured =
        "12/01-12/14 \x1b[35m4\x1b[0m回 \x1b[36m1937\x1b[0m円 \x1b[33m3:13:34\x1b[0m 予想\x1b[32m4289\x1b[0m円"
        " 限度\x1b[34m1500\x1b[0m円 残り\x1b[31m-437\x1b[0m円 \x1b[31;5m超過\x1b[0m"
        " \x1b[35m2\x1b[0m回 \x1b[32m1900\x1b[0m円 \x1b[31m0:10:30\x1b[0m SAKURA\n";
    const std::string plain = "12/01-12/14 4回 1937円 3:13:34 予想4289円 限度1500円 残り-437円 超過 2回 1900円 0:10:30 SAKURA\n";
    OutputSetting terminal;
    terminal.terminalCharset = "UTF-8";
    // Copied after the charset is set, so the two terminals differ in noColor alone.
    OutputSetting noColourTerminal = terminal;
    noColourTerminal.noColor = true;
    const struct {
        const char* what;
        OutputSetting form;
        std::vector<std::string> extra;
        std::string output;   /* as written */
    } cases[] = {
        {"a terminal", terminal, {}, coloured},
        {"a terminal without colours", noColourTerminal, {}, plain},
        {"a file", OutputSetting{}, {}, cp932(plain)},
        {"a file in UTF-8", OutputSetting{}, {"--utf8"}, plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> switches{"--oneline", "/y1500", "/nSAKURA"};
        switches.insert(switches.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(run_on(LOG, switches, c.form).output, c.output);
    }
}

TEST(OnelineTest, AlertAsTheReport)
{
    // The limit is held against the period shown: 1500 yen is exceeded by December's 1937 but not
    // by November's 999. Without a limit there is nothing to exceed, and the status stays 0.
    const struct {
        std::vector<std::string> switches;
        int status;
    } cases[] = {
        {{"/y1500"}, 3},
        {{"/y1937"}, 0},
        {{}, 0},
        {{"--period", "-1", "/y998"}, 3},
        {{"--period", "-1", "/y1500"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> switches = c.switches;
        switches.insert(switches.begin(), {"--oneline", "--alert"});
        InProcessRun oneline = run_on(LOG, switches);
        // Takes --oneline off the front and leaves --alert, so the second run is the ordinary
        // report with the same switches.
        switches.erase(switches.begin());
        InProcessRun report = run_on(LOG, switches);
        EXPECT_EQ(oneline.status, c.status) << switches[1];
        EXPECT_EQ(report.status, c.status) << switches[1];
        // The line is still written when the status is 3.
        EXPECT_NE(oneline.output.find('\n'), std::string::npos);
    }
}

TEST(OnelineTest, GoesWithNoViewObjectOrCheck)
{
    for (const char* other : {"--json", "--csv", "--history", "--days", "--nets", "--nets-by-period", "--check"}) {
        SCOPED_TRACE(other);
        InProcessRun run = run_on(LOG, {"--oneline", other});
        EXPECT_EQ(run.status, 2);
        // The refusal goes to the error output; standard output must not carry it.
        EXPECT_EQ(run.output.find("oneline"), std::string::npos);
        /* Under --json the error is in UTF-8, as every line of the run. */
        std::string why = "zavcalc: 「--oneline」と「" + std::string(other) + "」は一緒に使えません。\n";
        if (std::string(other) != "--json")
            why = cp932(why);
        EXPECT_NE(capture_error_output().find(why), std::string::npos) << capture_error_output();
    }
}

/* A log of random lines from October to today, some of another year's
 * December before them, a few that fit no layout. */
std::string random_log(std::mt19937* random)
{
    // SA and SAKURA are prefixes of other names here, so /nSA gathers three nets and /nSAKURA two.
    static const char* const NETS[] = {"SAKURA", "SAKURA2", "KITA", "MINAMI", "SA"};
    std::string log;
    // Both bounds are included.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(*random); };
    auto line = [&](int month, int day) {
        char date[6];
        char time[9];
        snprintf(date, sizeof date, "%02d/%02d", month, day);
        snprintf(time, sizeof time, "%02d:%02d:%02d", pick(0, 3), pick(0, 59), pick(0, 59));
        log += log_line(date, time, std::to_string(pick(0, 1999)), NETS[pick(0, 4)]);
    };
    // These December lines come before October's, and that step back in the dates is what sets
    // them in an earlier year, as a line has no year of its own.
    for (int i = pick(0, 6); i > 0; i--)
        line(12, pick(1, 28));
    for (int month = 10; month <= 12; month++) {
        // December stops at today, so no line lies in the future.
        int lastDay = month == 12 ? TODAY.day : 30;
        for (int day = 1; day <= lastDay; day++) {
            for (int i = pick(0, 2); i > 0; i--)
                line(month, day);
            if (pick(0, 40) == 0)
                log += "no layout at all\n";
        }
    }
    return log;
}

/* The first groups of pattern in text; empty when it is not there. */
std::smatch search(const std::string& text, const char* pattern)
{
    // The match holds iterators into text, so text must outlive it; a temporary string must not be
    // passed.
    std::smatch match;
    std::regex_search(text, match, std::regex(pattern));
    return match;
}

std::string hms(const std::string& seconds)
{
    // Hours are neither padded nor wrapped at a day: 11614 seconds give 3:13:34.
    int64_t s = std::stoll(seconds);
    char text[32];
    snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600, s / 60 % 60, s % 60);
    return text;
}

/* The one line that the documented fields make of the object's figures
 * and the report's dates (the screen in UTF-8). */
std::string line_of(const std::string& json, const std::string& screen)
{
    std::string line;
    // The box shows years only under --period, so this form is tried first and the one without
    // years after it. A day below 10 is padded with a space, which stoi skips.
    std::smatch dates = search(screen, "(\\d+)年 ?(\\d+)月 ?(\\d+)日～(\\d+)年 ?(\\d+)月 ?(\\d+)日");
    char text[64];
    if (!dates.empty()) {
        snprintf(text, sizeof text, "%s/%02d/%02d-%s/%02d/%02d", dates[1].str().c_str(), std::stoi(dates[2]),
                 std::stoi(dates[3]), dates[4].str().c_str(), std::stoi(dates[5]), std::stoi(dates[6]));
    } else {
        dates = search(screen, "(..)月(..)日～(..)月(..)日");
        // A sentence is returned in place of a line, so the comparison fails with the reason in
        // view.
        if (dates.empty())
            return "no dates in the report";
        snprintf(text, sizeof text, "%02d/%02d-%02d/%02d", std::stoi(dates[1]), std::stoi(dates[2]),
                 std::stoi(dates[3]), std::stoi(dates[4]));
    }
    line = text;
    // projectedFee at the end ties the match to the period's totals, as the net's object has the
    // same three fields before it but ends at seconds.
    std::smatch totals = search(json, "\"accesses\": (\\d+), \"fee\": (-?\\d+), \"seconds\": (\\d+), \"projectedFee\": ([-0-9.e+]+)");
    if (totals.empty())
        return "no totals in the object";
    // Rounded to whole yen: 1937 / 14 * 31 is about 4289.07 and gives 4289.
    snprintf(text, sizeof text, "%.0f", static_cast<double>(std::stof(totals[4])));
    line += " " + totals[1].str() + "回 " + totals[2].str() + "円 " + hms(totals[3]) + " 予想" + text + "円";
    // Absent without /y, and then the line has no limit part. What is left can be negative.
    std::smatch limit = search(json, "\"limit\": \\{\"yen\": (-?\\d+), \"available\": (-?\\d+), \"exceeded\": (true|false)\\}");
    if (!limit.empty())
        line += " 限度" + limit[1].str() + "円 残り" + limit[2].str() + "円 " + (limit[3] == "true" ? "超過" : "以内");
    // The name is the /n value. One with a character outside A-Z and 0-9 would not match, and the
    // net's part would be missing from the expected line.
    std::smatch net = search(json, "\"net\": \\{\"name\": \"([A-Z0-9]*)\", \"accesses\": (\\d+), \"fee\": (-?\\d+), \"seconds\": (\\d+)\\}");
    if (!net.empty())
        line += " " + net[2].str() + "回 " + net[3].str() + "円 " + hms(net[4]) + " " + net[1].str();
    return line + "\n";
}

TEST(OnelineTest, SameFiguresAsTheObjectOnRandomLogs)
{
    // Today is the 14th, so /d15 and /d20 give periods that began in November and cross a month's
    // end.
    const std::vector<std::vector<std::string>> switchSets = {
        {},
        {"/y20000"},
        {"/y5000", "/nSAKURA"},
        {"/d15", "/y500", "/nKI"},
        {"/nSA", "--every-year"},
        {"--period", "-1", "/y30000", "/nMINAMI"},
        {"--period", "0", "/d20"},
    };
    // The seed is fixed, so a failing round can be run again; one generator serves all rounds, so
    // each gets a different log.
    std::mt19937 random(20261214);
    for (int round = 0; round < 12; round++) {
        std::string log = random_log(&random);
        for (const std::vector<std::string>& switches : switchSets) {
            // The index comes from the element's address, so the loop must go by reference.
            SCOPED_TRACE("round " + std::to_string(round) + ", switches " + std::to_string(&switches - &switchSets[0]));
            std::vector<std::string> asked = switches;
            asked.push_back("--oneline");
            std::string oneline = run_on(log, asked).output;
            // run_on takes its switches by value, so the last one here is still the mode and not
            // the log's name.
            asked.back() = "--json";
            std::string json = run_on(log, asked).output;
            // line_of searches for UTF-8 text, so the report is asked for in UTF-8.
            asked.back() = "--utf8";
            std::string screen = run_on(log, asked).output;
            EXPECT_EQ(oneline, cp932(line_of(json, screen)));
        }
    }
}

}  // namespace
