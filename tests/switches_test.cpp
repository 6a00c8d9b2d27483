/* The command-line switches and the usage text. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "capture_platform.h"
#include "period_log/period.h"
#include "run/switches.h"
#include "test_support.h"

namespace {

const std::string BAD_SWITCH = "error:オプションスイッチの指定が不良です。\n";
const std::string BAD_START_DAY = "error:日にち指定エラー\n";

struct Parsed {
    bool goesOn;
    RunOptions options;
    AccountingPeriod period;
    std::string output;
};

/* Applies the switches in order, today being month/day, as the driver does. */
Parsed parse(std::initializer_list<const char*> arguments, int month = 5, int day = 14)
{
    capture_reset();
    capture_set_dates({{month, day}});
    Parsed parsed{true, RunOptions{}, AccountingPeriod{}, ""};
    read_today(&parsed.period);
    for (const char* argument : arguments) {
        parsed.goesOn = parse_switch(argument, &parsed.options, &parsed.period) == SWITCH_APPLIED;
        if (!parsed.goesOn)
            break;
    }
    parsed.output = capture_output();
    return parsed;
}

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
    EXPECT_EQ(o.options.showDailyAverage + o.options.showLastTen + o.options.waitAtEnd +
                  o.options.showNet + o.options.useLimit,
              0);
}

TEST(SwitchTest, UnrecognisedLettersEndTheRun)
{
    for (const char* argument : {"/D15", "/x", "/", "-", "/A", "-Y300", "/ a"}) {
        Parsed p = parse({"/a", argument, "/l"});
        EXPECT_FALSE(p.goesOn) << argument;
        EXPECT_EQ(p.output, cp932(BAD_SWITCH)) << argument;
        EXPECT_EQ(p.options.showLastTen, 0) << "switches after a bad one are not applied";
    }
}

TEST(SwitchTest, StartDay)
{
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
        if (c.accepted) {
            EXPECT_EQ(p.period.startDay, c.startDay) << c.argument;
        }
    }
    EXPECT_EQ(parse({"/d10", "/d3"}).period.startDay, 3);
}

TEST(SwitchTest, Limit)
{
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
        EXPECT_EQ(p.options.useLimit, 1) << c.argument;
        EXPECT_EQ(p.options.limitYen, c.limit) << c.argument;
    }
    EXPECT_EQ(parse({"/y100", "/y7"}).options.limitYen, 7);
}

TEST(SwitchTest, NetName)
{
    const std::string sjisKa = "\x82\xa9";   /* a double-byte character */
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
        capture_reset();
        RunOptions options{};
        AccountingPeriod period{};
        EXPECT_EQ(parse_switch(c.argument.c_str(), &options, &period), SWITCH_APPLIED);
        EXPECT_EQ(options.showNet, 1);
        EXPECT_EQ(std::string(options.netName), c.name) << c.argument.size();
    }
    EXPECT_STREQ(parse({"/nA", "/nB"}).options.netName, "B");
}

/* A /n value typed in the locale's character set is converted into code
 * page 932; where its own bytes are other code page 932 text, it matches as
 * typed too. */
TEST(SwitchTest, NetNameTypedInTheLocale)
{
    const std::string a30 = [] { std::string s; for (int i = 0; i < 30; i++) s += "あ"; return s; }();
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
        capture_set_locale_charset(c.charset);
        RunOptions options{};
        AccountingPeriod period{};
        EXPECT_EQ(parse_switch(c.argument.c_str(), &options, &period), SWITCH_APPLIED) << c.what;
        EXPECT_EQ(std::string(options.netName), c.name) << c.what;
        EXPECT_EQ(std::string(options.netNameAsTyped), c.asTyped) << c.what;
    }
    capture_reset();
    if (!skipped.empty())
        GTEST_SKIP() << "rows skipped on Windows: " << skipped;
}

TEST(SwitchTest, HelpVersionAndLongSwitches)
{
    struct {
        const char* argument;
        SwitchOutcome outcome;
    } cases[] = {
        {"/?", SWITCH_HELP},          {"-?", SWITCH_HELP},         {"/h", SWITCH_HELP},
        {"-h", SWITCH_HELP},          {"/help", SWITCH_HELP},      {"-?anything", SWITCH_HELP},
        {"--help", SWITCH_HELP},      {"--version", SWITCH_VERSION}, {"--json", SWITCH_APPLIED},
        {"/H", SWITCH_REJECTED},      {"--help=x", SWITCH_REJECTED}, {"--Help", SWITCH_REJECTED},
        {"--versio", SWITCH_REJECTED}, {"--jsonx", SWITCH_REJECTED}, {"--", SWITCH_REJECTED},
        {"---help", SWITCH_REJECTED}, {"/-help", SWITCH_REJECTED},  {"--x", SWITCH_REJECTED},
    };
    for (const auto& c : cases) {
        capture_reset();
        RunOptions options{};
        AccountingPeriod period{};
        EXPECT_EQ(parse_switch(c.argument, &options, &period), c.outcome) << c.argument;
        EXPECT_EQ(capture_output(), c.outcome == SWITCH_REJECTED ? cp932(BAD_SWITCH) : "") << c.argument;
    }
}

TEST(SwitchTest, JsonIsFoundAmongTheSwitchesUpToTheEnd)
{
    struct {
        std::vector<const char*> arguments;   /* after the program's name */
        bool json;
    } cases[] = {
        {{"--json"}, true},
        {{"/x", "/a", "--json", "ZAV.LOG"}, true},   /* after a bad switch too */
        {{"ZAV.LOG", "--json"}, true},
        {{"--", "--json"}, false},
        {{"/a", "--jsonx", "-json", "/json"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("zavcalc")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(asks_for_json(static_cast<int>(argv.size()), argv.data()), c.json) << c.arguments.size();
    }
}

TEST(UsageTest, VersionLine)
{
    capture_reset();
    print_version();
    EXPECT_TRUE(std::regex_match(capture_output(), std::regex("zavcalc [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << capture_output();
}

TEST(UsageTest, HelpIsTheUsageTextThenALineForEachLongSwitch)
{
    capture_reset();
    print_help();
    EXPECT_EQ(capture_output(), cp932(std::string(USAGE_TEXT) + LONG_SWITCHES_TEXT));
}

TEST(UsageTest, ThirteenLinesByteForByte)
{
    capture_reset();
    print_usage();
    EXPECT_EQ(capture_output(), cp932(USAGE_TEXT));
    const std::string& out = capture_output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 13);
    /* the half-width katakana are single bytes */
    EXPECT_NE(out.find("/n\xb5\xcc\xdf\xbc\xae\xdd"), std::string::npos);
}

}  // namespace
