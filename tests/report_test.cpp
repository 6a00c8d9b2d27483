/* Whole reports, byte for byte, and the report's extras. */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "capture_platform.h"
#include "report/report.h"
#include "report_texts.h"
#include "test_support.h"

namespace {

// Compares what the program writes with expected texts put together from the pieces in
// report_texts.h. Most tests go through report(), which stores a log, runs the program in-process
// with set dates and input, and returns its output and status. Expected texts are kept in UTF-8
// and turned into code page 932 for comparison, except where a terminal's own encoding is tested.
// Further tests call the prompt and the comment directly, and one starts the program itself to
// pass it a real environment.
std::string period_line(const std::string& period)
{
    return "    \x1b[7;37m" + CREDIT + "\x1b[0m                         " + period + "\n";
}

// The period is padded by the caller: months and days below ten carry a leading space, as in \"
// 4月20日～ 5月10日\", to keep the box aligned.
std::string head(const std::string& period)
{
    return box_head(period_line(period));
}

/* Runs the program in-process on log with the given switches; the log is
 * named through ZAVADUV, since an absolute path would read as a switch. */
InProcessRun report(const std::string& log, std::vector<std::string> switches,
                    std::vector<CalendarDay> dates, const std::string& input = "",
                    OutputSetting form = {})
{
    // The 7 characters cut off the path are those of ZAV.LOG, so directory keeps its final
    // separator. A log stored under a name of another length would need another count here.
    std::string path = write_temporary_file("ZAV.LOG", log);
    std::string directory = path.substr(0, path.size() - 7);
    switches.push_back("ZAV.LOG");   /* ignored: the variable names the log */
    return run_in_process(switches, dates, {"ZAVADUV=" + directory}, input, form);
}

/* Three accesses in December: 160 yen, 1 hour 10 minutes 30 seconds. */
const std::string DECEMBER_LOG = log_line("11/30", "00:20:00", "999", "OLD") +
                                 log_line("12/01", "00:10:00", "120", "ABC") +
                                 log_line("12/03", "01:00:00", "30", "KITA") +
                                 log_line("12/09", "00:00:30", "10", "AB", "");

// No start day is given, so the period begins on 12/01 and the 11/30 line stays out of count, fee
// and time.
TEST(ReportTest, PlainReport)
{
    InProcessRun run = report(DECEMBER_LOG, {}, {{12, 14}});
    /* 160 / 14 * 31 = 354.29 */
    std::string expected = CLEAR + head("12月 1日～12月14日") + access_line("3    ", "354  ") +
                           total_line("160  ", "1", "10", "30") + BOTTOM + comment(BAND_1);
    EXPECT_EQ(run.output, cp932(expected));
    EXPECT_EQ(run.status, 0);
}

TEST(ReportTest, EmptyPeriod)
{
    // The log's only line lies before the one-day period. Count, total and projection must all
    // come out as 0, and the lowest band still gets its comment.
    InProcessRun run = report(log_line("11/30", "00:20:00", "999", "OLD"), {}, {{12, 1}});
    std::string expected = CLEAR + head("12月 1日～12月 1日") + access_line("0    ", "0    ") +
                           total_line("0    ", "0", "0", "0") + BOTTOM + comment(BAND_1);
    EXPECT_EQ(run.output, cp932(expected));
}

TEST(ReportTest, LimitAtZeroAndBelow)
{
    // The block shows the limit and what is left of it after 160 yen. The warning starts below
    // zero: 160 leaves 0 without it, 159 leaves -1 with it. A bare /y means a limit of 0. The last
    // two rows pass the range of a signed 16-bit number, with -32768 - 160 = -32928 and 40000 -
    // 160 = 39840, and must not wrap.
    struct {
        const char* limitSwitch;
        std::string block;
    } cases[] = {
        {"/y160", SEPARATOR + limit_line("160  ", "0    ")},
        {"/y159", SEPARATOR + limit_line("159  ", "-1   ") + SEPARATOR + WARNING},
        {"/y", SEPARATOR + limit_line("0    ", "-160 ") + SEPARATOR + WARNING},
        {"/y-32768", SEPARATOR + limit_line("-32768", "-32928") + SEPARATOR + WARNING},
        {"/y40000", SEPARATOR + limit_line("40000", "39840")},
    };
    for (const auto& c : cases) {
        InProcessRun run = report(DECEMBER_LOG, {c.limitSwitch}, {{12, 14}});
        std::string expected = CLEAR + head("12月 1日～12月14日") + access_line("3    ", "354  ") +
                               total_line("160  ", "1", "10", "30") + c.block + BOTTOM + comment(BAND_1);
        EXPECT_EQ(run.output, cp932(expected)) << c.limitSwitch;
    }
}

TEST(ReportTest, DailyAverages)
{
    std::string log;
    // i % 3 spreads the ten accesses over 12/01 to 12/03. The averages divide by the 3 days of the
    // period: 10 / 3 shows as 3.3 and 1000 / 3 as 333.
    for (int i = 0; i < 10; i++)
        log += log_line("12/0" + std::to_string(1 + i % 3), "00:01:00", "100", "N");
    InProcessRun run = report(log, {"/a"}, {{12, 3}});
    /* 1000 / 3 * 31 = 10333.3: the top band */
    std::string expected = CLEAR + head("12月 1日～12月 3日") + access_line("10   ", "10333") +
                           total_line("1000 ", "0", "10", "0") + daily_block("3.3", "333 ") + BOTTOM +
                           comment(BAND_5);
    EXPECT_EQ(run.output, cp932(expected));
}

TEST(ReportTest, NetBlockWithAndWithoutNetOnly)
{
    // /nAB matches the start of a name: ABC with 120 yen and AB with 10 yen make 2 accesses, 130
    // yen and 10 minutes 30 seconds, while KITA stays out.
    std::string net = net_block("AB", "2  ", "130  ", "0", "10", "30");
    // With /o the screen clearing, head, totals and comment all go, and only the net block, if one
    // was asked for, and the bottom line remain; /w still adds its prompt. A /n without a name
    // gives a block of zeros, so the empty name does not match every access.
    struct {
        std::vector<std::string> switches;
        std::string expected;
    } cases[] = {
        {{"/nAB", "/a", "/y100"},
         CLEAR + head("12月 1日～12月14日") + access_line("3    ", "354  ") +
             total_line("160  ", "1", "10", "30") + SEPARATOR + limit_line("100  ", "-60  ") + SEPARATOR +
             WARNING + daily_block("0.2", "11  ") + net + BOTTOM + comment(BAND_1)},
        {{"/nAB", "/o"}, net + BOTTOM},
        {{"/o"}, BOTTOM},
        {{"/o", "/w"}, BOTTOM + PROMPT},
        {{"/n"}, CLEAR + head("12月 1日～12月14日") + access_line("3    ", "354  ") +
                     total_line("160  ", "1", "10", "30") + net_block("", "0  ", "0    ", "0", "0", "0") +
                     BOTTOM + comment(BAND_1)},
    };
    for (const auto& c : cases) {
        InProcessRun run = report(DECEMBER_LOG, c.switches, {{12, 14}});
        // The failure text reads switches[0], so each row of the table needs at least one switch.
        EXPECT_EQ(run.output, cp932(c.expected)) << c.switches[0] << " " << c.switches.size();
    }
}

TEST(ReportTest, PeriodFromThePreviousMonth)
{
    // The period runs from 4/20 to 5/10, 11 days of April and 10 of May. The projection takes the
    // length of the month it starts in: May's 31 days would give 310 in place of 300.
    std::string log = log_line("04/20", "00:00:10", "110", "N") + log_line("05/10", "00:00:10", "100", "N");
    InProcessRun run = report(log, {"/d20"}, {{5, 10}});
    /* 21 days of a 30-day April pace: 210 / 21 * 30 = 300 */
    std::string expected = CLEAR + head(" 4月20日～ 5月10日") + access_line("2    ", "300  ") +
                           total_line("210  ", "0", "0", "20") + BOTTOM + comment(BAND_1);
    EXPECT_EQ(run.output, cp932(expected));
}

// The first two dates go to read_today and compute_period, the third to the report. Were the
// projection to follow the new day, 160 / 15 * 31 would give about 331, not 354.
TEST(ReportTest, DateIsReadAfreshForTheReport)
{
    /* The day turns between loading and the report: the period line shows
     * the new day, while the projection keeps the period's 14 days. */
    InProcessRun run = report(DECEMBER_LOG, {}, {{12, 14}, {12, 14}, {12, 15}});
    std::string expected = CLEAR + head("12月 1日～12月15日") + access_line("3    ", "354  ") +
                           total_line("160  ", "1", "10", "30") + BOTTOM + comment(BAND_1);
    EXPECT_EQ(run.output, cp932(expected));
}

/* Output that cannot be written: the run says so with status 1, whatever
 * it was to write, and nothing reaches the output. */
TEST(ReportTest, AFailedWriteEndsWithStatusOne)
{
    OutputSetting nowhere;
    nowhere.failWrites = true;
    // The four runs cover the plain report, one with extra blocks, the JSON form and the help
    // text. The line feed given as input answers the prompt that /l brings.
    for (auto switches : {std::vector<std::string>{}, std::vector<std::string>{"/l", "/a", "/nAB"},
                          std::vector<std::string>{"--json"}, std::vector<std::string>{"--help"}}) {
        InProcessRun run = report(DECEMBER_LOG, switches, {{12, 14}}, "\n", nowhere);
        EXPECT_EQ(run.status, 1) << testing::PrintToString(switches);
        EXPECT_EQ(run.output, "") << testing::PrintToString(switches);
    }
}

/* The date is read at the start, for the period, and once more for the
 * report's period line and projection, which the net block alone (/o) on
 * the screen does without. */
TEST(ReportTest, DateReadingsOfARun)
{
    // Loading takes two readings, one by read_today and one by compute_period, and the report the
    // third. /o saves the third on the screen but not with --json. A run given /x stops at one
    // reading, before the period is computed.
    struct {
        std::vector<std::string> switches;
        int readings;
    } cases[] = {
        {{}, 3},
        {{"/l", "/w", "/a", "/y100"}, 3},
        {{"/o", "/nAB"}, 2},
        {{"--json"}, 3},
        {{"/o", "/nAB", "--json"}, 3},
        {{"/x"}, 1},
    };
    for (const auto& c : cases) {
        report(DECEMBER_LOG, c.switches, {{12, 14}}, "\n\n");
        // The count belongs to the run just made, so it has to be read before the next row's run.
        EXPECT_EQ(capture_date_readings(), c.readings) << testing::PrintToString(c.switches);
    }
}

TEST(ReportTest, FiguresPastSixteenBits)
{
    // Four fees of 10000 yen add up to 40000, above 32767. Held in a signed 16-bit number it would
    // turn into -25536, and the comment would drop to the lowest band.
    std::string log;
    for (int i = 0; i < 4; i++)
        log += log_line("12/01", "10:00:00", "10000", "BIG");
    InProcessRun run = report(log, {"/nBIG"}, {{12, 31}});
    /* 40000 yen over 31 days projects to 40000: the top band, not a wrapped one */
    std::string expected = CLEAR + head("12月 1日～12月31日") + access_line("4    ", "40000") +
                           total_line("40000", "40", "0", "0") +
                           net_block("BIG", "4  ", "40000", "40", "0", "0") + BOTTOM + comment(BAND_5);
    EXPECT_EQ(run.output, cp932(expected));
}

// Each line carries its index in the name, L0, L1 and so on, so a list shows which lines it took.
// lastLineFeed false leaves the final line open, as in a log that was cut short.
std::string numbered_log(int lines, bool lastLineFeed = true)
{
    std::string log;
    for (int i = 0; i < lines; i++)
        log += log_line("12/01", "00:00:01", "1", "L" + std::to_string(i),
                        i + 1 < lines || lastLineFeed ? "\n" : "");
    return log;
}

// Builds the lines first up to but not including end, in the same form as numbered_log, so that
// lines_of(15, 25) is the tail of numbered_log(25). The two must change together.
std::string lines_of(int first, int end, bool lastLineFeed = true)
{
    std::string text;
    for (int i = first; i < end; i++)
        text += log_line("12/01", "00:00:01", "1", "L" + std::to_string(i),
                         i + 1 < end || lastLineFeed ? "\n" : "");
    return text;
}

TEST(LastTenTest, ListsTheLastTenStoredLines)
{
    // first is the index of the oldest line listed, lines - 10 but not below 0: 25 lines start at
    // 15, and 3 lines at 0. With no lines the header still appears.
    struct {
        int lines;
        bool lastLineFeed;
        int first;
    } cases[] = {{0, true, 0}, {10, true, 0}, {11, true, 1}, {25, true, 15}, {3, false, 0}, {600, true, 590}};
    for (const auto& c : cases) {
        InProcessRun run = report(numbered_log(c.lines, c.lastLineFeed), {"/l"}, {{12, 1}});
        // The line feed at the end is the list's own and comes on top of that of the last log
        // line; after an open last line it is the only one.
        std::string list = LAST_TEN_HEADER + lines_of(c.first, c.lines, c.lastLineFeed) + "\n";
        std::string expected = CLEAR + list + PROMPT + CLEAR;
        // Only the beginning of the output is compared, because the report itself follows the
        // list. The length check stops the test when the output is too short to hold it.
        ASSERT_GE(run.output.size(), cp932(expected).size());
        EXPECT_EQ(run.output.substr(0, cp932(expected).size()), cp932(expected)) << c.lines;
    }
}

/* A zero byte ends a line's text: the fee and the net name stop at it, and
 * /l lists the line up to it, without the line feed after it.  The line
 * cut before its net name no longer fits the layout, and the note says so. */
TEST(LastTenTest, AZeroByteEndsALinesText)
{
    const std::string nul(1, '\0');
    const std::string cutFee = log_line("12/01", "00:10:00", "120", "AB", "");
    const std::string cutName = log_line("12/03", "01:00:00", "30", "AB", "");
    const std::string whole = log_line("12/09", "00:00:30", "10", "ABC");
    const size_t feeTwo = 35;   /* the 2 of " 120" in columns 30 to 36 */
    std::string log = cutFee.substr(0, feeTwo) + nul + cutFee.substr(feeTwo + 1) + "\n" + cutName + nul + "C\n" + whole;
    InProcessRun run = report(log, {"/l", "/nABC"}, {{12, 14}}, "\n");
    /* 1 + 30 + 10 yen; 41 / 14 * 31 = 90.8 */
    std::string expected = CLEAR + LAST_TEN_HEADER + cutFee.substr(0, feeTwo) + cutName + whole + "\n" + PROMPT +
                           CLEAR + head("12月 1日～12月14日") + access_line("3    ", "91   ") +
                           total_line("41   ", "1", "10", "30") + net_block("ABC", "1  ", "10   ", "0", "0", "30") +
                           BOTTOM + comment(BAND_1) +
                           "\x1b[33m※形式か順序の合わない 1 行も含んでいます（一覧は --check）\x1b[0m\n";
    EXPECT_EQ(run.output, cp932(expected));
}

// Both inputs must give the same output: a prompt at the end of input goes on without waiting. The
// 11/30 line is missing from the list too, as the last ten are taken from the lines stored for the
// period.
TEST(WaitTest, PromptsTakeOneCharacterEach)
{
    /* "ab\n": the first prompt takes "a", the second "b" at once. */
    struct {
        std::string input;
        std::vector<CalendarDay> dates;
    } cases[] = {{"ab\n", {{12, 14}}}, {"", {{12, 14}}}};
    for (const auto& c : cases) {
        InProcessRun run = report(DECEMBER_LOG, {"/l", "/w"}, c.dates, c.input);
        std::string expected = CLEAR + LAST_TEN_HEADER + log_line("12/01", "00:10:00", "120", "ABC") +
                               log_line("12/03", "01:00:00", "30", "KITA") +
                               log_line("12/09", "00:00:30", "10", "AB", "") + "\n" + PROMPT + CLEAR +
                               head("12月 1日～12月14日") + access_line("3    ", "354  ") +
                               total_line("160  ", "1", "10", "30") + BOTTOM + comment(BAND_1) + PROMPT;
        EXPECT_EQ(run.output, cp932(expected)) << "[" << c.input << "]";
    }
    // Asked directly, the prompt hands back each character in turn, the line feed included, and -1
    // once the input is used up.
    capture_reset();
    capture_set_input("ab\n");
    EXPECT_EQ(wait_for_return(), 'a');
    EXPECT_EQ(wait_for_return(), 'b');
    EXPECT_EQ(wait_for_return(), '\n');
    EXPECT_EQ(wait_for_return(), -1);
}

/* The whole report with every block, as a file gets it; each case below
 * holds the same report in another form of output. */
std::string full_report_text()
{
    // This is the report for /l /w /a /y100 /nAB on 12/14, so callers must run with just these
    // switches. It holds two prompts, one after the list and one at the end, which is why those
    // runs are given two line feeds.
    return CLEAR + LAST_TEN_HEADER + log_line("12/01", "00:10:00", "120", "ABC") +
           log_line("12/03", "01:00:00", "30", "KITA") + log_line("12/09", "00:00:30", "10", "AB", "") + "\n" +
           PROMPT + CLEAR + head("12月 1日～12月14日") + access_line("3    ", "354  ") +
           total_line("160  ", "1", "10", "30") + SEPARATOR + limit_line("100  ", "-60  ") + SEPARATOR +
           WARNING + daily_block("0.2", "11  ") + net_block("AB", "2  ", "130  ", "0", "10", "30") + BOTTOM +
           comment(BAND_1) + PROMPT;
}

// Puts the sequence that moves the cursor to the top left after each CLEAR, as terminals get it
// and files do not. The search goes on from at + 1, past the start of the match just handled, so
// no CLEAR gets a second one.
std::string with_cursor_home(std::string text)
{
    for (size_t at = text.find(CLEAR); at != std::string::npos; at = text.find(CLEAR, at + 1))
        text.insert(at + CLEAR.size(), "\x1b[H");
    return text;
}

TEST(OutputFormTest, TerminalsAndNoColor)
{
    const std::vector<std::string> everything{"/l", "/w", "/a", "/y100", "/nAB"};
    const std::string text = full_report_text();
    // A null encoding stands for a file, which gets code page 932 and no cursor movement to the
    // top left. Terminals get that movement and their own encoding; without converters the bytes
    // stay in code page 932. NO_COLOR takes out the renditions whatever the encoding.
    struct {
        const char* what;
        OutputSetting form;
        std::string expected;   /* as it leaves the program */
    } cases[] = {
        {"a file", {}, cp932(text)},
        {"a file, NO_COLOR", {nullptr, true}, cp932(without_renditions(text))},
        {"a UTF-8 terminal", {"UTF-8", false}, with_cursor_home(text)},
        {"a UTF-8 terminal, NO_COLOR", {"UTF-8", true}, with_cursor_home(without_renditions(text))},
        {"a code page 932 terminal", {"SJIS", false}, cp932(with_cursor_home(text))},
        {"a Windows console, written in UTF-16", {"UTF-16LE", false}, utf16le(with_cursor_home(text))},
        {"a UTF-8 terminal on a system without converters: as it is", {"UTF-8", false, false, true},
         cp932(with_cursor_home(text))},
    };
    for (const auto& c : cases) {
        InProcessRun run = report(DECEMBER_LOG, everything, {{12, 14}}, "\n\n", c.form);
        EXPECT_EQ(run.output, c.expected) << c.what;
    }
    /* Stripping must leave the layout sequences. */
    EXPECT_NE(without_renditions(text).find("\x1b[20C"), std::string::npos);
    // Foreground colours 30 to 37 begin with this sequence, as in the \\x1b[34;5m before a
    // comment, so finding it would mean that a colour was left in.
    EXPECT_EQ(without_renditions(text).find("\x1b[3"), std::string::npos);
}

/* NO_COLOR on its way from the environment of the program, a file taking
 * its output; an empty value changes nothing.  Windows finds every
 * environment name in either case, POSIX systems only as written. */
TEST(OutputFormTest, NoColorFromTheProgramsEnvironment)
{
#ifdef _WIN32
    const bool namesInEitherCase = true;
#else
    const bool namesInEitherCase = false;
#endif
    std::string path = write_temporary_file("ZAV.LOG", DECEMBER_LOG);
    struct {
        const char* setting;
        bool withoutColours;
    } cases[] = {
        {"NO_COLOR=1", true},
        {"NO_COLOR=", false},
        {"no_color=1", namesInEitherCase},
    };
    for (const auto& c : cases) {
        // Unlike the rows above, which hand the setting over in OutputSetting, this starts the
        // program with the variable in its environment. The log is named relative to the working
        // directory, so its argument does not begin with a slash.
        ProgramSetup setup;
        setup.arguments = {"/l", "/w", "/a", "/y100", "/nAB", "ZAV.LOG"};
        setup.environment = {c.setting};
        setup.workingDirectory = path.substr(0, path.rfind('/'));
        setup.input = "\n\n";
        ProgramRun run = run_program(setup);
        std::string text = c.withoutColours ? without_renditions(full_report_text()) : full_report_text();
        EXPECT_EQ(run.output, cp932(text)) << c.setting;
        EXPECT_EQ(run.status, 0) << c.setting;
    }
}

TEST(CommentTest, BandsAtTheirEdges)
{
    // Each band begins at its round figure: 999 is still in the first and 1000 in the second, and
    // likewise at 2000, 5000 and 10000. Negative fees fall into the first band, and there is no
    // upper end, so the 64-bit extremes must land in the first and last.
    struct {
        int64_t fee;
        const std::string& band;
    } cases[] = {
        {INT64_MIN, BAND_1}, {-1, BAND_1},   {0, BAND_1},       {999, BAND_1},   {1000, BAND_2},
        {1999, BAND_2},      {2000, BAND_3}, {4999, BAND_3},    {5000, BAND_4},  {9999, BAND_4},
        {10000, BAND_5},     {32767, BAND_5}, {40000, BAND_5},  {INT64_MAX, BAND_5},
    };
    for (const auto& c : cases) {
        // Without the reset the output of earlier rows would stand before this row's comment and
        // the comparison of the whole output would fail.
        capture_reset();
        print_comment(c.fee);
        EXPECT_EQ(capture_output(), cp932("Comment:\x1b[34;5m" + c.band)) << c.fee;
    }
}

}  // namespace
