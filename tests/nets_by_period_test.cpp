/* --nets-by-period end to end in process: its table against its written
 * text, each period's nets against --nets --period on random logs of
 * years, the CSV and the JSON against the text's figures, and the 78
 * columns at the extremes. */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "capture_memory.h"
#include "capture_platform.h"
#include "period_log/calendar/calendar.h"
#include "report_texts.h"
#include "test_support.h"

namespace {

const std::string BORDER = BOTTOM;

InProcessRun run(const std::string& log, std::vector<std::string> arguments, CalendarDay today)
{
    arguments.push_back(write_temporary_file("ZAV.LOG", log));
    return run_in_process(arguments, {today}, {}, "", {});
}

/* A row of the table whose fee columns are all of the least width. */
std::string table_row(const std::string& marks, const std::string& span, const std::vector<std::string>& fees)
{
    std::string row = sgr("31", marks) + span + " ";
    for (const std::string& fee : fees)
        row += sgr("36", std::string(9 - fee.size(), ' ') + fee);
    return row;
}

/* Two years, today 31 December 2026, so that the current period is
 * whole and its projection its fee: November and December 2025, ten
 * empty periods, November and this December. */
const std::string LOG = log_line("11/28", "00:10:00", "100", "NIJI") +
                        log_line("12/05", "00:20:00", "200", "SAKURA-NET") + log_line("12/31", "00:05:00", "50", "NIJI") +
                        log_line("11/02", "01:00:00", "1200", "SAKURA-NET") + log_line("11/15", "00:30:00", "600", "NIJI") +
                        log_line("11/30", "00:15:00", "300", "SAKURA-NET") +
                        log_line("11/30", "00:01:00", "30", "VERY-LONG-NET-NAME") +
                        log_line("12/01", "00:01:00", "7", "NIJI") + log_line("12/31", "00:01:00", "8", "NIJI");
const CalendarDay LAST_DAY{12, 31, 2026};

/* The nets costliest first, each name cut to its column of eight and
 * marked ~; the rest holds none of them here; the marks, the gap and the
 * total are history's, and with --period the chosen row is marked. */
TEST(NetsByPeriodTest, TheTableAsWritten)
{
    struct Case {
        const char* name;
        std::vector<std::string> switches;
        const char* novemberMarks;
        std::string chosenLegend;
    };
    const Case cases[] = {
        {"the log's periods", {}, "    ", ""},
        {"with last month chosen", {"--period", "-1"}, "  選", "  選：--period で選んだ期間\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> switches = c.switches;
        switches.push_back("--nets-by-period");
        InProcessRun r = run(LOG, switches, LAST_DAY);
        std::string expected =
            BORDER + "    \x1b[7;37m ネ ッ ト ご と の 利 用 （期間ごと） \x1b[0m\n" + SEPARATOR +
            "    期間              SAKURA-~     NIJI VERY-LO~   その他     合計\n" +
            table_row("始  ", "2025/11/01-11/30", {"0", "100", "0", "0", "100"}) + "\n" +
            table_row("    ", "2025/12/01-12/31", {"200", "50", "0", "0", "250"}) + "\n" + "    " +
            sgr("31", "（アクセスのない期間が 10 回続きます）") + "\n" +
            table_row(c.novemberMarks, "2026/11/01-11/30", {"1500", "600", "30", "0", "2130"}) + "\n" +
            table_row("  今", "2026/12/01-12/31", {"0", "15", "0", "0", "15"}) + " 予想" + sgr("32", "15") + "円\n" +
            SEPARATOR + "    合計             " + sgr("36", "     1700") + sgr("36", "      765") +
            sgr("36", "       30") + sgr("36", "        0") + sgr("36", "     2495") + "\n" + BORDER +
            "  始：ログの最初の期間  今：今の期間（予想はレポートと同じ計算）\n" + c.chosenLegend;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, cp932(expected));
    }
}

/* More nets than fit: the costliest four have columns, the other three
 * are the rest, in every row and in the total; the projection that would
 * pass the 78th column stands on a line of its own. */
TEST(NetsByPeriodTest, TheRestHoldsTheNetsThatDoNotFit)
{
    std::string log;
    const char* names[] = {"G", "F", "E", "D", "C", "B", "A"};
    for (int i = 0; i < 7; i++)
        log += log_line("12/0" + std::to_string(i + 1), "00:01:00", std::to_string(10 * (i + 1)), names[i]);
    InProcessRun r = run(log, {"--nets-by-period"}, LAST_DAY);
    std::string text = without_renditions(r.output);
    EXPECT_NE(text.find(cp932("    期間                     A        B        C        D   その他     合計\n")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(cp932("始今2026/12/01-12/31        70       60       50       40       60      280\n"
                              "                     予想280円\n")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(cp932("    合計                    70       60       50       40       60      280\n")),
              std::string::npos);
}

/* A log of three years with gaps, nets of every kind of name (none, a long
 * one, double-byte, one that a space ends), an undated line and a line of
 * a random date now and then. */
std::string random_years_log(std::mt19937& random)
{
    const char* nets[] = {"SAKURA-NET", "NIJI", "", "NIJI x", "A\x82\xa0\x82\xa2", "VERY-LONG-NAME-OF-A-NET-THAT-RUNS-ON",
                          "KITANET", "MINATO-BBS", "AOBA", "HOSHI"};
    std::string log;
    for (CalendarDay day{12, 21, 2023}; compare_dates(day, CalendarDay{12, 20, 2026}) <= 0; day = next_day(day)) {
        if (day.month % 5 == 3 || random() % 3 != 0)
            continue;   /* months without a line, and days */
        char date[8];
        snprintf(date, sizeof date, "%02d/%02d", day.month, day.day);
        log += log_line(date, "00:10:00", std::to_string(random() % 300), nets[random() % 10]);
        if (random() % 40 == 0)
            log += log_line("00/00", "00:01:00", "1", nets[random() % 10]);
        if (random() % 60 == 0) {   /* a clock gone wrong, or a date no year has */
            snprintf(date, sizeof date, "%02d/%02d", static_cast<int>(random() % 12 + 1),
                     static_cast<int>(random() % 31 + 1));
            log += log_line(date, "00:02:00", "3", nets[random() % 10]);
        }
    }
    return log;
}

const CalendarDay TODAY{12, 20, 2026};

/* Each period of the JSON's history, by its start: its nets array. */
std::map<std::string, std::string> nets_by_start(const std::string& json)
{
    std::regex period("\\{\"start\": \"([0-9-]+)\"[^\\[]*\"nets\": \\[([^\\]]*)\\]\\}");
    std::map<std::string, std::string> periods;
    for (std::sregex_iterator at(json.begin(), json.end(), period), end; at != end; ++at)
        periods[(*at)[1]] = (*at)[2];
    return periods;
}

/* Every period's nets are exactly --nets --period's for that period:
 * names, figures, shares and order, with two start days and with /n
 * values that split a name's lines or not. */
TEST(NetsByPeriodTest, EveryPeriodIsItsNetsOfThatPeriod)
{
    std::mt19937 random(31);
    std::string log = random_years_log(random);
    struct Case {
        std::vector<std::string> switches;
    };
    const Case cases[] = {{{"/d1"}}, {{"/d15"}}, {{"/d1", "/nNIJI "}}, {{"/d28", "/nA"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.switches));
        std::vector<std::string> switches = c.switches;
        switches.insert(switches.end(), {"--json", "--nets-by-period"});
        std::map<std::string, std::string> periods = nets_by_start(run(log, switches, TODAY).output);
        ASSERT_GT(periods.size(), 20u);
        for (const auto& [start, nets] : periods) {
            SCOPED_TRACE(start);
            std::vector<std::string> chosen = c.switches;
            chosen.insert(chosen.end(), {"--json", "--nets", "--period", start.substr(0, 7)});
            std::string json = run(log, chosen, TODAY).output;
            std::smatch match;
            ASSERT_TRUE(std::regex_search(json, match, std::regex("\"nets\": \\[([^\\]]*)\\]"))) << json;
            EXPECT_EQ(nets, match[1].str());
        }
    }
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

/* The CSV's fee of each net in each period is the JSON's, every net of the
 * log a column, the costliest over the log first; and the text's columns
 * are the CSV's first ones (their names cut or whole), its rest the sum of
 * the others and its total the period's fee. */
TEST(NetsByPeriodTest, TheCsvAndTheJsonHoldTheTextsFigures)
{
    std::mt19937 random(5);
    std::string log = random_years_log(random);
    std::string csv = run(log, {"--utf8", "--csv", "--nets-by-period"}, TODAY).output;
    std::string json = run(log, {"--json", "--nets-by-period"}, TODAY).output;
    std::string text = without_renditions(run(log, {"--utf8", "--nets-by-period"}, TODAY).output);

    std::vector<std::string> rows = split(csv, '\n');
    ASSERT_GT(rows.size(), 20u);
    std::vector<std::string> names = split(rows[0].substr(0, rows[0].size() - 1), ',');
    ASSERT_EQ(names[0], "start");
    names.erase(names.begin());
    std::map<std::string, std::vector<int64_t>> feesByStart;
    std::map<std::string, int64_t> logFees;
    for (size_t i = 1; i + 1 < rows.size(); i++) {
        std::vector<std::string> fields = split(rows[i].substr(0, rows[i].size() - 1), ',');
        ASSERT_EQ(fields.size(), names.size() + 1) << rows[i];
        for (size_t k = 1; k < fields.size(); k++) {
            feesByStart[fields[0]].push_back(std::stoll(fields[k]));
            logFees[names[k - 1]] += std::stoll(fields[k]);
        }
    }
    for (size_t k = 1; k < names.size(); k++)
        EXPECT_GE(logFees[names[k - 1]], logFees[names[k]]) << names[k];

    /* The JSON's cells, by period and name. */
    std::map<std::string, std::string> periods = nets_by_start(json);
    EXPECT_EQ(periods.size(), feesByStart.size());
    std::regex cell("\\{\"name\": \"([^\"]*)\", \"accesses\": [0-9]+, \"fee\": ([0-9]+)");
    for (const auto& [start, nets] : periods) {
        std::vector<int64_t> expected(names.size(), 0);
        for (std::sregex_iterator at(nets.begin(), nets.end(), cell), end; at != end; ++at) {
            size_t column = 0;
            while (column < names.size() && names[column] != (*at)[1].str())
                column++;
            ASSERT_LT(column, names.size()) << (*at)[1];
            expected[column] = std::stoll((*at)[2]);
        }
        EXPECT_EQ(feesByStart[start], expected) << start;
    }

    /* The text: its heading's names, then each row of a period. */
    std::vector<std::string> lines = split(text, '\n');
    size_t heading = 0;
    while (heading < lines.size() && lines[heading].rfind("    期間", 0) != 0)
        heading++;
    ASSERT_LT(heading, lines.size());
    std::vector<std::string> shown = words(lines[heading]);
    ASSERT_GE(shown.size(), 3u);
    shown.erase(shown.begin());
    shown.resize(shown.size() - 2);   /* the rest and the total */
    for (size_t k = 0; k < shown.size(); k++) {
        std::string whole = names[k].empty() ? "（名前なし）" : names[k];
        bool cut = shown[k].back() == '~' && whole.rfind(shown[k].substr(0, shown[k].size() - 1), 0) == 0;
        EXPECT_TRUE(shown[k] == whole || cut) << shown[k] << " for " << whole;
    }
    std::regex periodRow("^(?:始|  )(?:今|  )(\\d{4})/(\\d\\d)/(\\d\\d)-\\d\\d/\\d\\d +([0-9 ]+?)(?: 予想.*)?$");
    size_t checked = 0;
    for (const std::string& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, periodRow))
            continue;
        std::string start = match[1].str() + "-" + match[2].str() + "-" + match[3].str();
        std::vector<std::string> figures = words(match[4]);
        ASSERT_EQ(figures.size(), shown.size() + 2) << line;
        std::vector<int64_t> fees = feesByStart.count(start) ? feesByStart[start] : std::vector<int64_t>(names.size());
        int64_t rest = 0, total = 0;
        for (size_t k = 0; k < fees.size(); k++) {
            total += fees[k];
            if (k < shown.size())
                EXPECT_EQ(std::stoll(figures[k]), fees[k]) << line;
            else
                rest += fees[k];
        }
        EXPECT_EQ(std::stoll(figures[shown.size()]), rest) << line;
        EXPECT_EQ(std::stoll(figures[shown.size() + 1]), total) << line;
        checked++;
    }
    EXPECT_GE(checked, periods.size());
}

/* A line of net i with a fee of twenty digits, far above the cap: the
 * fee runs into the name's column, so the name is its last digits. */
std::string capped_line(int i)
{
    char fee[24];
    snprintf(fee, sizeof fee, "999999999999%08d", i);
    return "26/12/01 21:00:00     00:01:00" + std::string(fee) + " yen\n";
}

/* Every line at most 78 columns, with many nets, long names of single and
 * double bytes, the chosen net's, and fees at the 64-bit cap; the total
 * row still says the whole fee, the cap where it is reached. */
TEST(NetsByPeriodTest, SeventyEightColumnsAtTheExtremes)
{
    struct Case {
        const char* name;
        int nets;
        std::string (*line_of)(int);   /* the i'th net's line */
        std::string chosen;            /* /n value */
        std::string total;
    };
    const Case cases[] = {
        {"many nets", 60, [](int i) { return log_line("12/01", "00:01:00", std::to_string(i + 1), "N" + std::to_string(i)); },
         "N1", "1830"},
        {"long names", 8,
         [](int i) { return log_line("12/01", "23:59:59", "9999999", std::string(36, static_cast<char>('A' + i))); },
         "AAA", "79999992"},
        {"double-byte names", 8,
         [](int i) {
             std::string name;
             for (int k = 0; k < 18; k++)
                 name += std::string("\x82") + static_cast<char>(0xa0 + i + k);
             return log_line("12/01", "00:01:00", "123", name);
         },
         "\x82\xa0", "984"},
        {"one fee at the cap", 5,
         [](int i) { return i == 0 ? capped_line(0) : log_line("12/01", "00:01:00", "5", "NET" + std::to_string(i)); },
         "NET", "9223372036854775807"},
        {"every fee at the cap", 6, capped_line, "00000001", "9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        for (int i = 0; i < c.nets; i++)
            log += c.line_of(i);
        for (const std::vector<std::string>& switches :
             {std::vector<std::string>{"--nets-by-period"}, {"/n" + c.chosen, "--nets-by-period"}}) {
            std::string out = run(log, switches, TODAY).output;
            for (const std::string& line : split(out, '\n'))
                EXPECT_LE(without_renditions(line).size(), 78u) << line;   /* a column a byte */
            std::string totalRow;
            for (const std::string& line : split(without_renditions(out), '\n')) {
                if (line.rfind(cp932("    合計"), 0) == 0)
                    totalRow = line;
            }
            std::vector<std::string> figures = words(totalRow);
            ASSERT_FALSE(figures.empty());
            EXPECT_EQ(figures.back(), c.total) << totalRow;
        }
    }
}

/* Memory that runs out at any allocation of the run ends it with the
 * error line alone, never a part of the table; with enough, the table. */
TEST(NetsByPeriodTest, MemoryRunsOutAtAnyStep)
{
    std::mt19937 random(8);
    std::string path = write_temporary_file("ZAV.LOG", random_years_log(random));
    for (const char* form : {"", "--json", "--csv"}) {
        SCOPED_TRACE(form);
        std::vector<std::string> arguments{"--nets-by-period", path};
        if (form[0] != '\0')
            arguments.insert(arguments.begin(), form);
        std::string error = std::string(form) == "--json" ? "error:メモリが不足しています。\n"
                                                          : cp932("error:メモリが不足しています。\n");
        long allocations = 0;
        for (;; allocations++) {
            ASSERT_LT(allocations, 1000);
            capture_memory_runs_out_after(allocations);
            InProcessRun r = run_in_process(arguments, {TODAY});
            capture_memory_runs_out_after(-1);
            if (r.status == 0)
                break;
            EXPECT_EQ(r.status, 1) << allocations;
            EXPECT_EQ(r.output, error) << allocations;
        }
        EXPECT_GT(allocations, 5);   /* the tally's own blocks were among them */
    }
}

}  // namespace
