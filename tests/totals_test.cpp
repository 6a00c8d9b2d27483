/* The field parsers, the split of second counts, the net match and the sums. */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "capture_platform.h"
#include "fast/processor_check.h"
#include "period_log/read/log_load.h"
#include "totals/totals.h"

namespace {

LineText text_of(const std::string& line)
{
    return LineText{line.data(), line.size()};
}

/* A line whose columns from 30 on hold tail. */
std::string fee_line(const std::string& tail)
{
    return "26/12/05 21:00:00     00:01:00" + tail;
}

TEST(FeeTest, WhiteSpaceThenDigits)
{
    struct {
        std::string tail;
        int64_t fee;
    } cases[] = {
        {"   120 yen NET", 120},
        {"\t45", 45},
        {"12a", 12},
        {"-120", 0},
        {"       yen NET", 0},
        {"            12345 rest", 12345},   /* blanks, then a net name of digits */
        {"", 0},
        {"   ", 0},
        {"  40000", 40000},
        {"  32767", 32767},
        {"\xb1" "99", 0},
        {" " + std::string(40, '9'), INT64_MAX},
    };
    for (const auto& c : cases) {
        /* each as it stands, and again with a long rest of line after it */
        for (const std::string& rest : {std::string(), std::string(" yen SAKURA-NET download")}) {
            std::string line = fee_line(c.tail + rest);
            EXPECT_EQ(parse_fee(text_of(line)), c.fee) << "[" << c.tail + rest << "]";
        }
    }
    EXPECT_EQ(parse_fee(text_of("short")), 0);
}

TEST(DurationTest, ThreeTwoCharacterFields)
{
    struct {
        std::string time;   /* columns 22 to 29 */
        int32_t seconds;
    } cases[] = {
        {"01:02:03", 3723}, {" 1: 2: 3", 3723}, {"00:75:00", 4500}, {"-1:00:00", -3600},
        {"+2:00:00", 7200}, {"99:99:99", 99 * 3600 + 99 * 60 + 99},  {"ab:cd:ef", 0},
        {"12x34y56", 12 * 3600 + 34 * 60 + 56}, {"0\x80:00:00", 0},
        {"01 12 34", 3600 + 12 * 60 + 34},  {"01\t12\t34", 3600 + 12 * 60 + 34},
        {"1a:00:00", 3600}, {"- :00:00", 0},    {"\t3:00:00", 10800},
    };
    for (const auto& c : cases) {
        std::string line = "26/12/05 21:00:00     " + c.time + "   120";
        EXPECT_EQ(parse_duration(text_of(line)), c.seconds) << c.time;
    }
    struct {
        std::string line;
        int32_t seconds;
    } cut[] = {
        {"26/12/05 21:00:00     01:02:0", 3720},
        {"26/12/05 21:00:00     01:0", 3600},
        {"26/12/05 21:00:00     1", 3600},
        {"26/12/05", 0},
    };
    for (const auto& c : cut)
        EXPECT_EQ(parse_duration(text_of(c.line)), c.seconds) << c.line;
}

/* A line near the common shape: a time field of mostly digits, then a fee
 * field of blanks, digits and an end, the line cut anywhere. */
std::string near_common_line(std::mt19937& random)
{
    const char timeBytes[] = "0123456789012345678901234567890123456789: -";
    const char ends[] = " y\t0-\x80";
    std::string line = "26/12/05 21:00:00     ";
    for (int i = 0; i < 8; i++)
        line += i == 2 || i == 5 ? ':' : timeBytes[random() % (sizeof timeBytes - 1)];
    line += std::string(random() % 10, ' ');
    for (unsigned i = random() % 10; i > 0; i--)
        line += static_cast<char>('0' + random() % 10);
    line += ends[random() % (sizeof ends - 1)];
    line += random() % 2 ? "yen SAKURA-NET mail" : "12 yen KITANET";
    line.resize(22 + random() % 44);
    return line;
}

/* Summing kept lines in batches with AVX2, as loading hands them over,
 * gives the plain rule's sums line by line, the chosen net's too. */
TEST(FieldModelTest, PairSumsAgreeWithThePlainRule)
{
    if (!(ZAVCALC_VECTOR && fast_loops_in_use()))
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    /* a net by one name, by either of two, and none */
    const NetNames nets[] = {{"SAK", ""}, {"SAK", "KITA"}, {"", ""}};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; round++) {
        const NetNames net = nets[round % 3];
        std::vector<std::string> lines;
        for (size_t i = random() % 300; i > 0; i--)
            lines.push_back(near_common_line(random));
        std::vector<LineText> texts;
        UsageTotals expected{};
        for (const std::string& line : lines) {
            texts.push_back(text_of(line));
            add_to_totals(texts.back(), net, &expected);
        }
        UsageTotals totals{};
        RunningTotals running{net, &totals};
        add_kept_lines(&running, texts.data(), texts.size());
        ASSERT_EQ(totals.totalFee, expected.totalFee) << "round " << round;
        ASSERT_EQ(totals.totalSeconds, expected.totalSeconds) << "round " << round;
        ASSERT_EQ(totals.netAccessCount, expected.netAccessCount) << "round " << round;
        ASSERT_EQ(totals.netFee, expected.netFee) << "round " << round;
        ASSERT_EQ(totals.netSeconds, expected.netSeconds) << "round " << round;
    }
}

/* Each line's figures read in batches with AVX2 are the plain readers'. */
TEST(FieldModelTest, LineFiguresAgreeWithThePlainReaders)
{
    if (!(ZAVCALC_VECTOR && fast_loops_in_use()))
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    std::mt19937 random(11);
    for (int round = 0; round < 3000; round++) {
        std::vector<std::string> lines;
        for (size_t i = random() % 300; i > 0; i--)
            lines.push_back(near_common_line(random));
        std::vector<LineText> texts;
        for (const std::string& line : lines)
            texts.push_back(text_of(line));
        std::vector<LineFigures> figures(texts.size());
        read_line_figures(texts.data(), texts.size(), figures.data());
        for (size_t i = 0; i < texts.size(); i++) {
            ASSERT_EQ(figures[i].fee, parse_fee(texts[i])) << lines[i];
            ASSERT_EQ(figures[i].seconds, parse_duration(texts[i])) << lines[i];
        }
    }
}

TEST(SplitSecondsTest, TruncatesTowardZero)
{
    struct {
        int64_t seconds;
        HmsTime time;
    } cases[] = {
        {3723, {1, 2, 3}},        {59, {0, 0, 59}},           {25 * 3600, {25, 0, 0}},
        {0, {0, 0, 0}},           {-3723, {-1, -2, -3}},      {5000000000, {1388888, 53, 20}},
    };
    for (const auto& c : cases) {
        HmsTime t = split_seconds(c.seconds);
        EXPECT_EQ(t.hours, c.time.hours) << c.seconds;
        EXPECT_EQ(t.minutes, c.time.minutes) << c.seconds;
        EXPECT_EQ(t.seconds, c.time.seconds) << c.seconds;
    }
}

TEST(NetMatchTest, BeginningOfTheName)
{
    struct {
        std::string net;      /* from column 42 to the end of the line */
        const char* netName;
        bool matches;
    } cases[] = {
        {"AB x", "AB", true},      {"ABC x", "AB", true},     {"ABXY", "AB", true},
        {"A x", "AB", false},      {"ab x", "AB", false},     {"XAB x", "AB", false},
        {"AB", "AB", true},        {"AB x", "", false},       {"", "AB", false},
        {"AB x", "AB ", true},     {"ABC x", "AB ", false},   {"AB", "AB ", false},
        {"AB  x", "AB  ", false},  {"\x82\xa9\x82\xa9 x", "\x82\xa9", true},
        {" x", " ", true},         {"A B", "A B", false},     {"A B", "A", true},
    };
    for (const auto& c : cases) {
        std::string line = fee_line("    120 yen " + c.net);
        EXPECT_EQ(net_matches(text_of(line), c.netName), c.matches)
            << "[" << c.net << "] against [" << c.netName << "]";
    }
    std::string shortLine = fee_line("   120");   /* ends before column 42 */
    EXPECT_FALSE(net_matches(text_of(shortLine), "A"));
}

/* The sums of a log of these lines, each ended by a line feed, loaded for
 * a period from 1 December and summed as loading hands them on, as the
 * program sums: by the plain rules, or, where the processor has AVX2, by
 * the fast loops. */
UsageTotals sum(const std::vector<std::string>& lines, NetNames net, bool plain)
{
    std::string log;
    for (const std::string& line : lines)
        log += !line.empty() && line.back() == '\n' ? line : line + "\n";
    std::string path = write_temporary_file("ZAV.LOG", log);
    capture_reset();
    avoid_fast_loops(plain);
    AccountingPeriod period{};
    period.startMonth = 12;
    period.startDay = 1;
    UsageTotals totals{};
    RunningTotals running{net, &totals};
    const char* name = path.c_str();
    LogList logs = single_log(&name);
    EXPECT_TRUE(read_kept_lines_of(&logs, &period, KeptLineSink{add_kept_lines, &running}));
    log_list_release(&logs);
    avoid_fast_loops(false);
    return totals;
}

std::vector<std::string> repeated(int count, const std::string& line)
{
    return std::vector<std::string>(static_cast<size_t>(count), line);
}

TEST(SumTest, EveryKeptLineCountsAndTheNetToo)
{
    const std::string huge = "26/12/01 21:00:00     00:10:00 " + std::string(40, '9');
    struct {
        const char* what;
        std::vector<std::string> lines;
        NetNames net;
        UsageTotals totals;   /* projectedFee unused */
    } cases[] = {
        {"the net's lines among others",
         {log_line("11/30", "05:00:00", "999", "AB"),   /* before the period: dropped */
          log_line("12/01", "00:10:00", "120", "ABC"), log_line("12/02", "01:00:00", "30", "A"),
          log_line("11/20", "00:00:30", "5", "AB"),     /* dated outside, after the first inside: counted */
          "26/12/03 21:00:00     00:00:10",             /* ends before the fee */
          ""},
         {"AB", ""}, {155, 600 + 3600 + 30 + 10, 0, 2, 125, 630}},
        {"nothing kept", {}, {"AB", ""}, {0, 0, 0, 0, 0, 0}},
        {"no net chosen", {log_line("12/01", "00:10:00", "120", "AB")}, {"", ""}, {120, 600, 0, 0, 0, 0}},
        {"past sixteen bits", repeated(3, log_line("12/01", "00:10:00", "40000", "AB")), {"AB", ""},
         {120000, 1800, 0, 3, 120000, 1800}},
        {"up to the 16-bit edge",
         {log_line("12/01", "00:10:00", "32000", "X"), log_line("12/01", "00:10:00", "767", "X")}, {"X", ""},
         {32767, 1200, 0, 2, 32767, 1200}},
        {"a fee that saturates", {huge, huge}, {"", ""}, {INT64_MAX, 1200, 0, 0, 0, 0}},
        /* long enough for the pair loop's runs of 256 lines, and an odd one over */
        {"a long log", repeated(601, log_line("12/05", "00:01:02", "7", "AB")), {"AB", ""},
         {601 * 7, 601 * 62, 0, 601, 601 * 7, 601 * 62}},
        /* a name as typed beside the converted one: a line of either counts, once */
        {"either of two names",
         {log_line("12/01", "00:10:00", "120", "ABC"), log_line("12/02", "01:00:00", "30", "CD"),
          log_line("12/02", "00:00:05", "1", "EF")},
         {"AB", "CD"}, {151, 4205, 0, 2, 150, 4200}},
        {"a line of both names", {log_line("12/01", "00:10:00", "120", "ABC")}, {"AB", "A"},
         {120, 600, 0, 1, 120, 600}},
        {"the name as typed alone", {log_line("12/01", "00:10:00", "120", "ABC")}, {"XY", "AB"},
         {120, 600, 0, 1, 120, 600}},
    };
    for (const auto& c : cases) {
        for (bool plain : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", plain rules" : ", as the processor allows"));
            UsageTotals t = sum(c.lines, c.net, plain);
            EXPECT_EQ(t.totalFee, c.totals.totalFee);
            EXPECT_EQ(t.totalSeconds, c.totals.totalSeconds);
            EXPECT_EQ(t.netAccessCount, c.totals.netAccessCount);
            EXPECT_EQ(t.netFee, c.totals.netFee);
            EXPECT_EQ(t.netSeconds, c.totals.netSeconds);
        }
    }
}

}  // namespace
