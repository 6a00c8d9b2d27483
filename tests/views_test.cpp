/* The looking-back views end to end in process: each text against its
 * written text, the forms of output, the order of the views, the report's
 * note on earlier periods, and the sums the views must share with the
 * report on random logs. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "capture_memory.h"
#include "capture_platform.h"
#include "cp932.h"
#include "period_log/read/log_load.h"
#include "period_log/calendar/period.h"
#include "report/report.h"
#include "test_support.h"
#include "totals/totals.h"
#include "views/views.h"
#include "walked_history.h"

namespace {

const std::string BORDER = "+----------------------------------------------------------------------------+\n";
const std::string SEPARATOR = " ----------------------------------------------------------------------------\n";

std::string sgr(const char* code, const std::string& text)
{
    return std::string("\x1b[") + code + "m" + text + "\x1b[0m";
}

std::string without_renditions(const std::string& text)
{
    return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

/* The period that counts from 1 December 2026 to today, the 14th. */
AccountingPeriod period_of_14_december_2026()
{
    AccountingPeriod period{};
    period.todayYear = 2026;
    period.todayMonth = 12;
    period.todayDay = 14;
    period.startDay = 1;
    period.startMonth = 12;
    period.dayCount = 14;
    period.daysThisMonth = 31;
    period.daysPrevMonth = 30;
    return period;
}

/* Today 14 December 2026.  The report counts from December 2025 on: five
 * lines, of which three lie in earlier periods. */
const std::string LOG = log_line("12/20", "00:05:00", "30", "NIJI") + log_line("03/10", "00:30:00", "60", "NIJI") +
                        log_line("07/05", "01:00:00", "120", "SAKURA-NET") +
                        log_line("12/01", "00:10:00", "100000", "SAKURA-NET") + log_line("12/14", "00:00:30", "1", "NIJI");
const CalendarDay TODAY{12, 14, 2026};

InProcessRun run_views(const std::string& log, std::vector<std::string> arguments, OutputSetting form = {},
                       const std::string& input = "", CalendarDay today = TODAY)
{
    arguments.push_back(write_temporary_file("ZAV.LOG", log));
    return run_in_process(arguments, {today}, {}, input, form);
}

std::string history_row(const char* marks, const char* span, const char* accesses, const char* fee,
                        const char* time, const char* perDay, const char* bar)
{
    return sgr("31", marks) + span + " " + sgr("35", accesses) + sgr("36", fee) + sgr("33", time) + perDay + " " +
           sgr("32", bar);
}

/* History of LOG; its note with --every-year, where the report counts
 * the earlier lines too. */
std::string history_text(bool everyYear = false)
{
    const char* none = "          ";
    return BORDER + "    \x1b[7;37m 利 用 履 歴 （期間ごと） \x1b[0m\n" + SEPARATOR +
           "    期間               回数     金額  接続時間 日平均 グラフ\n" +
           history_row("始  ", "2025/12/01-12/31", "     1", "       30", "   0:05:00", "      1", "#         ") + "\n" +
           history_row("    ", "2026/01/01-01/31", "     0", "        0", "   0:00:00", "      0", none) + "\n" +
           history_row("    ", "2026/02/01-02/28", "     0", "        0", "   0:00:00", "      0", none) + "\n" +
           history_row("    ", "2026/03/01-03/31", "     1", "       60", "   0:30:00", "      2", "#         ") + "\n" +
           history_row("    ", "2026/04/01-04/30", "     0", "        0", "   0:00:00", "      0", none) + "\n" +
           history_row("    ", "2026/05/01-05/31", "     0", "        0", "   0:00:00", "      0", none) + "\n" +
           history_row("    ", "2026/06/01-06/30", "     0", "        0", "   0:00:00", "      0", none) + "\n" +
           history_row("    ", "2026/07/01-07/31", "     1", "      120", "   1:00:00", "      4", "#         ") + "\n" +
           "    " + sgr("31", "（アクセスのない期間が 4 回続きます）") + "\n" +
           history_row("  今", "2026/12/01-12/31", "     2", "   100001", "   0:10:30", "   7143", "##########") +
           " 予想" + sgr("32", "221431") + "円\n" + SEPARATOR + "    合計             " + sgr("35", "     5") +
           sgr("36", "   100211") + sgr("33", "   1:45:30") + "\n" + BORDER +
           "  始：ログの最初の期間  今：今の期間（予想はレポートと同じ計算）\n" + "  グラフ：" +
           sgr("32", "##########") + "（10 個）で " + sgr("36", "100001") + " 円\n" +
           (everyYear ? "  ※レポートはほかに " + sgr("35", "3") + " 回・" + sgr("36", "210") +
                            " 円を数えています（前の期間の行）\n"
                      : "");
}

/* The days and the nets of the current period: of LOG, its last two lines;
 * with --every-year, the three earlier lines the report keeps too. */
std::string days_text(bool everyYear = false)
{
    const char* weekdays[] = {"火", "水", "木", "金", "土", "日", "月"};
    std::string rows;
    for (int day = 1; day <= 14; day++) {
        char date[32];
        snprintf(date, sizeof date, "2026/12/%02d(%s)  ", day, weekdays[(day - 1) % 7]);
        std::string figures = "     0        0   0:00:00 \n";
        if (day == 1)
            figures = "     1   100000   0:10:00 ####################\n";
        if (day == 14)
            figures = "     1        1   0:00:30 #\n";
        rows += (day == 14 ? "今日" : "    ") + std::string(date) + figures;
    }
    return BORDER + "     日 ご と の 利 用 （2026/12/01-12/14） \n" + SEPARATOR + "    日付              回数     金額  接続時間 グラフ\n" +
           rows +
           (everyYear ? "    その他の日付         3      210   1:35:00\n" + SEPARATOR +
                            "    合計                 5   100211   1:45:30\n"
                      : "    その他の日付         0        0   0:00:00\n" + SEPARATOR +
                            "    合計                 2   100001   0:10:30\n") +
           BORDER + "  グラフ：####################（20 個）で 100000 円\n";
}

std::string nets_text(bool everyYear = false)
{
    if (!everyYear) {
        return BORDER + "     ネ ッ ト ご と の 利 用 （2026/12/01-12/14） \n" + SEPARATOR +
               "  ネット名                   回数      金額    接続時間   割合 グラフ\n" +
               "* SAKURA-NET                    1    100000     0:10:00 100.0% ############\n" +
               "  NIJI                          1         1     0:00:30   0.0% #\n" + SEPARATOR +
               "  合計                          2    100001     0:10:30 100.0%\n" + BORDER +
               "  *「SAKURA」で始まるネットの合計： 1 回・100000 円・0:10:00\n" +
               "  グラフ：############（12 個）で 100000 円\n";
    }
    return BORDER + "     ネ ッ ト ご と の 利 用 （2026/12/01-12/14） \n" + SEPARATOR +
           "  ネット名                   回数      金額    接続時間   割合 グラフ\n" +
           "* SAKURA-NET                    2    100120     1:10:00  99.9% ############\n" +
           "  NIJI                          3        91     0:35:30   0.1% #\n" + SEPARATOR +
           "  合計                          5    100211     1:45:30 100.0%\n" + BORDER +
           "  *「SAKURA」で始まるネットの合計： 2 回・100120 円・1:10:00\n" +
           "  グラフ：############（12 個）で 100120 円\n";
}

TEST(ViewsTextTest, EachViewAgainstItsText)
{
    EXPECT_EQ(run_views(LOG, {"--history"}).output, cp932(history_text()));
    OutputSetting noColor{nullptr, true};
    EXPECT_EQ(run_views(LOG, {"--days"}, noColor).output, cp932(days_text()));
    EXPECT_EQ(run_views(LOG, {"--nets", "/nSAKURA"}, noColor).output, cp932(nets_text()));
    EXPECT_EQ(run_views(LOG, {"--history", "--every-year"}).output, cp932(history_text(true)));
    EXPECT_EQ(run_views(LOG, {"--days", "--every-year"}, noColor).output, cp932(days_text(true)));
    EXPECT_EQ(run_views(LOG, {"--nets", "--every-year", "/nSAKURA"}, noColor).output, cp932(nets_text(true)));
}

/* The days and the nets are titled by their period's dates, from its
 * first day with its year to today, as with --period: also where the
 * period began in the year before or in a leap February. */
TEST(ViewsTextTest, TitlesShowThePeriodsDates)
{
    struct {
        std::vector<std::string> switches;
        CalendarDay today;
        std::string dates;
    } cases[] = {
        {{}, TODAY, "（2026/12/01-12/14）"},
        {{"/d20"}, {1, 5, 2027}, "（2026/12/20-01/05）"},
        {{"/d28"}, {3, 2, 2024}, "（2024/02/28-03/02）"},
        {{"/d20", "--period", "0"}, {1, 5, 2027}, "（2026/12/20-01/05）"},
    };
    OutputSetting noColor{nullptr, true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dates);
        std::vector<std::string> days = c.switches;
        days.push_back("--days");
        std::vector<std::string> nets = c.switches;
        nets.push_back("--nets");
        std::string daysTitle = cp932("     日 ご と の 利 用 " + c.dates + " \n");
        std::string netsTitle = cp932("     ネ ッ ト ご と の 利 用 " + c.dates + " \n");
        EXPECT_NE(run_views(LOG, days, noColor, "", c.today).output.find(daysTitle), std::string::npos);
        EXPECT_NE(run_views(LOG, nets, noColor, "", c.today).output.find(netsTitle), std::string::npos);
    }
}

/* Given together the views follow one another in their own order, with no
 * screen cleared and nothing waited for; on a UTF-8 terminal and without
 * colours they take the report's way out. */
/* A Day of five digits wraps to 5 in 16 bits: --days takes it as undated,
 * among the other dates, and not as the 5th. */
TEST(ViewsTextTest, ADayOfFiveDigitsIsNoDate)
{
    std::string log = log_line("12/01", "00:01:00", "10", "N") + "26/12/65541 21:00:00     00:01:00      7 yen N\n";
    std::string days = without_renditions(run_views(log, {"--days"}).output);
    EXPECT_NE(days.find(cp932("    2026/12/05(土)       0        0   0:00:00 \n")), std::string::npos) << days;
    EXPECT_NE(days.find(cp932("    その他の日付         1")), std::string::npos) << days;
}

TEST(ViewsTextTest, OrderAndFormsOfOutput)
{
    std::string all = history_text() + days_text() + nets_text();
    InProcessRun together = run_views(LOG, {"/w", "/l", "--nets", "/nSAKURA", "--days", "--history"}, {}, "");
    EXPECT_EQ(without_renditions(together.output), cp932(without_renditions(all)));
    EXPECT_EQ(together.output.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(together.status, 0);
    EXPECT_EQ(run_views(LOG, {"--history"}, {"UTF-8", false}).output, history_text());
    EXPECT_EQ(run_views(LOG, {"--history"}, {"UTF-8", true}).output, without_renditions(history_text()));
    EXPECT_EQ(run_views(LOG, {"--history"}, {nullptr, true}).output, cp932(without_renditions(history_text())));
}

/* The current period's row, in text and in JSON: its span ends on its last
 * day, the day before the next period starts, as every other period's
 * does; its fee a day is the report's, over its days so far; JSON gives it
 * the report's own projection. */
TEST(ViewsTextTest, CurrentPeriodEndsOnItsLastDay)
{
    struct Case {
        CalendarDay today;
        const char* startDay;
        const char* span;      /* the text row's */
        const char* end;       /* JSON's */
        const char* perDay;    /* 100 yen over the days so far */
    } cases[] = {
        {{12, 14, 2026}, "/d1", "2026/12/01-12/31", "2026-12-31", "      7"},
        {{12, 31, 2026}, "/d1", "2026/12/01-12/31", "2026-12-31", "      3"},
        {{1, 31, 2026}, "/d31", "2026/01/31-02/28", "2026-02-28", "    100"},
        {{2, 14, 2026}, "/d31", "2026/01/31-02/28", "2026-02-28", "      7"},
        {{2, 14, 2026}, "/d1", "2026/02/01-02/28", "2026-02-28", "      7"},
        {{2, 29, 2028}, "/d15", "2028/02/15-03/14", "2028-03-14", "      7"},
        {{1, 5, 2027}, "/d10", "2026/12/10-01/09", "2027-01-09", "      4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.span) + " " + c.startDay);
        /* One line on the period's first day: the report's figures are the row's. */
        std::string first = std::string(c.span).substr(5, 5);
        std::string log = log_line(first, "00:01:00", "100", "N");
        std::string text = without_renditions(run_views(log, {c.startDay, "--history"}, {}, "", c.today).output);
        EXPECT_NE(text.find(cp932("始今" + std::string(c.span) + "      1      100   0:01:00" + c.perDay + " ")),
                  std::string::npos)
            << text;
        std::string json = run_views(log, {c.startDay, "--history", "--json"}, {}, "", c.today).output;
        std::smatch projection;
        ASSERT_TRUE(std::regex_search(json, projection, std::regex("\"projectedFee\": ([0-9.e+]+)")));
        EXPECT_NE(json.find(std::string("\"end\": \"") + c.end +
                            "\", \"accesses\": 1, \"fee\": 100, \"seconds\": 60, \"current\": true, "
                            "\"projectedFee\": " + projection[1].str() + "}"),
                  std::string::npos)
            << json;
    }
}

/* No fee above zero: no bar has a mark, and no view says what a full bar
 * means. */
TEST(ViewsTextTest, NoScaleWithoutAFee)
{
    std::string log = log_line("12/01", "00:01:00", "0", "NIJI") + log_line("12/14", "00:02:00", "0", "KUMO");
    std::string text = run_views(log, {"--history", "--days", "--nets"}, {nullptr, true}).output;
    EXPECT_EQ(text.find(cp932("グラフ：")), std::string::npos) << text;
    EXPECT_NE(text.find(cp932("  合計                          2         0     0:03:00      -\n") + BORDER),
              std::string::npos);
    std::string withFee = run_views(log + log_line("12/14", "00:02:00", "5", "KUMO"), {"--nets"}, {nullptr, true}).output;
    EXPECT_NE(withFee.find(cp932("  グラフ：############（12 個）で 5 円\n")), std::string::npos);
}

/* The widest line of text written in code page 932, escapes left out: a
 * column a byte. */
size_t widest_line(const std::string& text)
{
    size_t widest = 0;
    std::string plain = without_renditions(text);
    for (size_t at = 0; at < plain.size();) {
        size_t end = plain.find('\n', at);
        if (end == std::string::npos)
            end = plain.size();
        widest = std::max(widest, end - at);
        at = end + 1;
    }
    return widest;
}

/* Rows whose figures pass their columns: the cells after a wide figure move
 * right, a space always between figures, and what passes 78 columns goes
 * on a line of its own; in the report's texts, with figures too wide
 * for their columns. */
TEST(ViewsTextTest, WideFiguresStayWithinTheLine)
{
    /* 1,096 hours and 1,096,000 yen in the current period. */
    std::string log;
    for (int i = 0; i < 11; i++)
        log += log_line("12/01", "99:00:00", "91000", "NIJI");
    log += log_line("12/02", "07:00:00", "95000", "NIJI");
    std::string history = without_renditions(run_views(log, {"--history"}).output);
    EXPECT_NE(history.find(cp932("    合計                 12  1096000 1096:00:00\n")), std::string::npos) << history;
    EXPECT_NE(history.find(cp932("始今2026/12/01-12/31     12  1096000 1096:00:00 78286 ########## 予想2426857円\n")),
              std::string::npos);

    /* A projection of ten million yen and more: on a line of its own. */
    std::string big = without_renditions(
        run_views(log_line("12/01", "00:10:00", "5000000", "NIJI"), {"--history"}).output);
    EXPECT_NE(big.find(cp932("始今2026/12/01-12/31      1  5000000   0:10:00 357143 ##########\n"
                             "                     予想11071429円\n")),
              std::string::npos)
        << big;

    /* The note with 16 digits between its figures: in one line still (its
     * last words go on a line of their own where they must: the notes'
     * own test).  Two June lines: one alone between two Decembers would
     * be out of order. */
    std::string earlier = log_line("12/05", "00:10:00", "999999999999999", "NIJI") + log_line("06/01", "00:10:00", "0", "N") +
                          log_line("06/02", "00:10:00", "0", "N") + log_line("12/01", "00:10:00", "1", "N");
    std::string note =
        without_renditions(run_views(earlier, {"--history", "--every-year"}, {}, "", CalendarDay{12, 14, 2026}).output);
    EXPECT_NE(note.find(cp932("  ※レポートはほかに 3 回・999999999999999 円を数えています（前の期間の行）\n")),
              std::string::npos)
        << note;

    /* The longest /n value: the sum line goes on in a second line. */
    std::string name(NET_NAME_MAX, 'A');
    std::string nets = without_renditions(run_views(log, {"--nets", "/n" + name}).output);
    EXPECT_NE(nets.find(cp932("  *「" + name + "」\n    で始まるネットの合計： 0 回・0 円・0:00:00\n")), std::string::npos)
        << nets;

    for (const std::string& text : {history, big, note, nets})
        EXPECT_LE(widest_line(text), 78u) << text;
}

/* Every view at the 64-bit limits of its figures: no line wider than 78
 * columns, and each figure whole, a space before it. */
TEST(ViewsTextTest, RowsAtTheLimitsWithinTheLine)
{
    const Figures LIMITS{UINT64_MAX, INT64_MAX, INT64_MAX};
    const std::string FIGURES[] = {" 18446744073709551615", " 9223372036854775807", " 2562047788015215:30:07"};
    AccountingPeriod period = period_of_14_december_2026();
    UsageTotals report{};
    report.earlierAccesses = UINT64_MAX;
    report.earlierFee = INT64_MAX;
    report.netAccessCount = UINT64_MAX;
    report.netFee = INT64_MAX;
    report.netSeconds = INT64_MAX;

    WalkedHistory walked;
    walked_history_start(&walked, &period);
    History& history = walked.history;
    std::string line = log_line("12/03", "00:01:00", "1", "N");
    walked_history_add_line(&walked, LineText{line.data(), line.size() - 1});
    ASSERT_EQ(history.count, 1u);
    history.periods[0].figures = LIMITS;

    DaysView days{};
    days.first = CalendarDay{12, 1, 2026};
    days.dayCount = 14;
    days.todayIndex = 13;
    days.days[0] = LIMITS;
    days.otherDates = LIMITS;

    NetRow rows[2]{};
    rows[0].figures = LIMITS;
    memcpy(rows[0].name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26);
    rows[0].length = 26;
    rows[0].chosen = true;
    rows[1].figures = Figures{1, 0, 0};
    RunOptions options{};
    options.showNet = true;
    snprintf(options.netName, sizeof options.netName, "%s", std::string(NET_NAME_MAX, 'A').c_str());

    /* The titles' dates of the longest year there is. */
    const PeriodDates dates{CalendarDay{12, 1, -INT64_MAX}, CalendarDay{12, 31, -INT64_MAX},
                            CalendarDay{12, 14, -INT64_MAX}};

    capture_reset();
    print_history(&history, &report);
    print_days(&days, &dates);
    print_nets(rows, 2, &LIMITS, &options, &report, &dates);
    std::string text = capture_output();
    history_release(&history);
    EXPECT_LE(widest_line(text), 78u) << without_renditions(text);
    for (const std::string& figure : FIGURES)
        EXPECT_NE(without_renditions(text).find(figure), std::string::npos) << figure;
    /* the projection of the largest fee, and the fee a day */
    EXPECT_NE(without_renditions(text).find(cp932("予想20423179996311322624円")), std::string::npos);
    EXPECT_NE(without_renditions(text).find(" 658812288346769664 "), std::string::npos);
}

/* Names in the nets view: cut at a character boundary and marked, an empty
 * one labelled, a control byte shown as "?". */
TEST(ViewsTextTest, NetNames)
{
    std::string kanji = "ああああああああああああ";   /* 12 characters, 24 columns: fits */
    std::string log = log_line("12/01", "00:01:00", "50", cp932(kanji)) +
                      log_line("12/01", "00:01:00", "40", cp932(kanji + "A")) +
                      log_line("12/01", "00:01:00", "30", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") +
                      log_line("12/01", "00:01:00", "20", "") + log_line("12/01", "00:01:00", "10", "A\x01" "B");
    std::string text = run_views(log, {"--nets"}, {nullptr, true}).output;
    EXPECT_NE(text.find(cp932("  " + kanji + "      1        50")), std::string::npos);
    EXPECT_NE(text.find(cp932("  ああああああああああああ~ ") .substr(0, 2 + 22) + "~       1        40"), std::string::npos);
    EXPECT_NE(text.find("  ABCDEFGHIJKLMNOPQRSTUVW~      1        30"), std::string::npos);
    EXPECT_NE(text.find(cp932("  （名前なし）                  1        20")), std::string::npos);
    EXPECT_NE(text.find("  A?B                           1        10"), std::string::npos);
}

/* Whether text holds a control byte besides the line feeds and the
 * program's own renditions. */
bool holds_control_byte(const std::string& text)
{
    for (char c : without_renditions(text)) {
        unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f)
            return true;
    }
    return false;
}

/* No control byte of a log reaches the output in any view or in the
 * report's last-ten list, whatever byte precedes it: every control byte
 * after every lead byte in a net name, in a file, on a terminal that is
 * converted for, on one of code page 932, with and without colours, and
 * in JSON.  A
 * line feed ends the line and a Ctrl-Z the log (its line comes last), so
 * those two are no name's byte. */
TEST(ViewsTextTest, NoControlByteOfALogReachesTheOutput)
{
    std::string log;
    std::vector<std::string> rows;   /* each name's row as a file gets it */
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        if (!is_cp932_lead_byte(static_cast<unsigned char>(lead)))
            continue;
        for (int control = 0; control <= 0x7f; control++) {
            if (control >= 0x20 && control != 0x7f)
                continue;
            if (control == '\n' || control == '\x1a' || control == '\r')
                continue;   /* the line's end, the file's end, and dropped on reading */
            std::string name = {static_cast<char>(lead), static_cast<char>(control), 'Z'};
            log += log_line("12/03", "00:01:00", "10", name);
            rows.push_back("  " + std::string(1, static_cast<char>(lead)) + "?Z" + std::string(21, ' ') + "      1");
        }
    }
    log += log_line("12/03", "00:01:00", "10", "\x81\x1b[2J") + log_line("12/04", "00:01:00", "10", "\x9f\x7f");
    /* JSON escapes them, DEL too. */
    EXPECT_FALSE(holds_control_byte(run_views(log, {"--json", "/l", "--nets", "--history", "--days"}).output));
    log += log_line("12/04", "00:01:00", "10", "\x9f\x1a");
    OutputSetting forms[] = {{}, {nullptr, true}, {"UTF-8", false}, {"UTF-8", true}, {"CP932", false}};
    for (const OutputSetting& form : forms) {
        SCOPED_TRACE(std::string(form.terminalCharset ? form.terminalCharset : "file") + (form.noColor ? " NO_COLOR" : ""));
        InProcessRun views = run_views(log, {"--history", "--days", "--nets", "/nZ"}, form);
        EXPECT_FALSE(holds_control_byte(views.output));
        InProcessRun report = run_views(log, {"/l"}, form, "\n");
        size_t list = report.output.find("////");
        ASSERT_NE(list, std::string::npos);
        EXPECT_FALSE(holds_control_byte(report.output.substr(list, report.output.find(">>>>") - list)));
        if (form.terminalCharset == nullptr) {
            std::string plain = without_renditions(views.output);
            for (const std::string& row : rows)
                EXPECT_NE(plain.find(row), std::string::npos) << row;
            EXPECT_NE(report.output.find("yen \x81?[2J\n"), std::string::npos);
        }
        if (form.terminalCharset != nullptr && std::string(form.terminalCharset) == "UTF-8") {
            EXPECT_NE(views.output.find("  \xef\xbf\xbd?[2J"), std::string::npos);
        }
    }
}

/* The chosen net's line is the report's net block, and the marked rows are
 * exactly its lines: a value closing with a space counts only lines whose
 * name a space ends, so a line of the same name that runs to the end
 * without one is a row of its own, unmarked. */
TEST(ViewsTextTest, ChosenNetLineIsTheReportsNetBlock)
{
    std::string log = log_line("12/01", "00:01:00", "50", "NIJI", " mail\n") +
                      log_line("12/02", "00:02:00", "40", "NIJI", "\n") + log_line("12/03", "00:03:00", "30", "NIJIX");
    struct Case {
        const char* value;
        const char* rows;     /* the rows of the table, marked as chosen */
        const char* chosen;   /* accesses, yen and time of the report's net block */
    } cases[] = {
        {"/nNIJI",
         "* NIJI                          2        90     0:03:00  75.0% ############\n"
         "* NIJIX                         1        30     0:03:00  25.0% ####\n",
         "  *「NIJI」で始まるネットの合計： 3 回・120 円・0:06:00\n"},
        {"/nNIJI ",
         "* NIJI                          1        50     0:01:00  41.7% ############\n"
         "  NIJI                          1        40     0:02:00  33.3% ##########\n"
         "  NIJIX                         1        30     0:03:00  25.0% ########\n",
         "  *「NIJI 」で始まるネットの合計： 1 回・50 円・0:01:00\n"},
        {"/nKUMO",
         "  NIJI                          2        90     0:03:00  75.0% ############\n"
         "  NIJIX                         1        30     0:03:00  25.0% ####\n",
         "  *「KUMO」で始まるネットの合計： 0 回・0 円・0:00:00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text = run_views(log, {"--nets", c.value}, {nullptr, true}).output;
        EXPECT_NE(text.find(cp932(std::string("割合 グラフ\n") + c.rows + SEPARATOR)), std::string::npos) << text;
        EXPECT_NE(text.find(cp932(c.chosen)), std::string::npos);
    }
}

const std::string EARLIER_NOTE = "\x1b[33m※前の期間の 3 回・210 円も含んでいます（期間ごとは --history）\x1b[0m\n";
const std::string LEFT_OUT_NOTE =
    "\x1b[33m※前の期間の 3 回・210 円は数えていません（--every-year・--history）\x1b[0m\n";
const std::string PROMPT = "\x1b[7;5;32m>>>>>>>>>>>>>>[RETURN]キーを押して下さい。<<<<<<<<<<<<<\x1b[0m\n";

/* Memory running out at each allocation of a run in turn: the /n value's
 * conversion, the list of the log's names, history's periods as they
 * grow, the nets' table as it grows, their cache of names and their
 * shares.  Each run ends with
 * the error line and status 1, never with a view that leaves something
 * out; with enough memory for all of them the views are shown. */
TEST(ViewsMemoryTest, RunningOutAtEachAllocationEndsTheRun)
{
    std::string log;
    for (int i = 0; i < 100; i++) {   /* a hundred periods, three new names in each */
        char date[8];
        snprintf(date, sizeof date, "%02d/05", 1 + (i + 11) % 12);
        for (int k = 0; k < 3; k++)
            log += log_line(date, "00:01:00", "10", "N" + std::to_string(3 * i + k));
    }
    std::string path = write_temporary_file("ZAV.LOG", log);
    OutputSetting typedInUtf8;
    typedInUtf8.localeCharset = "UTF-8";
    /* With --every-year the nets of every period, as many names as lines;
     * without it, on 14 March, the last period's three, the table of the
     * year rule's waiting group first: the lines of periods of other months
     * are never counted, and March's of earlier years stay in the table,
     * stale, within its first slots. */
    struct Case {
        std::vector<std::string> arguments;
        CalendarDay today;
        long allocations;   /* the /n name; the list of the log's names; 64, 128 periods; 256, 512,
                             * 1024 slots (256 alone for March's names); the cache of names; the
                             * waiting group's; shares */
        const char* share;
    } cases[] = {
        {{"--history", "--nets", "--every-year", "/nさくら", path}, {12, 14, 2026}, 1 + 1 + 2 + 3 + 1 + 1, " 0.3%"},
        {{"--history", "--nets", "/nさくら", path}, {3, 14, 2026}, 1 + 1 + 2 + 1 + 1 + 1 + 1, " 33.4%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        for (long allocations = 0; allocations < c.allocations; allocations++) {
            SCOPED_TRACE(allocations);
            capture_memory_runs_out_after(allocations);
            InProcessRun run = run_in_process(c.arguments, {c.today}, {}, "", typedInUtf8);
            capture_memory_runs_out_after(-1);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.output, cp932("error:メモリが不足しています。\n"));
        }
        capture_memory_runs_out_after(c.allocations);
        InProcessRun enough = run_in_process(c.arguments, {c.today}, {}, "", typedInUtf8);
        capture_memory_runs_out_after(-1);
        EXPECT_EQ(enough.status, 0);
        EXPECT_NE(enough.output.find(cp932("さくら")), std::string::npos);
        EXPECT_NE(enough.output.find(c.share), std::string::npos);
    }
}

/* The report's note: after the comment line and before a /w prompt, only
 * when it counts lines of earlier periods; the report's figures as they
 * were. */
TEST(EarlierNoteTest, WhenTheReportCountsEarlierPeriods)
{
    /* The report counts the current period: the note says what it leaves
     * out; with --every-year, what it counts besides. */
    for (bool everyYear : {false, true}) {
        SCOPED_TRACE(everyYear ? "--every-year" : "the current period");
        const std::string note = everyYear ? EARLIER_NOTE : LEFT_OUT_NOTE;
        std::vector<std::string> more = everyYear ? std::vector<std::string>{"--every-year"} : std::vector<std::string>{};
        auto with = [&more](std::vector<std::string> switches) {
            switches.insert(switches.end(), more.begin(), more.end());
            return switches;
        };
        InProcessRun plain = run_views(LOG, with({"/a"}));
        std::string comment = cp932("★★★★\n");
        ASSERT_GE(plain.output.size(), comment.size() + cp932(note).size());
        EXPECT_EQ(plain.output.substr(plain.output.size() - cp932(note).size()), cp932(note));
        EXPECT_NE(plain.output.find(cp932(everyYear ? "\x1b[35m5    \x1b[0m回" : "\x1b[35m2    \x1b[0m回")),
                  std::string::npos);

        InProcessRun waiting = run_views(LOG, with({"/w", "/l"}), {}, "\n\n");
        std::string tail = cp932("★★★★\n" + note + PROMPT);
        EXPECT_EQ(waiting.output.substr(waiting.output.size() - tail.size()), tail);

        InProcessRun terminal = run_views(LOG, with({"/a"}), {"UTF-8", true});
        EXPECT_EQ(terminal.output.substr(terminal.output.size() - without_renditions(note).size()),
                  without_renditions(note));
    }
    std::string comment = cp932("★★★★\n");

    /* A log of two years, an access every other day from 21 December 2024,
     * on 20 December 2026: of its 365 accesses ten are this period's. */
    std::string twoYears;
    for (CalendarDay day{12, 21, 2024}; compare_dates(day, CalendarDay{12, 20, 2026}) <= 0;
         day = next_day(next_day(day))) {
        char date[8];
        snprintf(date, sizeof date, "%02d/%02d", day.month, day.day);
        twoYears += log_line(date, "00:10:00", "120", "NET");
    }
    std::string twoYearReport = run_views(twoYears, {}, {}, "", CalendarDay{12, 20, 2026}).output;
    EXPECT_NE(twoYearReport.find(cp932("\x1b[35m10   \x1b[0m回")), std::string::npos);
    EXPECT_NE(twoYearReport.find(cp932("\x1b[36m1200 \x1b[0m￥")), std::string::npos);
    EXPECT_NE(twoYearReport.find(cp932("※前の期間の 355 回・42600 円は数えていません（--every-year・--history）")),
              std::string::npos);
    std::string everyYearReport = run_views(twoYears, {"--every-year"}, {}, "", CalendarDay{12, 20, 2026}).output;
    EXPECT_NE(everyYearReport.find(cp932("\x1b[35m365  \x1b[0m回")), std::string::npos);
    EXPECT_NE(everyYearReport.find(cp932("\x1b[36m43800\x1b[0m￥")), std::string::npos);
    EXPECT_NE(everyYearReport.find(cp932("※前の期間の 355 回・42600 円も含んでいます")), std::string::npos);

    /* Lines before the first dated one, which no period holds, named as
     * such in the report's note and history's, apart from those of earlier
     * periods: an undated line that the report's test lets pass (January,
     * day 0) before the current period's, alone and before a line of last
     * December and two of June (one alone would be out of order). */
    const std::string UNDATED = std::string("   01/00\n");
    const std::string CURRENT = log_line("12/01", "00:01:00", "7", "N");
    const std::string EARLIER = log_line("12/05", "00:01:00", "30", "N") + log_line("06/01", "00:01:00", "0", "N") +
                                log_line("06/02", "00:01:00", "0", "N");
    /* (With --every-year: what the report counts besides its period.) */
    struct NoteCase {
        std::string log;
        const char* reportNote;
        const char* historyNote;
    } notes[] = {
        {UNDATED + CURRENT, "\x1b[33m※最初の日付より前の行の 1 回・0 円も含んでいます\x1b[0m\n",
         "  ※レポートはほかに 1 回・0 円を数えています（最初の日付より前の行）\n"},
        {EARLIER + CURRENT, "\x1b[33m※前の期間の 3 回・30 円も含んでいます（期間ごとは --history）\x1b[0m\n",
         "  ※レポートはほかに 3 回・30 円を数えています（前の期間の行）\n"},
        {UNDATED + EARLIER + CURRENT,
         "\x1b[33m※前の期間の 3 回・30 円も含んでいます（期間ごとは --history）\x1b[0m\n"
         "\x1b[33m※最初の日付より前の行の 1 回・0 円も含んでいます\x1b[0m\n",
         "  ※レポートはほかに 4 回・30 円を数えています\n    （前の期間の行と、最初の日付より前の行）\n"},
    };
    for (const NoteCase& c : notes) {
        SCOPED_TRACE(c.reportNote);
        std::string report = run_views(c.log, {"/a", "--every-year"}).output;
        EXPECT_EQ(report.substr(report.find(comment) + comment.size(), cp932(c.reportNote).size()), cp932(c.reportNote));
        std::string history = without_renditions(run_views(c.log, {"--history", "--every-year"}).output);
        EXPECT_NE(history.find(cp932(c.historyNote)), std::string::npos) << history;
        /* Without it, history's current row is the report, and no note
         * stands under the table. */
        std::string plainHistory = without_renditions(run_views(c.log, {"--history"}).output);
        EXPECT_EQ(plainHistory.find(cp932("※")), std::string::npos) << plainHistory;
    }
    /* The report's notes of what it leaves out. */
    std::string leftOut = run_views(UNDATED + EARLIER + CURRENT, {"/a"}).output;
    EXPECT_NE(leftOut.find(cp932("\x1b[33m※前の期間の 3 回・30 円は数えていません（--every-year・--history）\x1b[0m\n"
                                 "\x1b[33m※最初の日付より前の行の 1 回・0 円は数えていません\x1b[0m\n")),
              std::string::npos);
    EXPECT_NE(leftOut.find(cp932("\x1b[35m1    \x1b[0m回")), std::string::npos);

    /* A log of the current period only, and one of a year that the report
     * does not reach back into: no note, the report as before. */
    for (const std::string& log : {log_line("12/01", "00:01:00", "7", "N") + log_line("12/14", "00:01:00", "7", "N"),
                                   log_line("01/05", "00:01:00", "7", "N") + log_line("12/02", "00:01:00", "7", "N")}) {
        std::string report = run_views(log, {"/a"}).output;
        EXPECT_EQ(report.find(cp932("※")), std::string::npos);
        EXPECT_EQ(report.substr(report.size() - comment.size()), comment);
    }
}

/* The report's notes keep to 78 columns at any figure: a note too wide
 * goes on, after four spaces, in a line of its own, where its texts part. */
TEST(EarlierNoteTest, NotesWithinTheLineAtAnyFigure)
{
    /* 30 accesses of last December with 19 digits of yen between them. */
    std::string log;
    for (int i = 0; i < 30; i++)
        log += "26/12/20 21:00:00     00:01:00 307445734561825860 yen N\n";
    log += log_line("06/01", "00:01:00", "7", "N") + log_line("06/02", "00:01:00", "0", "N") +
           log_line("12/01", "00:01:00", "10", "N");
    std::string report = run_views(log, {}).output;
    std::string note = "\x1b[33m※前の期間の 32 回・9223372036854775807 円は数えていません\x1b[0m\n"
                       "\x1b[33m    （--every-year・--history）\x1b[0m\n";
    EXPECT_EQ(report.substr(report.size() - cp932(note).size()), cp932(note));

    /* Every note at the 64-bit limits of its figures. */
    AccountingPeriod period = period_of_14_december_2026();
    UsageTotals totals{};
    totals.earlierAccesses = UINT64_MAX;
    totals.earlierFee = INT64_MAX;
    totals.noPeriodAccesses = UINT64_MAX;
    totals.noPeriodFee = INT64_MAX;
    totals.passedAccesses = UINT64_MAX;
    totals.passedFee = INT64_MAX;
    totals.afterTodayLines = UINT64_MAX;
    totals.misfitLines = UINT64_MAX;
    UsageTotals everyYear = totals;
    everyYear.noPeriodAccesses = UINT64_MAX / 2;
    everyYear.noPeriodFee = 0;
    for (bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "--every-year" : "the current period");
        RunOptions options{};
        options.everyYear = counted;
        LastLines none{};
        capture_reset();
        print_report(&period, &options, &none, counted ? &everyYear : &totals);
        std::string text = without_renditions(capture_output());
        std::string notes = text.substr(text.find(cp932("★★★★\n")));
        EXPECT_LE(widest_line(notes), 78u) << notes;
        const char* earlier = counted ? "※前の期間の 9223372036854775808 回・9223372036854775807 円も含んでいます"
                                      : "※前の期間の 18446744073709551615 回・9223372036854775807 円は数えていません";
        EXPECT_NE(notes.find(cp932(earlier)), std::string::npos) << notes;
        /* 67 columns in one line; 88 in two. */
        const char* noPeriod = counted ? "※最初の日付より前の行の 9223372036854775807 回・0 円も含んでいます\n"
                                       : "※最初の日付より前の行の 18446744073709551615 回・\n"
                                         "    9223372036854775807 円は数えていません\n";
        EXPECT_NE(notes.find(cp932(noPeriod)), std::string::npos) << notes;
        /* 76 and 78 columns: each in one line. */
        EXPECT_NE(notes.find(cp932("※今日より後の日付の 18446744073709551615 行も含んでいます（一覧は --check）\n"
                                   "※形式か順序の合わない 18446744073709551615 行も含んでいます（一覧は --check）\n")),
                  std::string::npos)
            << notes;
    }
}

std::string mmdd_of(int month, int day)
{
    char date[8];
    snprintf(date, sizeof date, "%02d/%02d", month, day);
    return date;
}

/* Where every line the report keeps lies in the current period, counting
 * that period alone changes no byte: a log of the period only, and one of
 * eleven months whose earlier lines the report does not keep, against
 * --every-year, which counts every line kept, for every output. */
TEST(EarlierNoteTest, ALogOfThisPeriodReadsAsBefore)
{
    std::string thisPeriod, elevenMonths;
    for (int day = 1; day <= 14; day++)
        thisPeriod += log_line(mmdd_of(12, day), "00:10:00", std::to_string(10 * day), day % 3 ? "NIJI" : "SAKURA-NET");
    for (int month = 1; month <= 11; month++)
        for (int day : {3, 17})
            elevenMonths += log_line(mmdd_of(month, day), "00:20:00", "70", month % 2 ? "NIJI" : "KITANET");
    elevenMonths += thisPeriod;
    const std::vector<std::vector<std::string>> switchSets = {
        {"/a", "/y300", "/nSAKURA", "/l"}, {"/o", "/nNIJI"}, {"--json", "/l", "/a", "/y100", "/nSAK"}, {"--history"},
        {"--days"}, {"--nets", "/nSAK"}, {"--json", "--history", "--days", "--nets", "/l"}, {"/d15", "/a", "/w"},
    };
    for (const std::string& log : {thisPeriod, elevenMonths}) {
        for (const std::vector<std::string>& switches : switchSets) {
            SCOPED_TRACE(switches[0] + (log == thisPeriod ? " this period" : " eleven months"));
            std::vector<std::string> everyYear = switches;
            everyYear.push_back("--every-year");
            InProcessRun counted = run_views(log, switches, {}, "\n\n");
            EXPECT_EQ(counted.output, run_views(log, everyYear, {}, "\n\n").output);
            EXPECT_EQ(counted.output.find(cp932("※")), std::string::npos);
        }
    }
}

/* Hostile logs: a line of January among September's, and a block of two
 * lines dated by a wrong clock.  The report counts what the year rule puts
 * in the current period, which is history's current row, and the note says
 * what it leaves out. */
TEST(EarlierNoteTest, OutOfOrderLinesCountAsHistoryShowsThem)
{
    auto line = [](const char* date, const char* fee) { return log_line(date, "00:01:00", fee, "N"); };
    const std::string before = line("09/05", "100") + line("12/10", "100") + line("12/11", "100");
    const std::string september = line("09/01", "10") + line("09/02", "10") + line("01/05", "10");
    const std::string block = line("03/01", "10") + line("03/02", "10");
    const std::string after = line("09/10", "10") + line("09/15", "10");
    struct Case {
        const char* name;
        std::string log;
        const char* counted;   /* the box's access count */
        const char* note;
        const char* historyRow;
    } cases[] = {
        {"January among September's", before + september + after, "\x1b[35m5    \x1b[0m回",
         "※前の期間の 3 回・300 円は数えていません（--every-year・--history）",
         "今2026/09/01-09/30      5       50"},
        {"and a block by a wrong clock", before + september + block + after, "\x1b[35m2    \x1b[0m回",
         "※前の期間の 8 回・350 円は数えていません（--every-year・--history）",
         "今2026/09/01-09/30      2       20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string report = run_views(c.log, {"/a"}, {}, "", CalendarDay{9, 20, 2026}).output;
        EXPECT_NE(report.find(cp932(c.counted)), std::string::npos);
        EXPECT_NE(report.find(cp932(c.note)), std::string::npos);
        std::string history = without_renditions(run_views(c.log, {"--history"}, {}, "", CalendarDay{9, 20, 2026}).output);
        EXPECT_NE(history.find(cp932(c.historyRow)), std::string::npos) << history;
    }
    /* /l: the last ten of the lines counted, the period's two alone. */
    std::string list = run_views(before + september + block + after, {"/l"}, {}, "\n", CalendarDay{9, 20, 2026}).output;
    const std::string header = "\x1b[33m////////////////////　ラスト「１０」ログイン　////////////////////\x1b[0m\n";
    EXPECT_NE(list.find(cp932(header) + after + "\n" + cp932(PROMPT)), std::string::npos);
}

/* A random log of every kind of line: dates across years, undated lines,
 * days that do not exist, a few names. */
std::string random_log(std::mt19937* random)
{
    std::uniform_int_distribution<int> pick(0, 99);
    const char* names[] = {"A", "AB", "B", "", "SAKURA-NET", "\x81\x40", "\xff"};
    std::string log;
    int lines = pick(*random) * 3;
    int month = 1 + pick(*random) % 12;
    for (int i = 0; i < lines; i++) {
        int roll = pick(*random);
        if (roll < 20)
            month = month % 12 + 1;
        char date[8];
        int day = roll < 3 ? 0 : 1 + pick(*random) % 32;
        snprintf(date, sizeof date, "%02d/%02d", roll == 5 ? 13 : month, day);
        char fee[8], time[16];
        snprintf(fee, sizeof fee, "%d", pick(*random) * 7);
        snprintf(time, sizeof time, "00:%02d:%02d", pick(*random) % 60, pick(*random) % 60);
        log += roll == 7 ? std::string("\n") : log_line(date, time, fee, names[pick(*random) % 7]);
    }
    return log;
}

/* The days' and the nets' rows, as text for comparing. */
std::string rows_of(DaysTally* days, NetsTally* nets, const AccountingPeriod* period, DaysView* view = nullptr,
                    Figures* netsTotal = nullptr, uint64_t* netCount = nullptr)
{
    std::string rows;
    DaysView ownView;
    if (view == nullptr)
        view = &ownView;
    days_finish(days, period, view);
    auto add = [&rows](const Figures& f) {
        rows += std::to_string(f.accesses) + " " + std::to_string(f.fee) + " " + std::to_string(f.seconds) + "\n";
    };
    for (int i = 0; i < view->dayCount; i++)
        add(view->days[i]);
    add(view->otherDates);
    Figures total;
    uint64_t count = nets_finish(nets, &total);
    if (netsTotal != nullptr)
        *netsTotal = total;
    if (netCount != nullptr)
        *netCount = count;
    for (uint64_t i = 0; i < count; i++) {
        rows += std::string(nets->rows.slots[i].name, nets->rows.slots[i].length) + " " +
                std::to_string(nets->rows.slots[i].shareTenths) + " ";
        add(nets->rows.slots[i].figures);
    }
    return rows;
}

/* The report's figures of the lines before its first, as text. */
std::string passed_row(const UsageTotals& totals)
{
    return std::to_string(totals.passedAccesses) + " " + std::to_string(totals.passedFee) + " " +
           std::to_string(totals.passedNoPeriodAccesses) + " " +
           std::to_string(totals.passedNoPeriodFee) + "\n";
}

/* Every line of a log as loading takes it (no line here is longer than 78
 * bytes or holds a carriage return): how many, their fees, and those
 * before the first dated line. */
struct WholeLog {
    uint64_t lines = 0;
    int64_t fee = 0;
    uint64_t undatedLead = 0;
    int64_t undatedLeadFee = 0;
};

WholeLog whole_log(const std::string& log, uint16_t startDay)
{
    WholeLog whole;
    bool dated = false;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        LineText text{log.data() + at, end - at};
        int64_t fee = parse_fee(text);
        dated = dated || line_period_month(read_line_date(text.bytes, text.length), startDay) != 0;
        whole.lines++;
        whole.fee += fee;
        if (!dated) {
            whole.undatedLead++;
            whole.undatedLeadFee += fee;
        }
        at = end + 1;
    }
    return whole;
}

/* The days, the nets and the report's lines outside its period, fed in
 * one of the ways of reading for the text views: with history in the same
 * pass, or alone. */
std::string rows_read_for_views(const std::string& path, const AccountingPeriod* period, bool withHistory,
                                bool everyYear)
{
    ReportLines report = report_lines_start(NetNames{"A", ""}, period->startDay);
    report.everyYear = everyYear;
    DaysTally days;
    days_start(&days, period->startDay);
    days.everyYear = everyYear;
    NetsTally nets;
    nets_start(&nets, NetNames{"A", ""});
    nets_count_period(&nets, period->startMonth, everyYear);
    /* With history, one walk over every line tells history of each and
     * the others of the report's lines among them. */
    WalkedHistory walked;
    walked_history_start(&walked, period);
    LineWalk* walk = &walked.walk;
    if (!withHistory)
        line_walk_start(walk, period->startDay);
    report_lines_join(&report, walk);
    line_walk_add_kept_tally(walk, days_tally(&days));
    line_walk_add_kept_tally(walk, nets_tally(&nets));
    walk->passesKept = true;
    const char* name = path.c_str();
    LogList one = single_log(&name);
    EXPECT_TRUE(read_for_views(&one, period, walk, withHistory));
    EXPECT_TRUE(finish_read_history(walk, withHistory ? &walked.history : nullptr));
    std::string rows = rows_of(&days, &nets, period);
    UsageTotals totals{};
    report_lines_settle(&report, period, &totals);
    rows += std::to_string(totals.earlierAccesses) + " " + std::to_string(totals.earlierFee) + " " +
            std::to_string(totals.earlierSeconds) + "\n" + passed_row(totals);
    history_release(&walked.history);
    nets_release(&nets);
    return rows;
}

bool same(const Figures& figures, uint64_t accesses, int64_t fee, int64_t seconds)
{
    return figures.accesses == accesses && figures.fee == fee && figures.seconds == seconds;
}

/* The report's figures and every period of history, as text. */
std::string walked_rows(const ReportLines* report, History* history, const AccountingPeriod* period)
{
    UsageTotals totals{};
    ReportLines settled = *report;
    report_lines_settle(&settled, period, &totals);
    std::string rows = std::to_string(totals.accesses) + " " + std::to_string(totals.totalFee) + " " +
                       std::to_string(totals.earlierAccesses) + " " + std::to_string(totals.noPeriodAccesses) + " " +
                       std::to_string(totals.noPeriodFee) + "\n" + passed_row(totals);
    if (history == nullptr)
        return rows;
    history_finish(history);
    for (uint64_t i = 0; i < history->count; i++) {
        const HistoryPeriod& p = history->periods[i];
        rows += std::to_string(p.yearsOn) + "/" + std::to_string(p.month) + " " + std::to_string(p.figures.accesses) +
                " " + std::to_string(p.figures.fee) + "\n";
    }
    history_release(history);
    return rows;
}

/* Runs of empty lines, which the walk passes over at once, before, among
 * and after undated and dated lines: the report and history, from the
 * loader's batches, are what the plain step makes of the log a line at a
 * time. */
TEST(WalkEmptyLinesTest, BatchesAgreeWithThePlainStep)
{
    auto empty = [](size_t n) { return std::string(n, '\n'); };
    std::string before = log_line("11/05", "00:01:00", "30", "A");
    std::string kept = log_line("12/02", "00:02:00", "50", "A") + log_line("12/03", "00:03:00", "70", "B");
    const std::string logs[] = {
        empty(3000),
        empty(3000) + kept,
        empty(3000) + "garbage line 40 yen\n" + empty(5) + before + empty(3000) + kept + empty(7),
        before + empty(3000) + log_line("11/06", "00:01:00", "9", "A") + empty(3) + kept,
        empty(20) + log_line("13/05", "00:01:00", "11", "A") + empty(20) + log_line("12/00", "00:01:00", "13", "A") +
            empty(20) + kept,
        empty(SINK_BATCH - 1) + before + empty(2 * SINK_BATCH + 1) + kept,
    };
    AccountingPeriod period = period_of_14_december_2026();
    for (const std::string& log : logs) {
        SCOPED_TRACE(std::to_string(log.size()) + " bytes");
        std::string path = write_temporary_file("empty.log", log);
        const char* name = path.c_str();

        /* The plain step, a line at a time. */
        ReportLines stepped = report_lines_start(NetNames{"A", ""}, period.startDay);
        History steppedHistory;
        history_start(&steppedHistory, &period);
        LineWalk steps;
        line_walk_start(&steps, period.startDay);
        line_walk_add_tally(&steps, history_tally(&steppedHistory));
        report_lines_join(&stepped, &steps);
        steps.passesKept = true;
        line_walk_keep_from(&steps, &period);
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find('\n', at);
            line_walk_add_line(&steps, LineText{log.data() + at, end - at});
            at = end + 1;
        }
        line_walk_finish(&steps);

        /* Every line in batches, with history. */
        ReportLines everyLine = report_lines_start(NetNames{"A", ""}, period.startDay);
        WalkedHistory walked;
        walked_history_start(&walked, &period);
        report_lines_join(&everyLine, &walked.walk);
        walked.walk.passesKept = true;
        LogList one = single_log(&name);
        ASSERT_TRUE(read_for_views(&one, &period, &walked.walk, true));
        log_list_release(&one);
        ASSERT_TRUE(finish_read_history(&walked.walk, nullptr));

        /* The kept lines in batches, the rest passed. */
        ReportLines keptOnly = report_lines_start(NetNames{"A", ""}, period.startDay);
        LineWalk walk;
        line_walk_start(&walk, period.startDay);
        report_lines_join(&keptOnly, &walk);
        walk.passesKept = true;
        LogList same = single_log(&name);
        ASSERT_TRUE(read_for_views(&same, &period, &walk, false));
        log_list_release(&same);
        line_walk_finish(&walk);

        std::string plainReport = walked_rows(&stepped, nullptr, &period);
        EXPECT_EQ(walked_rows(&keptOnly, nullptr, &period), plainReport);
        EXPECT_EQ(walked_rows(&everyLine, &walked.history, &period), walked_rows(&stepped, &steppedHistory, &period));
    }
}

/* The sums the views share with the report: history's current row (and,
 * with --every-year, the report's lines outside its period); the days and
 * the other dates; the nets, whose shares add up to 100.0. */
TEST(ViewsInvariantTest, RandomLogs)
{
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> pick(0, 99);
    uint64_t afterToday = 0;   /* some are found, so the count is held to the step */
    for (int round = 0; round < 300; round++) {
        std::string log = random_log(&random);
        std::string path = write_temporary_file("random.log", log);
        CalendarDay today{1 + pick(random) % 12, 1 + pick(random) % 28, 2000 + pick(random)};
        capture_reset();
        capture_set_dates({today});
        AccountingPeriod period{};
        read_today(&period);
        period.startDay = static_cast<uint16_t>(pick(random) % 29);
        period.dayCount = compute_period(&period);
      for (bool everyYear : {false, true}) {
        LastLines kept{};
        UsageTotals totals{};
        ReportLines lines = report_lines_start(NetNames{"A", ""}, period.startDay);
        lines.everyYear = everyYear;
        lines.today = &period;
        DaysTally days;
        days_start(&days, period.startDay);
        days.everyYear = everyYear;
        days.targetMonth = period.startMonth;   /* as the views' run has it */
        NetsTally nets;
        ASSERT_TRUE(nets_start(&nets, NetNames{"A", ""}));
        nets_count_period(&nets, period.startMonth, everyYear);
        LineWalk walk;
        line_walk_start(&walk, period.startDay);
        report_lines_join(&lines, &walk);
        line_walk_add_kept_tally(&walk, days_tally(&days));
        line_walk_add_kept_tally(&walk, nets_tally(&nets));
        line_walk_add_kept_tally(&walk, last_lines_tally(&kept));
        walk.passesKept = true;
        const char* name = path.c_str();
        LogList logs = single_log(&name);
        ASSERT_TRUE(read_kept_lines_of(&logs, &period, line_walk_sink(&walk)));
        log_list_release(&logs);
        line_walk_finish(&walk);
        report_lines_settle(&lines, &period, &totals);
        History history;
        history_start(&history, &period);
        ASSERT_TRUE(read_history(path.c_str(), &history));
        SCOPED_TRACE("round " + std::to_string(round) + (everyYear ? " --every-year" : ""));

        Figures report{totals.accesses, totals.totalFee, totals.totalSeconds};
        Figures current = history_current_period(&history).figures;
        const Figures also{totals.earlierAccesses, totals.earlierFee, totals.earlierSeconds};
        if (everyYear) {
            EXPECT_EQ(report.accesses, kept.count);
            add_figures(&current, &also);
        }
        EXPECT_TRUE(same(current, report.accesses, report.fee, report.seconds));

        /* The report's figures and its notes' make every line of the log,
         * as history's total row and the lines before the first dated one
         * make it; with --every-year the report counts every line it
         * keeps, and those before its first are the rest. */
        WholeLog whole = whole_log(log, period.startDay);
        OutsideLines left = outside_lines(&totals, true);
        if (everyYear) {
            EXPECT_EQ(report.accesses + totals.passedAccesses, whole.lines);
            EXPECT_EQ(report.fee + totals.passedFee, whole.fee);
        } else {
            EXPECT_EQ(report.accesses + left.earlierAccesses + left.noPeriodAccesses, whole.lines);
            EXPECT_EQ(report.fee + left.earlierFee + left.noPeriodFee, whole.fee);
        }
        EXPECT_EQ(totals.noPeriodAccesses + totals.passedNoPeriodAccesses, whole.undatedLead);
        EXPECT_EQ(totals.noPeriodFee + totals.passedNoPeriodFee, whole.undatedLeadFee);
        /* The lines after today, as the plain step finds them a line at
         * a time over the whole log. */
        ReportLines stepped = report_lines_start(NetNames{"A", ""}, period.startDay);
        stepped.today = &period;
        LineWalk steps;
        line_walk_start(&steps, period.startDay);
        report_lines_join(&stepped, &steps);
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find('\n', at);
            line_walk_add_line(&steps, LineText{log.data() + at, end - at});
            at = end + 1;
        }
        line_walk_finish(&steps);
        UsageTotals steppedTotals{};
        report_lines_settle(&stepped, &period, &steppedTotals);
        EXPECT_EQ(totals.afterTodayLines, steppedTotals.afterTodayLines);
        afterToday += totals.afterTodayLines;
        Figures historyTotal{};
        for (uint64_t i = 0; i < history.count; i++)
            add_figures(&historyTotal, &history.periods[i].figures);
        EXPECT_EQ(historyTotal.accesses + whole.undatedLead, whole.lines);
        EXPECT_EQ(historyTotal.fee + whole.undatedLeadFee, whole.fee);

        DaysView daysView;
        Figures netsTotal;
        uint64_t count;
        std::string loaded = rows_of(&days, &nets, &period, &daysView, &netsTotal, &count) +
                             std::to_string(also.accesses) + " " + std::to_string(also.fee) + " " +
                             std::to_string(also.seconds) + "\n" + passed_row(totals);
        Figures daySum = daysView.otherDates;
        for (int i = 0; i < daysView.dayCount; i++)
            add_figures(&daySum, &daysView.days[i]);
        EXPECT_TRUE(same(daySum, report.accesses, report.fee, report.seconds));

        EXPECT_TRUE(same(netsTotal, report.accesses, report.fee, report.seconds));
        int shares = 0;
        for (uint64_t i = 0; i < count; i++)
            shares += nets.rows.slots[i].shareTenths;
        EXPECT_EQ(shares, report.fee > 0 ? SHARE_UNITS : 0);

        /* The text views read the log once, unstored: the same rows. */
        EXPECT_EQ(rows_read_for_views(path, &period, true, everyYear), loaded);
        EXPECT_EQ(rows_read_for_views(path, &period, false, everyYear), loaded);
        history_release(&history);
        nets_release(&nets);
      }
    }
    EXPECT_GT(afterToday, 0u);
}

}  // namespace
