/* The command line: the switches, the logs' names and the usage text. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "capture_platform.h"
#include "period_log/calendar/period.h"
#include "run/switches.h"
#include "test_support.h"

namespace {

// Kept in UTF-8 like this source; the program's output is code page 932, so the tests pass these
// through cp932 before comparing.
const std::string BAD_SWITCH = "error:オプションスイッチの指定が不良です。\n";
const std::string BAD_START_DAY = "error:日にち指定エラー\n";

// What one call of parse found. The line's log names, and the options' list of arguments not read,
// are pointers, so they are to be looked at before parse is called again.
struct Parsed {
    bool goesOn;
    RunOptions options;
    AccountingPeriod period;
    std::string output;
    CommandLine line;
};

/* Reads a command line of these arguments, after the program's name, today
 * being month/day, and writes what it ends with.  The arguments, and the
 * lists the line makes of them, are kept until the next call, as the
 * line's log names point into them. */
Parsed parse(const std::vector<std::string>& given, int month = 5, int day = 14,
             const std::vector<std::string>& environment = {})
{
    static std::vector<std::string> arguments;
    static std::vector<char*> argv;
    static CommandLine kept{};
    // Releases the last call's line before the arguments it points into are replaced. On the first
    // call kept is all zero, an empty line.
    command_line_release(&kept);
    arguments = given;
    argv = {const_cast<char*>("zavcalc")};
    capture_reset();
    capture_set_dates({{month, day}});
    capture_set_environment(environment);
    Parsed parsed{true, RunOptions{}, AccountingPeriod{}, "", CommandLine{}};
    // Today has to be in the period before the command line is read, because whether a /d day is
    // accepted depends on the date.
    read_today(&parsed.period);
    // The pointers are taken once arguments is complete; adding to it later could move the strings
    // and leave argv pointing at nothing.
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    // The count leaves out the closing null, as main's argc does.
    read_command_line(static_cast<int>(argv.size()) - 1, argv.data(), platform_environment(), &parsed.period,
                      &parsed.line);
    // The copy shares the line's lists, so the next call's release frees them and the tests
    // release nothing themselves.
    kept = parsed.line;
    write_command_line_end(&parsed.line);
    parsed.goesOn = parsed.line.outcome == COMMAND_LINE_RUN;
    parsed.options = parsed.line.options;
    // Read after write_command_line_end, so that the error, help or usage text it wrote is
    // included; for a line that runs it is empty.
    parsed.output = capture_output();
    return parsed;
}

// "/" and "-" introduce a switch alike, and letters after a flag's own are ignored: "/wxyz" is /w.
// The last argument is applied as a switch even though it is also the one tried as the log.
TEST(SwitchTest, FlagsAndValues)
{
    Parsed p = parse({"/a", "-l", "/wxyz", "/o"});
    EXPECT_TRUE(p.goesOn);
    EXPECT_EQ(p.options.showDailyAverage, 1);
    EXPECT_EQ(p.options.showLastTen, 1);
    EXPECT_EQ(p.options.waitAtEnd, 1);
    EXPECT_EQ(p.options.netOnly, 1);
    EXPECT_EQ(p.options.showNet, 0);
    EXPECT_EQ(p.options.useLimit, 0);
    EXPECT_EQ(p.output, "");

    Parsed o = parse({"/o"});
    EXPECT_EQ(o.options.netOnly, 1);
    // Adding the flags up checks in one comparison that /o alone turned on none of them.
    EXPECT_EQ(o.options.showDailyAverage + o.options.showLastTen + o.options.waitAtEnd +
                  o.options.showNet + o.options.useLimit,
              0);
}

// Letters are matched in their own case, so "/A" and "/D15" are refused where "/a" and "/d15" are
// not. A bare "/" or "-" is bad here because another argument follows it; as the last argument "-"
// is a log's name.
TEST(SwitchTest, UnrecognisedLettersEndTheRun)
{
    for (const char* argument : {"/D15", "/x", "/", "-", "/A", "-Y300", "/ a"}) {
        // The bad switch stands between two good ones, so that /l shows whether reading stopped
        // there.
        Parsed p = parse({"/a", argument, "/l"});
        EXPECT_FALSE(p.goesOn) << argument;
        EXPECT_EQ(p.output, cp932(BAD_SWITCH)) << argument;
        EXPECT_EQ(p.options.showLastTen, 0) << "switches after a bad one are not applied";
    }
}

// A start day is accepted up to the length of the month before today's: in May, after April, 30
// passes and 31 does not, while on January 5 the 31 of December passes. In March the limit is 28,
// even on the 31st.
TEST(SwitchTest, StartDay)
{
    // The number is kept in 16 bits before it is checked: 65537 becomes 1, 65566 becomes 30, and
    // 65567 becomes 31, which May refuses. Digits are read up to the first other character, so
    // "/d15x" is 15 and "/d:15", with no digit first, is 0. Leading zeros count for nothing,
    // however many there are.
    struct {
        const char* argument;
        int month, day;
        bool accepted;
        uint16_t startDay;
    } cases[] = {
        {"/d15", 5, 14, true, 15},   {"-d15", 5, 14, true, 15},   {"/d", 5, 14, true, 0},
        {"/d:15", 5, 14, true, 0},   {"/d15x", 5, 14, true, 15},  {"/d0", 5, 14, true, 0},
        {"/d32", 1, 10, false, 0},   {"/d31", 5, 14, false, 0},   {"/d30", 5, 14, true, 30},
        {"/d29", 3, 31, false, 0},   {"/d28", 3, 10, true, 28},   {"/d31", 1, 5, true, 31},
        {"/d65537", 5, 14, true, 1}, {"/d65566", 5, 14, true, 30}, {"/d65567", 5, 14, false, 0},
        {"/d0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000015",
         5, 14, true, 15},
    };
    for (const auto& c : cases) {
        Parsed p = parse({c.argument}, c.month, c.day);
        EXPECT_EQ(p.goesOn, c.accepted) << c.argument << " on " << c.month << "/" << c.day;
        EXPECT_EQ(p.output, c.accepted ? "" : cp932(BAD_START_DAY)) << c.argument;
        // A refused row's startDay of 0 is only a filler and is not compared.
        if (c.accepted) {
            EXPECT_EQ(p.period.startDay, c.startDay) << c.argument;
        }
    }
    // Of two /d switches the later one holds, whichever day is larger.
    EXPECT_EQ(parse({"/d10", "/d3"}).period.startDay, 3);
}

// The limit is read as white space, one sign, then digits up to the first other character. Unlike
// the day of /d, a number too large does not wrap round but stops at the end of the 64-bit range.
TEST(SwitchTest, Limit)
{
    // "/y--5" is 0 because the second "-" is no digit. 32767, -32768 and 40000 show that the value
    // is not held to 16 bits, and 9223372036854775808, one past the largest, gives INT64_MAX.
    struct {
        const char* argument;
        int64_t limit;
    } cases[] = {
        {"/y", 0},
        {"/y3000", 3000},
        {"/y-500", -500},
        {"/y+300", 300},
        {"/y12abc", 12},
        {"/y \t\n42", 42},
        {"/y--5", 0},
        {"/yabc", 0},
        {"/y32767", 32767},
        {"/y-32768", -32768},
        {"/y40000", 40000},
        {"/y9223372036854775807", INT64_MAX},
        {"/y9223372036854775808", INT64_MAX},
        {"/y-9223372036854775808", INT64_MIN},
        {"/y-99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999", INT64_MIN},
        {"/y99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999", INT64_MAX},
    };
    for (const auto& c : cases) {
        Parsed p = parse({c.argument});
        EXPECT_TRUE(p.goesOn);
        // A bare "/y" turns the limit on as well, at 0 yen, so useLimit and not the value tells
        // whether one was given.
        EXPECT_EQ(p.options.useLimit, 1) << c.argument;
        EXPECT_EQ(p.options.limitYen, c.limit) << c.argument;
    }
    EXPECT_EQ(parse({"/y100", "/y7"}).options.limitYen, 7);
}

// A net name keeps at most 49 bytes and is never cut inside a double-byte character, which may
// leave it at 48. Spaces are kept, as in "AB ".
TEST(SwitchTest, NetName)
{
    // 0x82 is a lead byte, so the two bytes count as one character when the name is cut.
    const std::string sjisKa = "\x82\xa9";   /* a double-byte character */
    // 47 single bytes and one character make exactly 49, so only the "y" goes. Sixty 0x88 bytes
    // pair up as lead and trail: 24 pairs make 48 and the next would end at 50. With "a" in front
    // the same 24 pairs end at 49. 0xA0 is not a lead byte, so there 49 single bytes stay.
    struct {
        std::string argument;
        std::string name;
    } cases[] = {
        {"/n", ""},
        {"/nNET", "NET"},
        {"/nAB ", "AB "},
        {"/n" + std::string(49, 'x'), std::string(49, 'x')},
        {"/n" + std::string(50, 'x'), std::string(49, 'x')},
        {"/n" + std::string(1000, 'x'), std::string(49, 'x')},
        /* 48 single bytes and a double-byte character: the character would
         * end at byte 50, so it goes whole */
        {"/n" + std::string(48, 'x') + sjisKa, std::string(48, 'x')},
        {"/n" + std::string(47, 'x') + sjisKa + "y", std::string(47, 'x') + sjisKa},
        {"/n" + sjisKa + sjisKa + std::string(60, 'z'), sjisKa + sjisKa + std::string(45, 'z')},
        /* a trail byte that looks like a lead byte is still a trail byte */
        {"/n" + std::string(60, '\x88'), std::string(48, '\x88')},
        {"/na" + std::string(60, '\x88'), "a" + std::string(48, '\x88')},
        {"/n" + std::string(60, '\xa0'), std::string(49, '\xa0')},
    };
    for (const auto& c : cases) {
        Parsed p = parse({c.argument});
        EXPECT_TRUE(p.goesOn);
        EXPECT_EQ(p.options.showNet, 1);
        // A failure shows the argument's length, which tells the long rows apart better than their
        // repeated bytes.
        EXPECT_EQ(std::string(p.options.netName), c.name) << c.argument.size();
    }
    // The later name replaces the earlier one; they are not joined.
    EXPECT_STREQ(parse({"/nA", "/nB"}).options.netName, "B");
}

/* A /n value typed in the locale's character set is converted into code
 * page 932; where its own bytes are other code page 932 text, it matches as
 * typed too. */
TEST(SwitchTest, NetNameTypedInTheLocale)
{
    // Thirty characters are 90 bytes in UTF-8 and 60 in code page 932, so both forms of the name
    // are past the limit. Read as code page 932, the UTF-8 bytes also fall into pairs, so each
    // form is cut at 48.
    const std::string a30 = [] { std::string s; for (int i = 0; i < 30; i++) s += "あ"; return s; }();
    // asTyped is empty where the typed bytes are no code page 932 text or where nothing was
    // converted. The 9 bytes of "さくら" end in 0x89, a lead byte without a trail, so they are not
    // such text; with "NET" behind them 0x89 takes the "N" as its trail, and the typed form is
    // kept too.
    struct {
        const char* what;
        std::string argument;
        const char* charset;   /* null: the arguments are code page 932 already */
        std::string name;
        std::string asTyped;
    } cases[] = {
        {"UTF-8 name", "/nさくら", "UTF-8", cp932("さくら"), ""},
        {"- form, its bytes code page 932 text too", "-nさくらNET", "UTF-8", cp932("さくら") + "NET", "さくらNET"},
        {"the log's own bytes, valid UTF-8 as well", "/n\xe3\x81\x82\x60", "UTF-8", cp932("あ") + "`",
         "\xe3\x81\x82\x60"},
        {"ASCII stays", "/nNET~\\", "UTF-8", "NET~\\", ""},
        {"invalid UTF-8 stays", "/n\x82\xa0", "UTF-8", "\x82\xa0", ""},
        {"no code page 932 form stays", "/n\xc3\xa7", "UTF-8", "\xc3\xa7", ""},
        {"both cut at a character", "/n" + a30, "UTF-8", cp932(a30).substr(0, 48), a30.substr(0, 48)},
        {"EUC-JP name", "/n\xa4\xb5", "EUC-JP", cp932("さ"), "\xa4\xb5"},
        {"a code page 932 locale", "/nさくら", nullptr, "さくら", ""},
    };
    // Rows left out are gathered and named after the loop, since GTEST_SKIP returns from the test
    // at once and would drop the rows still to come.
    std::string skipped;
    for (const auto& c : cases) {
#ifdef _WIN32
        /* Windows gives the arguments in UTF-16: only UTF-8 is asked of it. */
        if (c.charset != nullptr && strcmp(c.charset, "UTF-8") != 0) {
            skipped += std::string(skipped.empty() ? "" : "; ") + c.what;
            continue;
        }
#endif
        capture_reset();
        // Has to come after the reset and before the line is read, which is why this test calls
        // read_command_line itself: parse does both in one go.
        capture_set_locale_charset(c.charset);
        CommandLine line;
        AccountingPeriod period{};
        std::string argument = c.argument;
        char* argv[] = {const_cast<char*>("zavcalc"), &argument[0], nullptr};
        read_command_line(2, argv, nullptr, &period, &line);
        EXPECT_EQ(line.outcome, COMMAND_LINE_RUN) << c.what;
        EXPECT_EQ(std::string(line.options.netName), c.name) << c.what;
        EXPECT_EQ(std::string(line.options.netNameAsTyped), c.asTyped) << c.what;
        // This line was not made by parse, so nothing else releases it; it is done for each row,
        // before argument and argv go out of scope.
        command_line_release(&line);
    }
    // Leaves the capture platform reset for the next test, without the last row's character set.
    capture_reset();
    if (!skipped.empty())
        GTEST_SKIP() << "rows skipped on Windows: " << skipped;
}

// The one-letter forms look at the first letter only, so "/help" and "-?anything" are help. A long
// switch has to match whole: "--versio", "--jsonx" and "--json=1" are refused, and so is
// "--nets-by", though it begins a longer name.
TEST(SwitchTest, HelpVersionAndLongSwitches)
{
    struct {
        const char* argument;
        CommandLineOutcome outcome;
    } cases[] = {
        {"/?", COMMAND_LINE_HELP},           {"-?", COMMAND_LINE_HELP},
        {"/h", COMMAND_LINE_HELP},           {"-h", COMMAND_LINE_HELP},
        {"/help", COMMAND_LINE_HELP},        {"-?anything", COMMAND_LINE_HELP},
        {"--help", COMMAND_LINE_HELP},       {"--version", COMMAND_LINE_VERSION},
        {"--json", COMMAND_LINE_RUN},        {"--history", COMMAND_LINE_RUN},
        {"--utf8", COMMAND_LINE_RUN},        {"--utf8=1", COMMAND_LINE_BAD_SWITCH},
        {"--alert", COMMAND_LINE_RUN},       {"--alerts", COMMAND_LINE_BAD_SWITCH},
        {"--days", COMMAND_LINE_RUN},        {"--nets", COMMAND_LINE_RUN},
        {"--nets-by-period", COMMAND_LINE_RUN}, {"--nets-by", COMMAND_LINE_BAD_SWITCH},
        {"/H", COMMAND_LINE_BAD_SWITCH},     {"--help=x", COMMAND_LINE_BAD_SWITCH},
        {"--json=1", COMMAND_LINE_BAD_SWITCH}, {"--Help", COMMAND_LINE_BAD_SWITCH},
        {"--versio", COMMAND_LINE_BAD_SWITCH}, {"--jsonx", COMMAND_LINE_BAD_SWITCH},
        {"---help", COMMAND_LINE_BAD_SWITCH}, {"/-help", COMMAND_LINE_BAD_SWITCH},
        {"--x", COMMAND_LINE_BAD_SWITCH},    {"--", COMMAND_LINE_RUN},
    };
    for (const auto& c : cases) {
        // The log's name behind each switch keeps the switch from being the last argument, and
        // gives "--" a name to follow it.
        Parsed p = parse({c.argument, "ZAV.LOG"});
        EXPECT_EQ(p.line.outcome, c.outcome) << c.argument;
        if (c.outcome == COMMAND_LINE_BAD_SWITCH) {
            EXPECT_EQ(p.output, cp932(BAD_SWITCH)) << c.argument;
            // rejected is the whole argument as typed, not just the letter that was not known.
            EXPECT_STREQ(p.line.rejected, c.argument);
        }
    }
}

/* --json and --utf8 set the form of every line, so each counts wherever it
 * stands among the switches. */
TEST(SwitchTest, TextFormIsFoundAmongTheSwitchesUpToTheEnd)
{
    // "--" ends the search, so a "--json" behind it is a log's name. The spelling must be exact:
    // "--jsonx", "-json", "/json" and "--utf-8" set nothing. With "/h" between them both switches
    // still count.
    struct {
        std::vector<std::string> arguments;   /* after the program's name */
        bool json;
        bool utf8;
    } cases[] = {
        {{"--json"}, true, false},
        {{"/x", "/a", "--json", "ZAV.LOG"}, true, false},   /* after a bad switch too */
        {{"ZAV.LOG", "--json"}, true, false},
        {{"--", "--json"}, false, false},
        {{"/a", "--jsonx", "-json", "/json"}, false, false},
        {{}, false, false},
        {{"/x", "--utf8", "ZAV.LOG"}, false, true},
        {{"--utf8", "/h", "--json"}, true, true},
        {{"--", "--utf8"}, false, false},
        {{"/a", "--utf-8", "/utf8"}, false, false},
    };
    // Several rows end in an error, help or usage text, so only the two options are compared, not
    // whether the line goes on.
    for (const auto& c : cases) {
        Parsed p = parse(c.arguments);
        EXPECT_EQ(p.options.jsonOutput, c.json ? 1 : 0) << testing::PrintToString(c.arguments);
        EXPECT_EQ(p.options.utf8Output, c.utf8 ? 1 : 0) << testing::PrintToString(c.arguments);
    }
}

/* Which logs a command line names: every argument after "--", else the
 * last argument, and with ZAVADUV set its ZAV.LOG alone. */
TEST(CommandLineTest, LogNames)
{
    // A "--" with nothing after it is itself the last argument and so the log's name, and only the
    // first "--" is the mark. ZAVADUV's value is put in front of ZAV.LOG as it stands: "/zav"
    // gives "/zavZAV.LOG", and an empty value gives "ZAV.LOG".
    struct {
        std::vector<std::string> arguments;
        const char* variable;   /* ZAVADUV's value; null: not set */
        std::vector<std::string> logs;
    } cases[] = {
        {{"ZAV.LOG"}, nullptr, {"ZAV.LOG"}},
        {{"a.log", "b.log"}, nullptr, {"b.log"}},
        {{"/a", "a.log"}, nullptr, {"a.log"}},
        {{"/l"}, nullptr, {"/l"}},
        {{"a.log", "/a"}, nullptr, {"/a"}},
        {{"/a", "/home/me/ZAV.LOG"}, nullptr, {"/home/me/ZAV.LOG"}},
        {{"--", "a.log", "b.log"}, nullptr, {"a.log", "b.log"}},
        {{"x.log", "/a", "--", "-old.log", "/l", "b.log"}, nullptr, {"-old.log", "/l", "b.log"}},
        {{"/a", "--"}, nullptr, {"--"}},
        {{"--", "--", "a.log"}, nullptr, {"--", "a.log"}},
        {{"--", "/home/me/ZAV.LOG"}, nullptr, {"/home/me/ZAV.LOG"}},
        {{"/a", "-"}, nullptr, {"-"}},
        {{"-"}, "/zav/", {"/zav/ZAV.LOG"}},
        {{"a.log"}, "/zav/", {"/zav/ZAV.LOG"}},
        {{"--", "a.log", "b.log"}, "/zav/", {"/zav/ZAV.LOG"}},
        {{"/a"}, "/zav", {"/zavZAV.LOG"}},
        {{"/a"}, "", {"ZAV.LOG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + (c.variable ? std::string(" ZAVADUV=") + c.variable : ""));
        // Another variable whose name begins with ZAV is present in each row, so that a match on
        // the start of the name alone would be noticed.
        std::vector<std::string> environment{"ZAVPATH=/elsewhere/"};
        if (c.variable != nullptr)
            environment.push_back(std::string("ZAVADUV=") + c.variable);
        Parsed p = parse(c.arguments, 5, 14, environment);
        ASSERT_TRUE(p.goesOn);
        // A variable set to nothing still counts as set: logDirectory is then an empty text, not
        // null.
        EXPECT_EQ(p.line.logDirectory == nullptr, c.variable == nullptr);
        std::vector<std::string> logs(p.line.logNames, p.line.logNames + p.line.logCount);
        EXPECT_EQ(logs, c.logs);
    }
}

/* The names that the rule reads no log from, and where the last argument,
 * tried as the log, was taken by the switches. */
TEST(CommandLineTest, ArgumentsNotRead)
{
    // A value taken by --period, such as "0" or "-1", is not listed as unread, and when it is the
    // last argument logIsSwitch is true. A last "-" is a log's name, so there it is false. With
    // ZAVADUV set even the names after "--" are unread, and logIsSwitch stays false because the
    // last argument is not tried as a log.
    struct {
        std::vector<std::string> arguments;
        const char* variable;   /* ZAVADUV's value; null: not set */
        std::vector<std::string> notRead;
        bool logIsSwitch;
    } cases[] = {
        {{"a.log"}, nullptr, {}, false},
        {{"a.log", "b.log", "c.log"}, nullptr, {"a.log", "b.log"}, false},
        {{"a.log", "/a"}, nullptr, {"a.log"}, true},
        {{"a.log", "--"}, nullptr, {"a.log"}, true},
        {{"--", "--"}, nullptr, {}, false},
        {{"a.log", "--period", "0"}, nullptr, {"a.log"}, true},
        {{"--period", "-1", "a.log"}, nullptr, {}, false},
        {{"--period=0", "a.log", "b.log"}, nullptr, {"a.log"}, false},
        {{"a.log", "/a", "/home/me/ZAV.LOG"}, nullptr, {"a.log"}, false},
        {{"a.log", "-"}, nullptr, {"a.log"}, false},
        {{"a.log", "--", "b.log", "c.log"}, nullptr, {"a.log"}, false},
        {{"/l"}, "/zav/", {}, false},
        {{"a.log", "--", "b.log"}, "/zav/", {"a.log", "b.log"}, false},
        {{"/a", "/lx/ZAV.LOG"}, "/zav/", {}, false},   /* a switch (/l) with ZAVADUV set */
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + (c.variable ? std::string(" ZAVADUV=") + c.variable : ""));
        std::vector<std::string> environment;
        if (c.variable != nullptr)
            environment.push_back(std::string("ZAVADUV=") + c.variable);
        Parsed p = parse(c.arguments, 5, 14, environment);
        ASSERT_TRUE(p.goesOn);
        std::vector<std::string> notRead(p.options.notRead, p.options.notRead + p.options.notReadCount);
        // The order counts too: the names are listed as they stood on the command line.
        EXPECT_EQ(notRead, c.notRead);
        EXPECT_EQ(p.line.logIsSwitch, c.logIsSwitch);
    }
}

// regex_match has to cover the whole output, so anything before or after the one line fails the
// test; the three numbers themselves are left open, and a new version needs no change here.
TEST(UsageTest, VersionLine)
{
    Parsed p = parse({"--version"});
    EXPECT_TRUE(std::regex_match(p.output, std::regex("zavcalc [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << p.output;
}

// The three texts are joined before conversion and compared as one, so a line missing, doubled or
// out of order in the help fails the test.
TEST(UsageTest, HelpIsThePagerLineTheUsageTextThenALineForEachLongSwitch)
{
    EXPECT_EQ(parse({"--help"}).output, cp932(std::string(HELP_PAGER_LINE) + USAGE_TEXT + LONG_SWITCHES_TEXT));
}

// With no arguments the usage text stands alone, without the pager line and the long switches that
// help adds.
TEST(UsageTest, ThirteenLinesByteForByte)
{
    const std::string out = parse({}).output;
    EXPECT_EQ(out, cp932(USAGE_TEXT));
    // Counts line feeds, so the last line must end with one as well.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 13);
    /* the half-width katakana are single bytes */
    EXPECT_NE(out.find("/n\xb5\xcc\xdf\xbc\xae\xdd"), std::string::npos);
}

}  // namespace
