/* The program end to end: which log it reads, the order of the run, the
 * exit status.  Runs the test build of the program as a child process. */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "test_support.h"

namespace {

const std::string USAGE_TITLE = "ZAVaduv ver 1.03 料金計算プログラム for ZAV\n";
const std::string LOG_MISSING = "error:ログファイルが存在しません。\n";
const std::string BAD_SWITCH = "error:オプションスイッチの指定が不良です。\n";
/* "zavcalc", a space and a version of three numbers */
const std::regex VERSION_LINE("zavcalc [0-9]+\\.[0-9]+\\.[0-9]+\n");

/* A log of n accesses on 14 December. */
std::string log_of(int n)
{
    std::string log;
    for (int i = 0; i < n; i++)
        log += log_line("12/14", "00:01:00", "10", "NET");
    return log;
}

std::string access_count(int n)
{
    std::string padded = std::to_string(n);
    padded.resize(5, ' ');
    return cp932("全 ア ク セ ス 回 数   ： \x1b[35m" + padded + "\x1b[0m回");
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = temporary_directory();
        put("ZAV.LOG", log_of(2));
        put("other.log", log_of(5));
        put("prefixZAV.LOG", log_of(3));
        put("LOG.TXT", log_of(4));
    }
    void put(const std::string& name, const std::string& bytes)
    {
        FILE* file = fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    ProgramRun run(std::vector<std::string> arguments, std::vector<std::string> environment = {})
    {
        ProgramSetup setup;
        setup.arguments = arguments;
        setup.environment = environment;
        setup.workingDirectory = dir;
        return run_program(setup);
    }
    std::string dir;
};

TEST_F(DriverTest, NoArgumentsGivesTheUsageText)
{
    for (auto environment : {std::vector<std::string>{}, std::vector<std::string>{"ZAVADUV=" + dir + "/"}}) {
        ProgramRun r = run({}, environment);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output.substr(0, cp932(USAGE_TITLE).size()), cp932(USAGE_TITLE));
        /* the usage text alone: the long switches are help's */
        EXPECT_EQ(r.output, cp932(USAGE_TEXT));
    }
}

TEST_F(DriverTest, WhichLogIsRead)
{
    struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int accesses;   /* 0: the log is missing */
    } cases[] = {
        {"last argument", {"other.log"}, {}, 5},
        {"only the last of two names", {"LOG.TXT", "other.log"}, {}, 5},
        {"variable beats the argument", {"other.log"}, {"ZAVADUV=" + dir + "/"}, 2},
        {"value and name joined without separator", {"other.log"}, {"ZAVADUV=" + dir + "/prefix"}, 3},
        {"empty value is the current directory", {"other.log"}, {"ZAVADUV="}, 2},
        {"relative directory", {}, {"ZAVADUV=./"}, 2},
        {"names that are not the variable", {"other.log"},
         {"ZAV=" + dir + "/", "ZAVPATH=" + dir + "/", "zavaduv=" + dir + "/", "ZAVADUVX=" + dir + "/",
          "zavcalc=x"}, 5},
        {"search goes on past ZAVPATH", {"other.log"}, {"ZAVPATH=/nowhere/", "ZAVADUV=" + dir + "/"}, 2},
        {"switch before the name applies", {"/a", "LOG.TXT"}, {}, 4},
        {"a switch in last place is the path", {"LOG.TXT", "/a"}, {}, 0},
        {"single switch argument", {"/l"}, {}, 0},
        {"directory missing", {"other.log"}, {"ZAVADUV=/nowhere/"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        if (arguments.empty())
            arguments.push_back("ignored");
        ProgramRun r = run(arguments, c.environment);
        EXPECT_EQ(r.status, c.accesses == 0 ? 1 : 0) << c.what;
        if (c.accesses == 0) {
            EXPECT_EQ(r.output, cp932(LOG_MISSING)) << c.what;
        } else {
            EXPECT_NE(r.output.find(access_count(c.accesses)), std::string::npos) << c.what;
        }
    }
}

TEST_F(DriverTest, TheFirstOfTwoVariableEntriesWins)
{
    /* qemu-user rebuilds the environment it passes on: of two entries with
     * one name it keeps the last, and it reverses their order. */
    if (program_runs_emulated())
        GTEST_SKIP() << "an emulator between the test and the program passes on its own order of the environment";
    ProgramRun r = run({"other.log"}, {"ZAVADUV=" + dir + "/", "ZAVADUV=/nowhere/"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find(access_count(2)), std::string::npos);
}

/* Folders named in scripts that code page 932 has and lacks, and a
 * look-alike beside one of them: the log of that very folder is read,
 * given as the last argument or through ZAVADUV. */
TEST_F(DriverTest, FoldersNamedInEveryScript)
{
    struct {
        const char* name;
        int accesses;
    } folders[] = {
        {"José", 1}, {"Müller", 2}, {"Muller", 3}, {"Straße", 4}, {"한국", 5}, {"中文简体", 6}, {"😀", 7}, {"さくら", 8},
    };
    for (const auto& folder : folders) {
        make_folder(dir + "/" + folder.name);
        write_file(dir + "/" + folder.name + "/ZAV.LOG", log_of(folder.accesses));
    }
    for (const auto& folder : folders) {
        std::string inside = dir + "/" + folder.name + "/";
        for (bool byVariable : {false, true}) {
            ProgramSetup setup;
            setup.arguments = {"--", byVariable ? "ignored" : inside + "ZAV.LOG"};
            if (byVariable)
                setup.environment = {"ZAVADUV=" + inside};
            setup.utf8Text = true;
            ProgramRun r = run_program(setup);
            EXPECT_EQ(r.status, 0) << folder.name << (byVariable ? " through ZAVADUV" : "");
            EXPECT_NE(r.output.find(access_count(folder.accesses)), std::string::npos)
                << folder.name << (byVariable ? " through ZAVADUV" : "");
        }
    }
}

/* A net name with a letter that code page 932 lacks is no look-alike of
 * one without it. */
TEST_F(DriverTest, NetNameCodePage932LacksMatchesNoLookAlike)
{
    put("nets.log", log_line("12/14", "00:01:00", "10", "eNET") + log_line("12/14", "00:01:00", "10", "eNET"));
    struct {
        const char* net;
        int accesses;
    } cases[] = {{"/ne", 2}, {"/né", 0}};
    for (const auto& c : cases) {
        ProgramSetup setup;
        setup.arguments = {c.net, "nets.log"};
        setup.workingDirectory = dir;
        setup.utf8Text = true;
        ProgramRun r = run_program(setup);
        std::string count = std::to_string(c.accesses);
        count.resize(3, ' ');
        EXPECT_EQ(r.status, 0) << c.net;
        EXPECT_NE(r.output.find(cp932("ア ク セ ス 回 数      ：   \x1b[35m" + count + "\x1b[0m回")), std::string::npos)
            << c.net;
    }
}

TEST_F(DriverTest, ABadSwitchEndsTheRunBeforeTheLog)
{
    for (auto arguments : {std::vector<std::string>{"/a", "/x", "/l", "missing.log"},
                           std::vector<std::string>{"/x", "ZAV.LOG"},
                           std::vector<std::string>{"ZAV.LOG", "/a", "/Q"}}) {
        ProgramRun r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, cp932(BAD_SWITCH));
    }
    ProgramRun day = run({"/d31", "ZAV.LOG"});   /* November has 30 days */
    EXPECT_EQ(day.output, cp932("error:日にち指定エラー\n"));
    EXPECT_EQ(day.status, 2);
}

/* Which form an argument shaped like a path took: the log it named, no log
 * found, or the switch its first letter makes. */
enum class Taken { Log, NoLog, Help, BadSwitch, NetOnly, NetName, LastTen, Wait };

void expect_taken(const ProgramRun& r, Taken taken)
{
    const std::string bottom = "+" + std::string(76, '-') + "+\n";
    switch (taken) {
    case Taken::Log:
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.output.find(access_count(2)), std::string::npos);
        break;
    case Taken::NoLog:
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, cp932(LOG_MISSING));
        break;
    case Taken::Help: {
        const std::string helpStart = cp932(HELP_PAGER_LINE + USAGE_TITLE);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output.substr(0, helpStart.size()), helpStart);
        break;
    }
    case Taken::BadSwitch:
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, cp932(BAD_SWITCH));
        break;
    case Taken::NetOnly:
        EXPECT_EQ(r.output, bottom);
        break;
    case Taken::NetName:
        EXPECT_NE(r.output.find("   fs/x " + cp932("へ の")), std::string::npos);
        break;
    case Taken::LastTen:
        EXPECT_NE(r.output.find(cp932("ラスト「１０」ログイン")), std::string::npos);
        break;
    case Taken::Wait:
        EXPECT_NE(r.output.find("[RETURN]"), std::string::npos);
        break;
    }
}

TEST_F(DriverTest, ALastArgumentFromTheRootIsTheLogsPath)
{
    /* Each first letter a switch: h, t, o, n, l, w.  A folder from the root
     * reached through ".." names the real log; on Linux ".." needs the
     * folder, which every system has for the first four. */
    const std::string log = path_from_root(dir) + "/ZAV.LOG";
    const struct {
        std::string last;
        Taken taken;
    } cases[] = {
        {log, Taken::Log},
        {"/home/../.." + log, Taken::Log},
        {"/tmp/../.." + log, Taken::Log},
        {"/opt/../.." + log, Taken::Log},
        {"/lib/../.." + log, Taken::Log},
        {"/home/me/ZAV.LOG", Taken::NoLog},
        {"/tmp/a/b", Taken::NoLog},
        {"/opt/x/ZAV.LOG", Taken::NoLog},
        {"/nfs/x", Taken::NoLog},
        {"/lib/x", Taken::NoLog},
        {"/w/x", Taken::NoLog},
        {"//", Taken::NoLog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        expect_taken(run({"/d1", c.last}), c.taken);
    }
}

TEST_F(DriverTest, ArgumentsFromTheRootElsewhereAreSwitches)
{
    const struct {
        std::string argument;
        Taken taken;
    } cases[] = {
        {"/home/me/ZAV.LOG", Taken::Help}, {"/tmp/a/b", Taken::BadSwitch}, {"/opt/x/ZAV.LOG", Taken::NetOnly},
        {"/nfs/x", Taken::NetName},        {"/lib/x", Taken::LastTen},     {"/w/x", Taken::Wait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        /* before the log's name */
        expect_taken(run({c.argument, "ZAV.LOG"}), c.taken);
        /* last, with ZAVADUV naming the log's folder */
        expect_taken(run({"x", c.argument}, {"ZAVADUV=" + dir + "/"}), c.taken);
    }
    /* a switch that only looks like a path: one "/" */
    expect_taken(run({"/home"}), Taken::Help);
    expect_taken(run({"/tmp"}), Taken::BadSwitch);
}

/* The /n value typed in the locale's character set, as the program runs in
 * a UTF-8 locale and in the C locale, which is taken as UTF-8. */
TEST_F(DriverTest, NetNameTypedInTheLocale)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows gives the arguments in UTF-16, not in a locale's character set";
#else
    const std::string sakura = cp932("さくら");
    const std::string logsOwn = "\xe3\x81\x82\x60";   /* code page 932 text, and valid UTF-8 */
    std::string log = log_line("12/14", "00:01:00", "10", sakura + " mail") + log_line("12/14", "00:02:00", "20", "NET") +
                      log_line("12/14", "00:03:00", "30", logsOwn + " chat");
    put("ZAV.LOG", log);
    put("-nさくら", log);   /* a file named as the switch, in UTF-8 */
    auto net_block = [](const std::string& name, const std::string& count, const std::string& fee) {
        return "   " + name + " " + cp932("へ の\n  ア ク セ ス 回 数      ：   \x1b[35m") + count +
               cp932("\x1b[0m回 | 合 計 金 額           ： \x1b[32m") + fee;
    };
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string block;
    } cases[] = {
        {"a UTF-8 name", {"/nさくら", "ZAV.LOG"}, net_block(sakura, "1  ", "10   ")},
        /* the net's name is converted, the log's path, the same argument, stays as typed */
        {"the last argument both the net and the log", {"-nさくら"}, net_block(sakura, "1  ", "10   ")},
        /* converted, it is "あ`", which no line holds; as typed, it is the third line's */
        {"the log's own bytes", {"/n" + logsOwn, "ZAV.LOG"}, net_block(cp932("あ") + "`", "1  ", "30   ")},
        {"ASCII", {"/nNET", "ZAV.LOG"}, net_block("NET", "1  ", "20   ")},
        /* the nets view chooses the same net */
        {"the log's own bytes in the nets view", {"--nets", "/n" + logsOwn, "ZAV.LOG"},
         cp932("「あ`」で始まるネットの合計： \x1b[35m1\x1b[0m 回・\x1b[36m30\x1b[0m 円")},
    };
    for (const std::vector<std::string>& locale : {std::vector<std::string>{}, std::vector<std::string>{"LC_ALL=C.UTF-8"}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (locale.empty() ? ", C locale" : ", UTF-8 locale"));
            ProgramRun r = run(c.arguments, locale);
            EXPECT_EQ(r.status, 0);
            EXPECT_NE(r.output.find(c.block), std::string::npos) << r.output;
        }
    }
#endif
}

/* What a run ends with: help (the usage text and the long switches), the
 * version, an error line or a report of some number of accesses, and the
 * exit status. */
enum class Ends { Help, Version, BadSwitch, BadDay, LogMissing, Report };

struct CommandLineCase {
    const char* what;
    std::vector<std::string> arguments;
    bool withVariable;   /* ZAVADUV names the folder, whose ZAV.LOG has 2 accesses */
    Ends ends;
    int accesses;        /* for a report */
    int status;
};

std::string expected_output(Ends ends)
{
    switch (ends) {
    case Ends::Help: return cp932(std::string(HELP_PAGER_LINE) + USAGE_TEXT + LONG_SWITCHES_TEXT);
    case Ends::Version: break;   /* matched by its pattern */
    case Ends::BadSwitch: return cp932(BAD_SWITCH);
    case Ends::BadDay: return cp932("error:日にち指定エラー\n");
    case Ends::LogMissing: return cp932(LOG_MISSING);
    case Ends::Report: break;
    }
    return "";
}

TEST_F(DriverTest, HelpVersionEndOfSwitchesAndExitStatus)
{
    put("-dash.log", log_of(6));
    const std::string absolute = dir + "/other.log";   /* 5 accesses */
    const CommandLineCase cases[] = {
        {"/? alone", {"/?"}, false, Ends::Help, 0, 0},
        {"-? alone", {"-?"}, false, Ends::Help, 0, 0},
        {"/h alone", {"/h"}, false, Ends::Help, 0, 0},
        {"-h with more after the letter", {"-hilfe"}, false, Ends::Help, 0, 0},
        {"--help alone", {"--help"}, false, Ends::Help, 0, 0},
        {"help among switches, no log read", {"/a", "/h", "/l", "missing.log"}, false, Ends::Help, 0, 0},
        {"help after a good /d", {"/d5", "--help"}, false, Ends::Help, 0, 0},
        {"help with the variable set", {"/a", "/?"}, true, Ends::Help, 0, 0},
        {"a bad switch before help wins", {"/x", "/h"}, false, Ends::BadSwitch, 0, 2},
        {"a bad start day before help wins", {"/d31", "--help"}, false, Ends::BadDay, 0, 2},
        {"help before a bad switch", {"/h", "/x"}, false, Ends::Help, 0, 0},
        {"--version alone", {"--version"}, false, Ends::Version, 0, 0},
        {"--version among switches", {"/a", "--version", "ZAV.LOG"}, false, Ends::Version, 0, 0},
        {"--version with the variable set", {"--version"}, true, Ends::Version, 0, 0},
        {"a bad switch before --version wins", {"--verbose", "--version"}, false, Ends::BadSwitch, 0, 2},
        {"other long switches are bad", {"--all", "ZAV.LOG"}, false, Ends::BadSwitch, 0, 2},
        {"-- then an absolute path", {"/a", "--", absolute}, false, Ends::Report, 5, 0},
        {"-- then a path that begins with -", {"--", "-dash.log"}, false, Ends::Report, 6, 0},
        /* ZAV.LOG's two lines are the beginning of -dash.log's six: a copy, counted once */
        {"every argument after -- is a log", {"--", "-dash.log", "ZAV.LOG"}, false, Ends::Report, 6, 0},
        {"-- as the last argument is the path", {"/a", "--"}, false, Ends::LogMissing, 0, 1},
        {"a report", {"/a", "ZAV.LOG"}, false, Ends::Report, 2, 0},
        {"the log is missing", {"missing.log"}, false, Ends::LogMissing, 0, 1},
        {"the log is a folder", {"."}, false, Ends::LogMissing, 0, 1},
        {"a bad switch", {"/q", "ZAV.LOG"}, false, Ends::BadSwitch, 0, 2},
        {"a bad start day", {"/d99", "ZAV.LOG"}, false, Ends::BadDay, 0, 2},
        /* ZAV.LOG's fee is 20 yen */
        {"--alert above the limit", {"--alert", "/y19", "ZAV.LOG"}, false, Ends::Report, 2, 3},
        {"--alert at the limit", {"/y20", "--alert", "ZAV.LOG"}, false, Ends::Report, 2, 0},
        {"--alert below the limit", {"--alert", "/y21", "ZAV.LOG"}, false, Ends::Report, 2, 0},
        {"--alert without /y", {"--alert", "ZAV.LOG"}, false, Ends::Report, 2, 0},
        /* a limit not in digits alone is no limit that --alert can trust */
        {"--alert with a negative limit", {"--alert", "/y-1", "ZAV.LOG"}, false, Ends::BadSwitch, 0, 2},
        {"a limit exceeded without --alert", {"/y19", "ZAV.LOG"}, false, Ends::Report, 2, 0},
        {"--alert, but a bad switch", {"--alert", "/y19", "/q", "ZAV.LOG"}, false, Ends::BadSwitch, 0, 2},
        {"--alert, but no log", {"--alert", "/y19", "missing.log"}, false, Ends::LogMissing, 0, 1},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> environment;
        if (c.withVariable)
            environment.push_back("ZAVADUV=" + dir + "/");
        ProgramRun r = run(c.arguments, environment);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(r.errorOutput, "") << "standard error is for errors alone";
        }
        if (c.ends == Ends::Report) {
            EXPECT_NE(r.output.find(access_count(c.accesses)), std::string::npos);
        } else if (c.ends == Ends::Version) {
            EXPECT_TRUE(std::regex_match(r.output, VERSION_LINE)) << r.output;
        } else {
            EXPECT_EQ(r.output, expected_output(c.ends));
        }
    }
}

/* Each error: its line on standard output exactly as before, and on
 * standard error what failed (the switch, the start days allowed, the path
 * and why it could not be opened, with a word on a ZAVADUV value that lacks
 * its final separator) and where help is. */
TEST_F(DriverTest, ErrorsSayOnStandardErrorWhatFailed)
{
    make_folder(dir + "/sub");
    const std::string seeHelp = "zavcalc: 使い方は zavcalc --help で表示されます。\n";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string today;
        std::string output;   /* UTF-8, written in code page 932 unless json */
        std::string error;    /* the same; seeHelp follows it */
        bool json;
    } cases[] = {
        {"a bad letter", {"/a", "/q", "/x", "ZAV.LOG"}, {}, "12/14", BAD_SWITCH,
         "zavcalc: 「/q」は分からないスイッチです。\n", false},
        {"a long switch not known", {"--all", "ZAV.LOG"}, {}, "12/14", BAD_SWITCH,
         "zavcalc: 「--all」は分からないスイッチです。\n", false},
        {"a switch typed in UTF-8", {"/Xさくら", "ZAV.LOG"}, {}, "12/14", BAD_SWITCH,
         "zavcalc: 「/Xさくら」は分からないスイッチです。\n", false},
        {"a start day beyond November", {"/d31", "ZAV.LOG"}, {}, "12/14", "error:日にち指定エラー\n",
         "zavcalc: 「/d31」: 開始日は1から30までの日です（前の月の日数まで）。\n", false},
        {"a start day beyond February", {"/d29x", "ZAV.LOG"}, {}, "03/31", "error:日にち指定エラー\n",
         "zavcalc: 「/d29x」: 開始日は1から28までの日です（前の月の日数まで）。\n", false},
        {"a missing log", {"missing.log"}, {}, "12/14", LOG_MISSING,
         "zavcalc: 「missing.log」を開けません: そのファイルはありません。\n", false},
        {"a folder of its path missing", {"nowhere/ZAV.LOG"}, {}, "12/14", LOG_MISSING,
         "zavcalc: 「nowhere/ZAV.LOG」を開けません: そのファイルはありません。\n", false},
        {"a folder for a log", {"sub"}, {}, "12/14", LOG_MISSING,
         "zavcalc: 「sub」を開けません: ファイルではなくフォルダーです。\n", false},
        {"a switch taken as the log", {"/l"}, {}, "12/14", LOG_MISSING,
         "zavcalc: ログの名前がありません: 最後の引数「/l」はスイッチです。\n"
         "zavcalc: ログを指定するには: zavcalc /l -- ZAV.LOG\n", false},
        {"ZAVADUV without its separator", {"/a"}, {"ZAVADUV=sub"}, "12/14", LOG_MISSING,
         "zavcalc: 「subZAV.LOG」を開けません: そのファイルはありません。\n"
         "zavcalc: ZAVADUVの値「sub」はフォルダーの区切りで終わっていないので、ZAV.LOGがそのまま後ろに付きました。\n",
         false},
        {"ZAVADUV naming a missing folder", {"/a"}, {"ZAVADUV=nowhere/"}, "12/14", LOG_MISSING,
         "zavcalc: 「nowhere/ZAV.LOG」を開けません: そのファイルはありません。\n", false},
        {"--json: both in UTF-8", {"--json", "missing.log"}, {}, "12/14", LOG_MISSING,
         "zavcalc: 「missing.log」を開けません: そのファイルはありません。\n", true},
        {"--json and a bad switch", {"--json", "/q", "ZAV.LOG"}, {}, "12/14", BAD_SWITCH,
         "zavcalc: 「/q」は分からないスイッチです。\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSetup setup;
        setup.arguments = c.arguments;
        setup.environment = c.environment;
        setup.today = c.today;
        setup.workingDirectory = dir;
        setup.utf8Text = true;
        ProgramRun r = run_program(setup);
        EXPECT_EQ(r.status, c.output == LOG_MISSING ? 1 : 2);
        EXPECT_EQ(r.output, c.json ? c.output : cp932(c.output));
        EXPECT_EQ(r.errorOutput, c.json ? c.error + seeHelp : cp932(c.error + seeHelp));
    }
}

/* A log kept as a rotated set: ZAV.LOG the newest, ZAV.LOG.1 before it
 * and ZAV.LOG.2.gz the oldest, last written in that order, as a glob
 * gives their names. */
class RotatedSetTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        make_folder(dir + "/rot");
        put_aged("rot/ZAV.LOG.2.gz", gzip_member(dated_log("12/05", 4)), 3);
        put_aged("rot/ZAV.LOG.1", dated_log("12/10", 3), 2);
        put_aged("rot/ZAV.LOG", dated_log("12/14", 2), 1);
    }
    static std::string dated_log(const char* date, int n)
    {
        std::string log;
        for (int i = 0; i < n; i++)
            log += log_line(date, "00:01:00", "10", "NET");
        return log;
    }
    void put_aged(const std::string& name, const std::string& bytes, int hoursAgo)
    {
        put(name, bytes);
        namespace fs = std::filesystem;
        fs::last_write_time(fs::u8path(dir + "/" + name), fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    }
    ProgramRun run_with(std::vector<std::string> arguments, bool withVariable, const std::string& input = "")
    {
        ProgramSetup setup;
        setup.arguments = arguments;
        if (withVariable)
            setup.environment = {"ZAVADUV=" + dir + "/rot/"};
        setup.workingDirectory = dir;
        setup.input = input;
        return run_program(setup);
    }
};

const std::vector<std::string> ROTATED = {"rot/ZAV.LOG", "rot/ZAV.LOG.1", "rot/ZAV.LOG.2.gz"};

std::vector<std::string> joined(std::vector<std::string> front, const std::vector<std::string>& back)
{
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

/* Which arguments the rule leaves unread, each named on standard error with
 * the command that reads them all (or, with ZAVADUV set, the log read
 * instead); standard output as that of the log read named alone, and
 * --json with a member naming them. */
TEST_F(RotatedSetTest, ArgumentsNotReadAreSaid)
{
    const std::string notRead = "zavcalc: ログとして読まない引数:";
    const std::string readAll = "zavcalc: すべて読むには: ";
    const std::string noLog = "zavcalc: ログの名前がありません: 最後の引数「--history」はスイッチです。\n";
    const std::string seeHelp = "zavcalc: 使い方は zavcalc --help で表示されます。\n";
    const std::string variableLog = "zavcalc: ZAVADUVにより、読むログは「" + dir + "/rot/ZAV.LOG」だけです。\n";
    const std::string threeLogs = " 「rot/ZAV.LOG」 「rot/ZAV.LOG.1」 「rot/ZAV.LOG.2.gz」\n";
    const std::string piped = dated_log("12/12", 5);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        bool withVariable;
        std::string input;
        std::vector<std::string> sameAs;   /* the run whose standard output it has; empty: an error */
        int accesses;                      /* in that output; 0: the log is missing */
        std::string error;                 /* UTF-8 */
        std::string jsonMember;            /* added before the closing brace */
    } cases[] = {
        {"a glob without --", ROTATED, false, "", {"rot/ZAV.LOG.2.gz"}, 4,
         notRead + " 「rot/ZAV.LOG」 「rot/ZAV.LOG.1」\n" + readAll + "zavcalc -- rot/ZAV.LOG rot/ZAV.LOG.1 rot/ZAV.LOG.2.gz\n",
         ""},
        {"the switches before and among the names", joined({"/a", "rot/ZAV.LOG", "/l"}, {"rot/ZAV.LOG.1"}), false, "",
         {"/a", "/l", "rot/ZAV.LOG.1"}, 3,
         notRead + " 「rot/ZAV.LOG」\n" + readAll + "zavcalc /a /l -- rot/ZAV.LOG rot/ZAV.LOG.1\n", ""},
        {"a switch's value is no name", joined({"--period", "0"}, {"rot/ZAV.LOG.1", "rot/ZAV.LOG"}), false, "",
         {"--period", "0", "rot/ZAV.LOG"}, 2,
         notRead + " 「rot/ZAV.LOG.1」\n" + readAll + "zavcalc --period 0 -- rot/ZAV.LOG.1 rot/ZAV.LOG\n", ""},
        {"--json names them", joined({"--json"}, ROTATED), false, "", {"--json", "rot/ZAV.LOG.2.gz"}, 4,
         notRead + " 「rot/ZAV.LOG」 「rot/ZAV.LOG.1」\n" + readAll +
             "zavcalc --json -- rot/ZAV.LOG rot/ZAV.LOG.1 rot/ZAV.LOG.2.gz\n",
         ", \"notRead\": [\"rot/ZAV.LOG\", \"rot/ZAV.LOG.1\"]"},
        {"--json with a view names them", joined({"--json", "--days", "rot/ZAV.LOG.1"}, {"rot/ZAV.LOG"}), false, "",
         {"--json", "--days", "rot/ZAV.LOG"}, 2,
         notRead + " 「rot/ZAV.LOG.1」\n" + readAll + "zavcalc --json --days -- rot/ZAV.LOG.1 rot/ZAV.LOG\n",
         ", \"notRead\": [\"rot/ZAV.LOG.1\"]"},
        {"a glob after --: all read", joined({"/a", "--"}, ROTATED), false, "", {}, 9, "", ""},
        {"--json, a glob after --", joined({"--json", "--"}, ROTATED), false, "", {}, 9, "", ""},
        {"names before -- and after it", {"rot/ZAV.LOG.1", "--", "rot/ZAV.LOG"}, false, "", {"rot/ZAV.LOG"}, 2,
         notRead + " 「rot/ZAV.LOG.1」\n" + readAll + "zavcalc -- rot/ZAV.LOG.1 rot/ZAV.LOG\n", ""},
        {"ZAVADUV and a glob after --", joined({"/a", "--"}, ROTATED), true, "", {"/a"}, 2,
         notRead + threeLogs + variableLog, ""},
        {"ZAVADUV and a glob", ROTATED, true, "", {"--"}, 2, notRead + threeLogs + variableLog, ""},
        {"ZAVADUV and --json", joined({"--json"}, ROTATED), true, "", {"--json"}, 2,
         notRead + threeLogs + variableLog,
         ", \"notRead\": [\"rot/ZAV.LOG\", \"rot/ZAV.LOG.1\", \"rot/ZAV.LOG.2.gz\"]"},
        {"ZAVADUV and no name", {"/a", "--"}, true, "", {"/a"}, 2, "", ""},
        {"ZAVADUV and a lone -", {"/a", "-"}, true, piped, {"/a"}, 2,
         notRead + " 「-」\n" + variableLog, ""},
        {"a lone - last is standard input", {"/a", "-"}, false, piped, {}, 5, "", ""},
        {"a lone - after names", {"rot/ZAV.LOG", "-"}, false, piped, {"--", "-"}, 5,
         notRead + " 「rot/ZAV.LOG」\n" + readAll + "zavcalc -- rot/ZAV.LOG -\n", ""},
        {"names a shell reads apart are quoted", {"my log", "a$b`c\"", "rot/ZAV.LOG"}, false, "", {"rot/ZAV.LOG"}, 2,
         notRead + " 「my log」 「a$b`c\"」\n" + readAll + "zavcalc -- \"my log\" \"a\\$b\\`c\\\"\" rot/ZAV.LOG\n", ""},
        {"--history and no log", {"--history"}, false, "", {}, 0,
         noLog + "zavcalc: ログを指定するには: zavcalc --history -- ZAV.LOG\n" + seeHelp, ""},
        {"a name, then --history last", {"rot/ZAV.LOG", "--history"}, false, "", {}, 0,
         notRead + " 「rot/ZAV.LOG」\n" + readAll + "zavcalc --history -- rot/ZAV.LOG\n" + noLog +
             "zavcalc: ログを指定するには: zavcalc --history -- rot/ZAV.LOG\n" + seeHelp,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun r = run_with(c.arguments, c.withVariable, c.input);
        bool json = std::find(c.arguments.begin(), c.arguments.end(), "--json") != c.arguments.end();
        EXPECT_EQ(r.errorOutput, json ? c.error : cp932(c.error));
        if (c.accesses == 0) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, cp932(LOG_MISSING));
            continue;
        }
        EXPECT_EQ(r.status, 0);
        std::string count = json ? "\"accesses\": " + std::to_string(c.accesses) + "," : access_count(c.accesses);
        EXPECT_NE(r.output.find(count), std::string::npos) << r.output;
        if (c.sameAs.empty())
            continue;
        ProgramRun alone = run_with(c.sameAs, c.withVariable, c.input);
        EXPECT_EQ(alone.errorOutput, "");
        std::string expected = alone.output;
        if (!c.jsonMember.empty())
            expected.insert(expected.size() - 2, c.jsonMember);   /* before "}\n" */
        EXPECT_EQ(r.output, expected);
        if (c.jsonMember.empty()) {
            EXPECT_EQ(r.output.find("notRead"), std::string::npos);
        }
    }
}

/* --period in both shapes of a month, and each value it does not take with
 * an error of its own that names the forms it takes; switches that do not
 * go together named both.  Standard output's error line is as before. */
TEST_F(DriverTest, PeriodValuesAndSwitchesApart)
{
    const std::string forms = "zavcalc: --periodの値は YYYY/MM、YYYY-MM、-N（N期間前）、0（今の期間）です。\n";
    const std::string seeHelp = "zavcalc: 使い方は zavcalc --help で表示されます。\n";
    auto not_a_value = [&](const std::string& value) {
        return "zavcalc: 「" + value + "」は--periodの値になりません。\n" + forms + seeHelp;
    };
    put("november.log", log_line("11/05", "00:01:00", "10", "NET") + log_of(2));
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> sameAs;   /* empty: a bad switch */
        std::string error;                 /* UTF-8 */
        int accesses;                      /* in the period's report */
    } cases[] = {
        {{"--period", "2026-11", "november.log"}, {"--period", "2026/11", "november.log"}, "", 1},
        {{"--period=2026-12", "/a", "november.log"}, {"--period=2026/12", "/a", "november.log"}, "", 2},
        {{"--period", "2026-1", "november.log"}, {"--period", "2026/01", "november.log"}, "", 0},
        {{"--json", "--period", "2026-11", "november.log"}, {"--json", "--period", "2026/11", "november.log"}, "", 1},
        {{"--period", "2026/13", "november.log"}, {}, not_a_value("2026/13"), 0},
        {{"--period", "+1", "november.log"}, {}, not_a_value("+1"), 0},
        {{"--period", "", "november.log"}, {}, not_a_value(""), 0},
        {{"--period=", "november.log"}, {}, not_a_value(""), 0},
        {{"--period=2026-11-01", "november.log"}, {}, not_a_value("2026-11-01"), 0},
        {{"november.log", "--period"}, {}, "zavcalc: 「--period」には値が要ります。\n" + forms + seeHelp, 0},
        {{"--period", "2027-01", "november.log"}, {},
         "zavcalc: 「2027-01」(--period)は今の期間より後か、0000年より前の期間です。\n" + forms + seeHelp, 0},
        {{"--check", "--json", "november.log"}, {}, "zavcalc: 「--check」と「--json」は一緒に使えません。\n" + seeHelp, 0},
        {{"--days", "--check", "november.log"}, {}, "zavcalc: 「--check」と「--days」は一緒に使えません。\n" + seeHelp, 0},
        {{"--nets-by-period", "--check", "november.log"}, {},
         "zavcalc: 「--check」と「--nets-by-period」は一緒に使えません。\n" + seeHelp, 0},
        {{"--period=-1", "--every-year", "november.log"}, {},
         "zavcalc: 「--every-year」と「--period」は一緒に使えません。\n" + seeHelp, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        ProgramSetup setup;
        setup.arguments = c.arguments;
        setup.workingDirectory = dir;
        setup.today = "2026/12/14";
        ProgramRun r = run_program(setup);
        bool json = c.arguments[0] == "--json" || c.arguments[1] == "--json";
        EXPECT_EQ(r.errorOutput, json ? c.error : cp932(c.error));
        if (c.sameAs.empty()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.output, json ? BAD_SWITCH : cp932(BAD_SWITCH));
            continue;
        }
        setup.arguments = c.sameAs;
        ProgramRun slashed = run_program(setup);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(slashed.status, 0);
        EXPECT_EQ(r.output, slashed.output);
        std::string count = json ? "\"accesses\": " + std::to_string(c.accesses) + "," : access_count(c.accesses);
        EXPECT_NE(r.output.find(count), std::string::npos) << r.output;
    }
}

/* A /y value as written: one not in digits alone is still read by the old
 * rule, and standard error says the limit it was read as; with --alert it
 * is a bad switch, never a limit exceeded. */
TEST_F(DriverTest, LimitAsWritten)
{
    const std::string seeHelp = "zavcalc: 使い方は zavcalc --help で表示されます。\n";
    const struct {
        const char* limit;
        const char* readAs;   /* the /y of the same report */
        const char* yen;      /* as standard error gives it; null: digits alone, nothing said */
        int alertStatus;      /* ZAV.LOG's fee is 20 yen */
    } cases[] = {
        {"/yabc", "/y0", "0", 2},
        {"/y10,000", "/y10", "10", 2},
        {"/y1e4", "/y1", "1", 2},
        {"/y-500", "/y-500", "-500", 2},
        {"/y", "/y0", "0", 2},
        {"/y5000", "/y5000", nullptr, 0},
        {"/y19", "/y19", nullptr, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ProgramRun r = run({c.limit, "ZAV.LOG"});
        ProgramRun same = run({c.readAs, "ZAV.LOG"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, same.output);
        ProgramRun alerted = run({"--alert", c.limit, "ZAV.LOG"});
        EXPECT_EQ(alerted.status, c.alertStatus);
        if (c.yen == nullptr) {
            EXPECT_EQ(r.errorOutput, "");
            EXPECT_EQ(alerted.errorOutput, "");
            EXPECT_EQ(alerted.output, same.output);
            continue;
        }
        EXPECT_EQ(r.errorOutput,
                  cp932("zavcalc: 「" + std::string(c.limit) + "」を限度額" + c.yen + "円と読みました（数字だけで書く値です）。\n"));
        EXPECT_EQ(alerted.output, cp932(BAD_SWITCH));
        EXPECT_EQ(alerted.errorOutput, cp932("zavcalc: 「" + std::string(c.limit) + "」: --alertの限度額は数字だけで書きます（" +
                                             c.yen + "円と読めます）。\n" + seeHelp));
    }
    /* the /y in force is the one said: a later one replaces an earlier typo */
    EXPECT_EQ(run({"/yabc", "/y100", "ZAV.LOG"}).errorOutput, "");
    EXPECT_EQ(run({"--alert", "/yabc", "/y100", "ZAV.LOG"}).status, 0);
}

/* --utf8: the program's text in UTF-8 wherever it goes, the error lines,
 * help and standard error included, and whatever the terminal's own
 * character set; after "--" it is a file name like any other. */
TEST_F(DriverTest, Utf8WritesTheProgramsTextInUtf8)
{
    const std::string seeHelp = "zavcalc: 使い方は zavcalc --help で表示されます。\n";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string output;   /* the whole output, UTF-8; empty: holds part */
        std::string part;
        std::string error;
        int status;
    } cases[] = {
        {"the report", {"--utf8", "/a", "ZAV.LOG"}, "", "全 ア ク セ ス 回 数   ： \x1b[35m2    \x1b[0m回", "", 0},
        {"history", {"/l", "--history", "--utf8", "ZAV.LOG"}, "", "利 用 履 歴 （期間ごと）", "", 0},
        {"days", {"--days", "--utf8", "ZAV.LOG"}, "", "日 ご と の 利 用 （", "", 0},
        {"nets", {"--utf8", "--nets", "ZAV.LOG"}, "", "ネ ッ ト ご と の 利 用 （", "", 0},
        {"help", {"--utf8", "--help"}, std::string(HELP_PAGER_LINE) + USAGE_TEXT + LONG_SWITCHES_TEXT, "", "", 0},
        {"a bad switch before it", {"/x", "--utf8", "ZAV.LOG"}, BAD_SWITCH, "",
         "zavcalc: 「/x」は分からないスイッチです。\n" + seeHelp, 2},
        {"a missing log", {"--utf8", "missing.log"}, LOG_MISSING, "",
         "zavcalc: 「missing.log」を開けません: そのファイルはありません。\n" + seeHelp, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun r = run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        if (c.output.empty()) {
            EXPECT_NE(r.output.find(c.part), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.output, c.output);
        }
        EXPECT_EQ(r.errorOutput, c.error);
    }
    ProgramRun afterEnd = run({"--", "--utf8"});
    EXPECT_EQ(afterEnd.output, cp932(LOG_MISSING));

    /* A terminal of another character set gets UTF-8 as well; a system
     * without a converter says so, as --json does. */
    const std::string log = dir + "/ZAV.LOG";
    InProcessRun terminal = run_in_process({"--utf8", "--", log}, {{12, 14, 2026}}, {}, "", OutputSetting{"EUC-JP"});
    EXPECT_EQ(terminal.status, 0);
    EXPECT_NE(terminal.output.find("全 ア ク セ ス 回 数   ： \x1b[35m2    \x1b[0m回"), std::string::npos);
    InProcessRun none = run_in_process({"--utf8", "--", log}, {{12, 14, 2026}}, {}, "",
                                       OutputSetting{nullptr, false, false, true});
    EXPECT_EQ(none.output, "error:this system cannot convert the program's text into UTF-8.\n");
    EXPECT_EQ(none.status, 1);
}

/* A log the user may not read says so; the superuser reads every file. */
TEST_F(DriverTest, ALogWithoutPermissionSaysSo)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file's permissions are not set by chmod on Windows";
#else
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may read every file";
    put("secret.log", log_of(1));
    ASSERT_EQ(chmod((dir + "/secret.log").c_str(), 0), 0);
    ProgramRun r = run({"secret.log"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, cp932(LOG_MISSING));
    EXPECT_EQ(r.errorOutput, cp932("zavcalc: 「secret.log」を開けません: 読む権限がありません。\n"
                                   "zavcalc: 使い方は zavcalc --help で表示されます。\n"));
#endif
}

/* --alert changes the exit status alone: the report, its figures for
 * scripts and the views are the bytes they are without it, and the status
 * follows the same limit test with each. */
TEST_F(DriverTest, AlertChangesOnlyTheStatus)
{
    const struct {
        std::vector<std::string> switches;
        int status;   /* with --alert */
    } cases[] = {
        {{"/a", "/y19"}, 3},
        {{"/y20"}, 0},
        {{"/l", "/w", "/y3"}, 3},
        {{"/nNET", "/o", "/y19"}, 3},   /* the limit's block is not shown, its test holds */
        {{"--json", "/y19"}, 3},
        {{"--json", "/y21"}, 0},
        {{"--json"}, 0},
        {{"--history", "/y19"}, 3},
        {{"--days", "--nets", "/y19"}, 3},
        {{"--json", "--history", "/y19"}, 3},
        {{"--nets", "/y20"}, 0},
        {{"--period", "0", "/y19"}, 3},
        {{"--period=-1", "/y19"}, 0},   /* last month holds no line */
        {{"--period", "0", "--days", "/y19"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.switches));
        std::vector<std::string> without = c.switches;
        without.push_back("ZAV.LOG");
        std::vector<std::string> with = c.switches;
        with.insert(with.begin(), "--alert");
        with.push_back("ZAV.LOG");
        ProgramRun plain = run(without);
        ProgramRun alerted = run(with);
        EXPECT_EQ(plain.status, 0);
        EXPECT_EQ(alerted.status, c.status);
        EXPECT_EQ(alerted.output, plain.output);
        EXPECT_EQ(alerted.errorOutput, "");
    }
    ProgramRun json = run({"--alert", "--json", "/y19", "ZAV.LOG"});
    EXPECT_NE(json.output.find("\"exceeded\": true"), std::string::npos) << json.output;
}

/* Every kind of text that the program owes, written where nothing can be
 * written: the run says so with status 1. */
TEST_F(DriverTest, TextThatCannotBeWrittenEndsWithStatusOne)
{
    for (auto arguments : {std::vector<std::string>{"ZAV.LOG"}, std::vector<std::string>{"/l", "/a", "ZAV.LOG"},
                           std::vector<std::string>{"--json", "ZAV.LOG"}, std::vector<std::string>{"--help"},
                           std::vector<std::string>{"--version"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        ProgramSetup full;
        full.arguments = arguments;
        full.workingDirectory = dir;
        full.outputPath = "/dev/full";
        ProgramRun r = run_program(full);
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.status, 1);
    }
}

/* The year of the test build's date shows in history's current period: a
 * date with its year gives that year, one without takes the clock's.  The
 * clock is read before and after the run, and either year is taken, so a
 * run across New Year's midnight cannot fail this. */
TEST_F(DriverTest, TestBuildDateYearShowsInHistory)
{
    auto clock_year = [] {
        time_t now = time(nullptr);
        return std::to_string(localtime(&now)->tm_year + 1900);
    };
    ProgramSetup setup;
    setup.arguments = {"--history", "ZAV.LOG"};
    setup.workingDirectory = dir;
    setup.today = "2024/12/14";
    ProgramRun dated = run_program(setup);
    EXPECT_EQ(dated.status, 0);
    EXPECT_NE(dated.output.find("2024/12/01-12/31"), std::string::npos) << dated.output;

    setup.today = "12/14";
    std::string yearBefore = clock_year();
    ProgramRun undated = run_program(setup);
    std::string yearAfter = clock_year();
    EXPECT_EQ(undated.status, 0);
    EXPECT_TRUE(undated.output.find(yearBefore + "/12/01-12/31") != std::string::npos ||
                undated.output.find(yearAfter + "/12/01-12/31") != std::string::npos)
        << yearBefore << " or " << yearAfter << ": " << undated.output;
}

/* The test build's date: with or without its year, a list of them, and a
 * date that no clock gives, which must stop the run rather than index the
 * month table past its end. */
TEST_F(DriverTest, TestBuildDateSetting)
{
    struct Case {
        const char* today;
        bool accepted;
    };
    const Case cases[] = {
        {"12/14", true},       {"2026/12/14", true}, {"-0001/12/14", true}, {"2025/11/02,12/14", true},
        {"13/14", false},      {"0/14", false},      {"12/32", false},      {"12/0", false},
        {"2026/13/01", false}, {"12/14,13/01", false}, {"", false},         {"12-14", false},
    };
    for (const Case& c : cases) {
        ProgramSetup setup;
        setup.arguments = {"/a", "ZAV.LOG"};
        setup.workingDirectory = dir;
        setup.today = c.today;
        ProgramRun r = run_program(setup);
        SCOPED_TRACE(c.today);
        EXPECT_FALSE(r.crashed);
        if (c.accepted) {
            EXPECT_EQ(r.status, 0);
            EXPECT_NE(r.output.find(access_count(2)), std::string::npos);
        } else {
            EXPECT_NE(r.status, 0);
            EXPECT_EQ(r.output, "");
        }
    }
}

}  // namespace
