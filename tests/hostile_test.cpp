/* Hostile input end to end: whatever the log, the arguments, the environment
 * or the standard streams hold, the program ends cleanly, in time, with the
 * output it owes. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string CLEAR = "\x1b[2J";
const std::string TOP_BORDER = "+" + std::string(75, '-') + "+\n";

/* A report begins by clearing the screen and draws its top border. */
void expect_report(const ProgramRun& r)
{
    EXPECT_EQ(r.output.compare(0, CLEAR.size(), CLEAR), 0);
    EXPECT_NE(r.output.find(TOP_BORDER), std::string::npos);
}

std::string access_count(uint64_t n)
{
    std::string padded = std::to_string(n);
    if (padded.size() < 5)
        padded.resize(5, ' ');
    return cp932("全 ア ク セ ス 回 数   ： \x1b[35m" + padded + "\x1b[0m回");
}

std::string noise(size_t size, uint64_t seed)
{
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<char>(seed >> 56);
    }
    return bytes;
}

std::string lines_of(size_t count, const std::string& line)
{
    std::string log;
    log.reserve(count * line.size());
    for (size_t i = 0; i < count; i++)
        log += line;
    return log;
}

/* A line dated in the period, exactly length characters long before its line feed. */
std::string line_of_length(size_t length)
{
    std::string line = log_line("12/14", "00:01:00", "10", "NET", "");
    line.resize(length, 'x');
    return line + "\n";
}

struct HostileCase {
    const char* what;
    std::function<void(ProgramSetup*)> prepare;
    std::function<void(const ProgramRun&)> check;
};

/* Runs each case as a program of its own, on today (the test build's
 * default date when null): it must end, without a crash, and pass its
 * check.  The run's time limit only tells a hang; how fast such logs are
 * read is measured by bench/run. */
void run_cases(const std::vector<HostileCase>& cases, const char* today = nullptr)
{
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSetup setup;
        if (today != nullptr)
            setup.today = today;
        c.prepare(&setup);
        ProgramRun r = run_program(setup);
        EXPECT_FALSE(r.timedOut);
        EXPECT_FALSE(r.crashed);
        c.check(r);
    }
}

auto reports(uint64_t accesses)
{
    return [accesses](const ProgramRun& r) {
        EXPECT_EQ(r.status, 0);
        expect_report(r);
        EXPECT_NE(r.output.find(access_count(accesses)), std::string::npos);
    };
}

/* An error line and its exit status. */
auto fails_with(const std::string& utf8, int status)
{
    return [utf8, status](const ProgramRun& r) {
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.output, cp932(utf8));
    };
}

auto ends_cleanly()
{
    return [](const ProgramRun& r) {
        EXPECT_EQ(r.status, 0);
        expect_report(r);
    };
}

#ifdef _WIN32
const size_t LONG_ARGUMENT = 32000;   /* Windows takes command lines of 32,767 characters */
#else
const size_t LONG_ARGUMENT = 100 << 10;
#endif

TEST(HostileInputTest, EndsCleanly)
{
    const std::string nul(1, '\0');
    const std::string hundredDigits(100, '7');
    std::string cutLines;
    for (size_t length : {77, 78, 79, 80, 254, 255})
        cutLines += line_of_length(length).substr(0, length < 78 ? length : 78) + "\n";

    std::vector<HostileCase> cases = {
        {"empty file", [](ProgramSetup* s) { with_log(s, ""); }, reports(0)},
        {"only carriage returns", [](ProgramSetup* s) { with_log(s, std::string(100000, '\r')); }, reports(0)},
        {"only Ctrl-Z", [](ProgramSetup* s) { with_log(s, std::string(1000, '\x1a')); }, reports(0)},
        {"binary noise", [](ProgramSetup* s) { with_log(s, noise(4 << 20, 7), {"/l", "/a", "/y", "/n"}); },
         ends_cleanly()},
        {"zero bytes inside lines",
         [nul](ProgramSetup* s) {
             with_log(s, log_line("12/14", "00:01:00", "10", "A" + nul + "B") + nul + nul + "\n" +
                             "26/1" + nul + "2/14\n");
         },
         reports(3)},
        {"one line of 10 MB",
         [](ProgramSetup* s) { with_log(s, log_line("12/14", "00:01:00", "10", std::string(10 << 20, 'N'))); },
         reports(1)},
        {"a million short lines, all kept",
         [](ProgramSetup* s) { with_log(s, lines_of(1000000, "26/12/14\n")); }, reports(1000000)},
        {"lines of 77 to 255 characters",
         [](ProgramSetup* s) {
             std::string log;
             for (size_t length : {77, 78, 79, 80, 254, 255})
                 log += line_of_length(length);
             with_log(s, log, {"/l"});
         },
         [cutLines](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_NE(r.output.find(cutLines + "\n"), std::string::npos);
             EXPECT_NE(r.output.find(access_count(6)), std::string::npos);
         }},
        {"log path is a directory",
         [](ProgramSetup* s) { s->arguments = {"."}; }, fails_with("error:ログファイルが存在しません。\n", 1)},
        {"ZAVADUV of 100 KB",
         [](ProgramSetup* s) { s->environment = {"ZAVADUV=" + std::string(100 << 10, 'd') + "/"}; s->arguments = {"x"}; },
         fails_with("error:ログファイルが存在しません。\n", 1)},
        {"a thousand arguments",
         [](ProgramSetup* s) {
             with_log(s, line_of_length(60));
             std::vector<std::string> many(999, "/a");
             many.push_back("ZAV.LOG");
             s->arguments = many;
         },
         reports(1)},
        {"a long argument",
         [](ProgramSetup* s) { s->arguments = {std::string(LONG_ARGUMENT, 'f')}; },
         fails_with("error:ログファイルが存在しません。\n", 1)},
        {"a /n of 1000 bytes",
         [](ProgramSetup* s) { with_log(s, line_of_length(60), {"/o", "/n" + std::string(1000, 'n')}); },
         [](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             std::string heading = " ----------------------------------------------------------------------------\n   " +
                                   std::string(49, 'n') + " ";
             EXPECT_EQ(r.output.substr(0, heading.size()), heading);
         }},
        /* a hundred 7s wrapped in 16 bits are 7281, no day of a month */
        {"/d with 100 digits",
         [hundredDigits](ProgramSetup* s) { with_log(s, line_of_length(60), {"/d" + hundredDigits}); },
         fails_with("error:日にち指定エラー\n", 2)},
        {"/y with 100 digits",
         [hundredDigits](ProgramSetup* s) { with_log(s, line_of_length(60), {"/y" + hundredDigits}); },
         [](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_NE(r.output.find("\x1b[34m9223372036854775807\x1b[0m"), std::string::npos);
             EXPECT_NE(r.output.find("\x1b[31m9223372036854775797\x1b[0m"), std::string::npos);
         }},
        {"standard input closed",
         [](ProgramSetup* s) { with_log(s, line_of_length(60), {"/l", "/w"}); s->closeInput = true; },
         reports(1)},
    };
    run_cases(cases);
}

/* A log that opens and then cannot be read ends the run with its own error
 * line and status 1. */
TEST(HostileInputTest, ReadErrorAfterOpening)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file here that opens and then fails to read";
#else
    ProgramSetup setup;
    setup.workingDirectory = "/proc/self";
    setup.arguments = {"mem"};
    ProgramRun r = run_program(setup);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.crashed);
    fails_with("error:ログファイルの読み込みに失敗しました。\n", 1)(r);
#endif
}

/* Address space the memory tests leave the program: less than a million
 * lines would need if they were stored. */
constexpr size_t MEMORY_LIMIT = size_t{48} << 20;

/* The looking-back views on hostile logs: half a million year ends, every
 * byte value in names, a million distinct names, one period chosen far
 * back among the year ends; each ends cleanly, and
 * history keeps no line, so a log far larger than the memory the program
 * may have is looked back over all the same. */
TEST(HostileInputTest, ViewsEndCleanly)
{
    std::string yearEnds;
    for (int i = 0; i < 500000; i++)
        yearEnds += "26/12/05\n26/01/05\n26/07/05\n";
    std::string everyByte;
    for (int c = 0; c < 256; c++) {
        everyByte += log_line("12/03", "00:01:00", "10", std::string(1, static_cast<char>(c)) + "x");
        everyByte += log_line("12/03", "00:01:00", "10", std::string(2, static_cast<char>(c)));
    }
    std::string distinct;
    for (int i = 0; i < 1000000; i++)
        distinct += log_line("12/03", "00:01:00", "1", "N" + std::to_string(i));
    std::vector<HostileCase> cases = {
        {"half a million year ends",
         [yearEnds](ProgramSetup* s) { with_log(s, yearEnds, {"--history", "--days", "--nets"}); },
         [](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             /* the first period half a million years back, before year 1 */
             EXPECT_NE(r.output.find(cp932("\x1b[31m始  \x1b[0m-497974/12/01-12/31")), std::string::npos);
             EXPECT_NE(r.output.find(cp932("（アクセスのない期間が 5 回続きます）")), std::string::npos);
         }},
        /* --period keeps every December of the two thousand years that may
         * still be year 0's while it walks the half million */
        {"half a million year ends, --period in year 0",
         [yearEnds](ProgramSetup* s) { with_log(s, yearEnds, {"--period", "0000/12", "--history"}); },
         [](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_NE(r.output.find(cp932("\x1b[31m  選\x1b[0m0000/12/01-12/31")), std::string::npos);
         }},
        {"half a million year ends, --period in year 0, its report",
         [yearEnds](ProgramSetup* s) { with_log(s, yearEnds, {"--period", "0000/12"}); },
         [](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_NE(r.output.find(cp932("0000年12月 1日～0000年12月31日")), std::string::npos);
             EXPECT_NE(r.output.find("\x1b[35m1    \x1b[0m"), std::string::npos);
         }},
        {"every byte value in names",
         [everyByte](ProgramSetup* s) { with_log(s, everyByte, {"--nets", "--json"}); },
         [](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_NE(r.output.find("\"share\": "), std::string::npos);
         }},
        {"a million distinct names",
         [distinct](ProgramSetup* s) { with_log(s, distinct, {"--nets"}); },
         [](const ProgramRun& r) {
             EXPECT_EQ(r.status, 0);
             EXPECT_NE(r.output.find("\x1b[35m1000000\x1b[0m"), std::string::npos);
         }},
    };
    run_cases(cases, "2026/12/14");
}

/* No output stores a line: the views, the report and its last ten (/l,
 * the JSON object's, which it keeps as the lines pass) and the report of
 * a chosen period with its views read a log whose records would need
 * 80 MB under a limit far below that; so does the report of a log kept
 * for eight years, of its current period, of every year's lines and of a
 * period chosen two years back. */
TEST(HostileInputTest, OutputsKeepNoLine)
{
    if (const char* why = no_memory_limit_because())
        GTEST_SKIP() << why;
    const std::string oneDay = lines_of(1000000, "26/12/14\n");
    std::string years;
    for (int year = 0; year < 8; year++) {
        for (int month = 1; month <= 12; month++) {
            char line[16];
            snprintf(line, sizeof line, "26/%02d/14\n", month);
            years += lines_of(10417, line);
        }
    }
    const std::string textCount = "\x1b[35m1000000\x1b[0m";
    const std::string jsonCount = "\"accesses\": 1000000";
    const std::string lastTen = "\"lastTen\": [\"26/12/14\", \"26/12/14\", \"26/12/14\", \"26/12/14\", "
                                "\"26/12/14\", \"26/12/14\", \"26/12/14\", \"26/12/14\", \"26/12/14\", "
                                "\"26/12/14\"]";
    const std::string lastTenText = lines_of(10, "26/12/14\n") + "\n";
    struct ViewCase {
        const std::string* log;
        std::vector<std::string> switches;
        std::vector<std::string> shown;
    };
    const ViewCase cases[] = {
        {&oneDay, {"--history"}, {textCount}},
        {&oneDay, {"--history", "--json"}, {jsonCount, "\"history\": {\"periods\": [{\"start\": \"2026-12-01\", "
                                                       "\"end\": \"2026-12-31\", \"accesses\": 1000000"}},
        {&oneDay, {"--days", "--json"}, {jsonCount, "{\"date\": \"2026-12-14\", \"accesses\": 1000000"}},
        {&oneDay, {"--nets", "--json", "/l"}, {jsonCount, lastTen, "\"nets\": [{\"name\": \"\", \"accesses\": 1000000"}},
        {&oneDay, {}, {"\x1b[35m1000000"}},
        {&oneDay, {"/l"}, {lastTenText, "\x1b[35m1000000"}},
        {&oneDay, {"--json", "/l"}, {jsonCount, lastTen}},
        {&years, {"/l"}, {lastTenText, "\x1b[35m10417"}},
        {&years, {"--json", "/l"}, {"\"accesses\": 10417", lastTen}},
        /* every line from the first December's on */
        {&years, {"--every-year"}, {"\x1b[35m885445"}},
        {&oneDay, {"--period", "0", "/l"}, {lastTenText, "\x1b[35m1000000"}},
        {&oneDay, {"--period", "2026/12", "--json", "--days", "--nets", "/l"}, {jsonCount, lastTen}},
        {&years, {"--period", "-24", "--json", "--days", "--nets", "/l"}, {"\"accesses\": 10417", lastTen}},
    };
    for (const ViewCase& c : cases) {
        std::string named = c.log == &years ? "eight years" : "one day";
        for (const std::string& s : c.switches)
            named += " " + s;
        SCOPED_TRACE(named);
        ProgramSetup setup;
        with_log(&setup, *c.log, c.switches);
        setup.today = "2026/12/14";
        setup.addressSpaceLimit = MEMORY_LIMIT;
        ProgramRun r = run_program(setup);
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.status, 0);
        for (const std::string& part : c.shown)
            EXPECT_NE(r.output.find(part), std::string::npos) << part;
    }
}

}  // namespace
