/* --check end to end in process: the list of a log's misfits with their
 * numbers and reasons, its last line, the exit status, the forms of output
 * and the switches it does not go with; and the report's note on the lines
 * it counts that --check lists. */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "capture_memory.h"
#include "capture_platform.h"
#include "fast/processor_check.h"
#include "period_log/year_walk/year_walk.h"
#include "test_support.h"
#include "totals/line_check.h"

namespace {

const CalendarDay TODAY{12, 14, 2026};
const std::string TITLE = "    \x1b[7;37m ロ グ の 点 検 （形式と日付の順） \x1b[0m\n";
const std::string GOOD = log_line("12/11", "00:25:25", "90", "NIJI chat");
/* The reasons of --check, as it writes them, for each line fault. */
#define TEXT_REASONS_UTF8 \
    {"", "空の行です", "月・日の位置に数字がありません", "月か日が3桁以上の数字です（日付なしの扱い）", "", \
     "接続時間が時・分・秒の位置に合っていません", \
     "料金の位置に数字がありません", "ネット名がありません", "78バイトより長い行です（残りは読みません）", \
     "前後の行と日付の順が合いません（日付なしの扱い）", "今日より後の日付です（今の期間に数えます）"}

InProcessRun run_with_log(const std::string& log, std::vector<std::string> arguments, OutputSetting form = {})
{
    arguments.push_back(write_temporary_file("ZAV.LOG", log));
    return run_in_process(arguments, {TODAY}, {}, "", form);
}

std::string row(const char* number, const std::string& reason)
{
    return std::string("  \x1b[35m") + number + "\x1b[0m 行目　\x1b[31m" + reason + "\x1b[0m\n";
}

std::string count(const char* name, const char* value)
{
    return std::string(name) + " \x1b[35m" + value + "\x1b[0m";
}

std::string total(const char* found, const char* lines)
{
    return std::string("  合わない行 \x1b[35m") + found + "\x1b[0m（全 \x1b[35m" + lines + "\x1b[0m 行）：";
}

std::string without_renditions(const std::string& text)
{
    return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

TEST(CheckTest, ListsEachMisfitWithItsNumberAndReason)
{
    std::string log = GOOD + GOOD.substr(1) + "\r\n" + log_line("04/31", "00:01:00", "10", "NET") +
                      "26/12/11\t08:09:08\t00:25:25\t90 yen\tNIJI chat\n" + GOOD.substr(0, 37) + "\n" +
                      log_line("12/12", "00:01:00", "   ", "NET") + " 26/12/11\n" +
                      GOOD.substr(0, GOOD.size() - 1) + std::string(40, 'x') + "\n" + GOOD + "\n\n";
    /* The counts go on in a line of their own where 78 columns end. */
    std::string expected =
        TITLE + row("         2", "接続時間が時・分・秒の位置に合っていません") +
        row("         3", "空の行です") + row("         4", "存在しない日付です（4月31日）") +
        row("         5", "接続時間が時・分・秒の位置に合っていません") + row("         6", "ネット名がありません") +
        row("         7", "料金の位置に数字がありません") + row("         8", "月・日の位置に数字がありません") +
        row("         9", "78バイトより長い行です（残りは読みません）") + row("        11", "空の行です") +
        row("        12", "空の行です") + total("10", "12") + count("空の行", "3") + "・" +
        count("日付なし", "1") + "・" + count("ない日付", "1") + "・" + count("接続時間", "2") + "\n    " +
        count("料金なし", "1") + "・" + count("ネット名なし", "1") + "・" + count("長い行", "1") + "\n";
    InProcessRun run = run_with_log(log, {"--check"});
    EXPECT_EQ(run.output, cp932(expected));
    EXPECT_EQ(run.status, 1);

    /* Every other switch of the report changes nothing. */
    EXPECT_EQ(run_with_log(log, {"/a", "/l", "/w", "/nNET", "/y100", "/o", "--check"}).output, cp932(expected));
}

/* A line that the year rule takes as out of order between its dated
 * neighbours: listed where it stands, before the undated lines after it;
 * a line that does not fit the layout keeps its own reason. */
TEST(CheckTest, ListsTheLinesTheYearRuleTakesAsOutOfOrder)
{
    const std::string order = "前後の行と日付の順が合いません（日付なしの扱い）";
    std::string log = log_line("12/01", "00:01:00", "10", "N") + log_line("12/02", "00:01:00", "10", "N") +
                      log_line("03/15", "00:01:00", "10", "N") + "\n" + log_line("12/00", "00:01:00", "10", "N") +
                      log_line("12/03", "00:01:00", "10", "N") + log_line("12/04", "00:01:00", "10", "N") +
                      log_line("07/04", "00:01:00", "   ", "N") + log_line("12/05", "00:01:00", "10", "N") +
                      log_line("12/06", "00:01:00", "10", "N");
    std::string expected = TITLE + row("         3", order) + row("         4", "空の行です") +
                           row("         5", "存在しない日付です（12月0日）") + row("         8", "料金の位置に数字がありません") +
                           total("4", "10") + count("空の行", "1") + "・" + count("ない日付", "1") + "・" +
                           count("料金なし", "1") + "・" + count("順序違い", "1") + "\n";
    InProcessRun run = run_with_log(log, {"--check"});
    EXPECT_EQ(run.output, cp932(expected));
    EXPECT_EQ(run.status, 1);

    /* The first and the last dated line keep their dates; lines in order
     * across a year's end are in order. */
    std::string years = log_line("05/01", "00:01:00", "10", "N") + log_line("11/30", "00:01:00", "10", "N") +
                        log_line("12/31", "00:01:00", "10", "N") + log_line("01/01", "00:01:00", "10", "N") +
                        log_line("02/29", "00:01:00", "10", "N") + log_line("08/08", "00:01:00", "10", "N");
    InProcessRun clean = run_with_log(years, {"--check"});
    EXPECT_EQ(clean.output, cp932(TITLE + "  \x1b[32m合わない行はありません\x1b[0m（全 \x1b[35m6\x1b[0m 行）\n"));
    EXPECT_EQ(clean.status, 0);
}

/* A Month or Day of more than two digits is no date: its value, wrapped
 * to 16 bits (65541 to 5), names no day for the year rule, and --check
 * says why, whatever else in the shifted columns does not fit. */
TEST(CheckTest, ListsDateFieldsOfMoreThanTwoDigits)
{
    const std::string reason = "月か日が3桁以上の数字です（日付なしの扱い）";
    std::string log = GOOD + "26/12/65541 21:00:00     00:01:00      7 yen N\n" + "26/12/005" + GOOD.substr(8) +
                      "26/1211" + GOOD.substr(7) + log_line("12/13", "00:01:00", "10", "N");
    std::string expected = TITLE + row("         2", reason) + row("         3", reason) + row("         4", reason) +
                           total("3", "5") + count("桁の多い日付", "3") + "\n";
    InProcessRun run = run_with_log(log, {"--check"});
    EXPECT_EQ(run.output, cp932(expected));
    EXPECT_EQ(run.status, 1);
}

TEST(CheckTest, CleanLogAndEmptyLogEndWithStatus0)
{
    std::string clean = GOOD + log_line("12/09", "10:00:00", "1", "N") + GOOD.substr(0, GOOD.size() - 1) + " spaces in name\r\n";
    InProcessRun run = run_with_log(clean, {"--check"});
    EXPECT_EQ(run.output, cp932(TITLE + "  \x1b[32m合わない行はありません\x1b[0m（全 \x1b[35m3\x1b[0m 行）\n"));
    EXPECT_EQ(run.status, 0);
    InProcessRun empty = run_with_log("", {"--check"});
    EXPECT_EQ(empty.output, cp932(TITLE + "  \x1b[32m合わない行はありません\x1b[0m（全 \x1b[35m0\x1b[0m 行）\n"));
    EXPECT_EQ(empty.status, 0);
}

TEST(CheckTest, FormsOfOutputAndSwitchesItDoesNotGoWith)
{
    std::string log = GOOD + "\n";
    std::string expected = TITLE + row("         2", "空の行です") + total("1", "2") + count("空の行", "1") + "\n";
    EXPECT_EQ(run_with_log(log, {"--check"}, {"UTF-8", false}).output, expected);
    EXPECT_EQ(run_with_log(log, {"--check"}, {"UTF-8", true}).output, without_renditions(expected));
    EXPECT_EQ(run_with_log(log, {"--check"}, {nullptr, true}).output, cp932(without_renditions(expected)));
    EXPECT_EQ(run_with_log(log, {"--check", "--utf8"}).output, expected);

    for (const char* other : {"--json", "--history", "--days", "--nets", "--period=0"}) {
        InProcessRun run = run_with_log(log, {"--check", other});
        EXPECT_EQ(run.status, 2) << other;
        std::string error = "error:オプションスイッチの指定が不良です。\n";
        EXPECT_EQ(run.output, std::string(other) == "--json" ? error : cp932(error)) << other;
    }

    InProcessRun missing = run_in_process({"--check", "/nonexistent/ZAV.LOG"}, {TODAY});
    EXPECT_EQ(missing.output, cp932("error:ログファイルが存在しません。\n"));
    EXPECT_EQ(missing.status, 1);
}

/* Lines dated after today (the 14th) in the current period: --check lists
 * them last, once the log's end shows their period to be the current one;
 * the report counts them and says how many.  A line after the 14th of an
 * earlier December, and one after today that does not fit, are not such
 * lines. */
TEST(CheckTest, ListsTheLinesDatedAfterToday)
{
    const std::string after = "今日より後の日付です（今の期間に数えます）";
    std::string lastYear = log_line("12/20", "00:01:00", "10", "N") + log_line("06/01", "00:01:00", "10", "N") +
                           log_line("06/02", "00:01:00", "10", "N");
    std::string log = lastYear + log_line("12/01", "00:01:00", "10", "N") + log_line("12/15", "00:01:00", "10", "N") +
                      log_line("12/13", "00:01:00", "10", "N") + log_line("12/31", "00:01:00", "   ", "N") +
                      log_line("12/30", "00:01:00", "10", "N") + "\n";
    std::string expected = TITLE + row("         7", "料金の位置に数字がありません") + row("         9", "空の行です") +
                           row("         5", after) + row("         8", after) + total("4", "9") +
                           count("空の行", "1") + "・" + count("料金なし", "1") + "・" + count("今日より後", "2") + "\n";
    InProcessRun run = run_with_log(log, {"--check"});
    EXPECT_EQ(run.output, cp932(expected));
    EXPECT_EQ(run.status, 1);

    /* The report counts every one of them, the misfit too. */
    std::string report = run_with_log(log, {}).output;
    std::string notes = "\x1b[33m※今日より後の日付の 3 行も含んでいます（一覧は --check）\x1b[0m\n"
                        "\x1b[33m※形式か順序の合わない 2 行も含んでいます（一覧は --check）\x1b[0m\n";
    EXPECT_EQ(report.substr(report.size() - cp932(notes).size()), cp932(notes));
    EXPECT_NE(run_with_log(log, {"--json"}).output.find("\"afterTodayLines\": 3"), std::string::npos);

    /* Where the log ends in another period than the current one, no line
     * is after today. */
    std::string ended = lastYear + log_line("12/31", "00:01:00", "10", "N") + log_line("01/02", "00:01:00", "10", "N");
    InProcessRun endedRun = run_with_log(ended, {"--check"});
    EXPECT_EQ(endedRun.output, cp932(TITLE + "  \x1b[32m合わない行はありません\x1b[0m（全 \x1b[35m5\x1b[0m 行）\n"));
    EXPECT_EQ(run_with_log(ended, {}).output.find(cp932("今日より後")), std::string::npos);
}

/* Memory for the numbers of the lines after today runs out at each of its
 * allocations in turn (the first room for them, then twice as much): each
 * such run ends with the error line and status 1, never with a shorter
 * list; with enough memory the list is whole. */
TEST(CheckTest, RunningOutOfMemoryForTheLinesAfterTodayEndsTheRun)
{
    std::string log;
    for (int i = 0; i < 300; i++)   /* more than the first room holds */
        log += log_line("12/20", "00:01:00", "10", "N");
    std::string path = write_temporary_file("ZAV.LOG", log);
    const std::string error = cp932("error:メモリが不足しています。\n");
    const std::string last = cp932(count("今日より後", "300") + "\n");
    long failed = 0;
    for (long allocations = 0; allocations < 10; allocations++) {
        SCOPED_TRACE(allocations);
        capture_memory_runs_out_after(allocations);
        InProcessRun run = run_in_process({"--check", path}, {TODAY}, {}, "");
        capture_memory_runs_out_after(-1);
        EXPECT_EQ(run.status, 1);
        if (run.output.size() >= last.size() && run.output.compare(run.output.size() - last.size(), last.size(), last) == 0)
            break;
        ASSERT_GE(run.output.size(), error.size());
        EXPECT_EQ(run.output.substr(run.output.size() - error.size()), error);
        failed++;
    }
    EXPECT_GE(failed, 2);
    EXPECT_LT(failed, 10);
}

/* The report's note: after the comment line and the note on earlier
 * periods, only when the lines it counts include lines --check lists. */
TEST(CheckNoteTest, ReportSaysHowManyOfItsLinesCheckLists)
{
    std::string six;
    for (int day = 1; day <= 6; day++)
        six += log_line("12/0" + std::to_string(day), "00:10:00", "20", "NET");
    const std::string note2 = "\x1b[33m※形式か順序の合わない 2 行も含んでいます（一覧は --check）\x1b[0m\n";
    const std::string comment = "★★★★\n";

    std::string plain = run_with_log(six, {}).output;
    EXPECT_EQ(plain.substr(plain.size() - cp932(comment).size()), cp932(comment));
    EXPECT_EQ(plain.find(cp932("※")), std::string::npos);

    /* Two empty lines at the end: eight accesses, and the note says why. */
    std::string trailing = run_with_log(six + "\n\n", {}).output;
    EXPECT_NE(trailing.find(cp932("\x1b[35m8    \x1b[0m回")), std::string::npos);
    EXPECT_EQ(trailing.substr(trailing.size() - cp932(comment + note2).size()), cp932(comment + note2));

    /* A line one column off and one without a net name. */
    std::string off = six + log_line("12/07", "00:25:25", "90", "NIJI").substr(1) + log_line("12/08", "00:01:00", "5", "");
    std::string offReport = run_with_log(off, {}).output;
    EXPECT_EQ(offReport.substr(offReport.size() - cp932(note2).size()), cp932(note2));

    /* Lines before the period are not the report's: no note for them. */
    std::string before = "\n" + GOOD.substr(1) + six;
    EXPECT_EQ(run_with_log(before, {}).output.find(cp932("※")), std::string::npos);

    /* In JSON, the same count, also where history reads every line and
     * the report's lines begin within a batch: a long line among them. */
    std::string longTail = "26/11/03 before the period\n" + six + GOOD.substr(0, GOOD.size() - 1) + std::string(40, 'x') + "\n\n";
    for (std::vector<std::string> switches : {std::vector<std::string>{"--json"}, {"--json", "--history"},
                                              {"--json", "--days", "--nets"}}) {
        std::string json = run_with_log(longTail, switches).output;
        EXPECT_NE(json.find("\"accesses\": 8,"), std::string::npos) << switches.size() << json;
        EXPECT_NE(json.find("\"misfitLines\": 2"), std::string::npos) << switches.size() << json;
    }

    /* A line out of order among the report's lines counts too. */
    std::string outOfOrder = six + log_line("03/15", "00:01:00", "10", "N") + log_line("12/07", "00:01:00", "10", "N");
    std::string note1 = "\x1b[33m※形式か順序の合わない 1 行も含んでいます（一覧は --check）\x1b[0m\n";
    std::string ordered = run_with_log(outOfOrder, {}).output;
    EXPECT_EQ(ordered.substr(ordered.size() - cp932(note1).size()), cp932(note1));

    /* After the note on earlier periods (two March lines: one alone
     * between two Decembers would be out of order). */
    std::string earlier = log_line("12/20", "00:05:00", "30", "NIJI") + "\n" + log_line("03/10", "00:30:00", "60", "NIJI") +
                          log_line("03/11", "00:00:00", "0", "NIJI") + six;
    std::string both = run_with_log(earlier, {"--every-year"}).output;
    std::string notes = "\x1b[33m※前の期間の 4 回・90 円も含んでいます（期間ごとは --history）\x1b[0m\n"
                        "\x1b[33m※形式か順序の合わない 1 行も含んでいます（一覧は --check）\x1b[0m\n";
    EXPECT_EQ(both.substr(both.size() - cp932(notes).size()), cp932(notes));
    /* Counting the current period alone, the empty line of an earlier one
     * is left out with it. */
    std::string current = run_with_log(earlier, {}).output;
    std::string leftOut = comment + "\x1b[33m※前の期間の 4 回・90 円は数えていません（--every-year・--history）\x1b[0m\n";
    EXPECT_EQ(current.substr(current.size() - cp932(leftOut).size()), cp932(leftOut));
}

}  // namespace

namespace {

/* The lines of a log as loading hands them on: carriage returns dropped, the
 * first 78 bytes kept, and whether there were more. */
struct ModelLine {
    std::string text;
    bool longer;
};

std::vector<ModelLine> model_lines(const std::string& log)
{
    std::vector<ModelLine> lines;
    std::string text;
    size_t length = 0;
    auto end_line = [&]() {
        lines.push_back(ModelLine{text.substr(0, std::min(text.size(), text.find('\0'))), length > LOG_TEXT_MAX});
        text.clear();
        length = 0;
    };
    for (char c : log) {
        if (c == '\n') {
            end_line();
        } else if (c != '\r') {
            if (text.size() < LOG_TEXT_MAX)
                text += c;
            length++;
        }
    }
    if (length > 0)
        end_line();
    return lines;
}

LineDate date_of(const std::string& text)
{
    return read_line_date(text.data(), text.size());
}

/* What --check lists by the plain rules, line by line over the whole log in
 * memory: line_fault, then for a line that fits, line_out_of_order between
 * its dated neighbours as written. */
std::vector<std::pair<uint64_t, std::string>> model_listing(const std::string& log, uint16_t startDay)
{
    const char* reasons[] = TEXT_REASONS_UTF8;
    std::vector<ModelLine> lines = model_lines(log);
    std::vector<size_t> dated;
    for (size_t i = 0; i < lines.size(); i++)
        if (line_period_month(date_of(lines[i].text), startDay) != 0)
            dated.push_back(i);
    std::vector<std::pair<uint64_t, std::string>> listing;
    size_t nextDated = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        LineText text{lines[i].text.data(), lines[i].text.size()};
        LineFault fault = line_fault(text, lines[i].longer);
        while (nextDated < dated.size() && dated[nextDated] < i)
            nextDated++;
        if (fault == LINE_FITS && nextDated < dated.size() && dated[nextDated] == i && nextDated > 0 &&
            nextDated + 1 < dated.size() &&
            line_out_of_order(date_of(lines[dated[nextDated - 1]].text), date_of(lines[i].text),
                              date_of(lines[dated[nextDated + 1]].text), startDay))
            fault = LINE_OUT_OF_ORDER;
        if (fault == LINE_NO_SUCH_DAY) {
            LineDate date = date_of(lines[i].text);
            listing.emplace_back(i + 1, "存在しない日付です（" + std::to_string(date.month) + "月" +
                                            std::to_string(date.day) + "日）");
        } else if (fault != LINE_FITS) {
            listing.emplace_back(i + 1, reasons[fault]);
        }
    }
    /* Last, the lines after today: of the dated lines that keep their
     * dates, the last run of one period, when it is the current one. */
    std::vector<size_t> keeping;
    for (size_t k = 0; k < dated.size(); k++) {
        if (k == 0 || k + 1 == dated.size() ||
            !line_out_of_order(date_of(lines[dated[k - 1]].text), date_of(lines[dated[k]].text),
                               date_of(lines[dated[k + 1]].text), startDay))
            keeping.push_back(dated[k]);
    }
    AccountingPeriod period{};
    period.todayMonth = static_cast<uint8_t>(TODAY.month);
    period.todayDay = static_cast<uint8_t>(TODAY.day);
    period.startDay = startDay;
    period.startMonth = static_cast<int16_t>(startDay <= TODAY.day ? TODAY.month : TODAY.month - 1);
    auto month_of = [&](size_t line) { return line_period_month(date_of(lines[line].text), startDay); };
    size_t first = keeping.size();
    while (first > 0 && month_of(keeping[first - 1]) == month_of(keeping.back()))
        first--;
    if (!keeping.empty() && month_of(keeping.back()) == period.startMonth) {
        for (size_t k = first; k < keeping.size(); k++) {
            const ModelLine& line = lines[keeping[k]];
            if (line_fault(LineText{line.text.data(), line.text.size()}, line.longer) == LINE_FITS &&
                is_after_today(date_of(line.text), &period))
                listing.emplace_back(keeping[k] + 1, reasons[LINE_AFTER_TODAY]);
        }
    }
    return listing;
}

std::vector<std::pair<uint64_t, std::string>> listed(const std::string& output)
{
    std::vector<std::pair<uint64_t, std::string>> rows;
    std::regex row("^ +([0-9]+) 行目　(.*)$");
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        std::string line = output.substr(at, end - at);
        std::smatch match;
        if (std::regex_match(line, match, row))
            rows.emplace_back(std::stoull(match[1]), match[2]);
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return rows;
}

/* Random logs of every kind of line, in time order with odd lines among
 * them: --check lists what the plain rules find, with the fast loops and
 * without. */
TEST(CheckModelTest, ListsWhatThePlainRulesFind)
{
    std::mt19937 random(2029);
    uint64_t outOfOrder = 0;   /* the model finds some, so the rule is held to it */
    uint64_t afterToday = 0;
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; round++) {
        std::string log;
        int month = 1 + pick(12);
        int lines = round % 10 == 0 ? 3000 : pick(300);
        for (int i = 0; i < lines; i++) {
            int roll = pick(100);
            if (roll < 8)
                month = month % 12 + 1;
            char date[8];
            snprintf(date, sizeof date, "%02d/%02d", roll == 8 ? 1 + pick(12) : roll == 9 ? 13 : month,
                     roll == 10 ? 0 : roll == 11 ? 31 : 1 + pick(28));
            std::string line = log_line(date, "00:01:00", std::to_string(pick(500)), roll == 12 ? "" : "NET", "");
            if (roll == 13)
                line = "";
            if (roll == 14)
                line = line.substr(1);
            if (roll == 15)
                line += std::string(static_cast<size_t>(pick(200)), 'x');
            if (roll == 16)
                line.replace(31, 4, "    ");
            log += line + (pick(5) ? "\n" : "\r\n");
        }
        /* A third of the logs end in this December, some lines of it
         * after today. */
        for (int i = round % 3 == 0 ? pick(12) : 0; i > 0; i--)
            log += log_line("12/" + std::to_string(10 + pick(19)), "00:01:00", "5", "NET");
        uint16_t startDay = static_cast<uint16_t>(1 + pick(28));
        std::vector<std::string> switches{"--check", "/d" + std::to_string(startDay)};
        auto expected = model_listing(log, startDay);
        for (const auto& entry : expected)
            outOfOrder += entry.second == "前後の行と日付の順が合いません（日付なしの扱い）";
        for (const auto& entry : expected)
            afterToday += entry.second == "今日より後の日付です（今の期間に数えます）";
        for (bool plain : {false, true}) {
            avoid_fast_loops(plain);
            InProcessRun run = run_with_log(log, switches, {"UTF-8", true});
            avoid_fast_loops(false);
            ASSERT_EQ(listed(run.output), expected) << "round " << round << (plain ? " plain" : " fast");
            ASSERT_EQ(run.status, expected.empty() ? 0 : 1) << "round " << round;
        }
    }
    EXPECT_GT(outOfOrder, 100u);
    EXPECT_GT(afterToday, 20u);
}

}  // namespace
