/* The figures for scripts (--json): parsed by a real JSON parser, field by
 * field against the screen report of the same run; texts of every kind of
 * byte; the keys each switch brings; errors in UTF-8 and no partial object. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

/* Reads one JSON object strictly (no NaN, no trailing text) and prints each
 * leaf as "path<TAB>value", strings as JSON with their characters as they
 * are; "!" and the reason when it does not parse. */
const char PARSER[] = R"PY(
import json, sys
data = open(sys.argv[1], "rb").read()
try:
    text = data.decode("utf-8")
    if not text.endswith("}\n") or text.count("\n") != 1:
        raise ValueError("not one line ending in a line feed")
    def no_constant(name):
        raise ValueError("constant " + name)
    value = json.loads(text, parse_constant=no_constant)
    if not isinstance(value, dict):
        raise ValueError("not an object")
except Exception as e:
    print("!\t" + str(e))
    sys.exit(0)
def walk(path, v):
    if isinstance(v, dict):
        print(path + "{}\t" + ",".join(v.keys()))
        for k, x in v.items():
            walk(path + "." + k if path else k, x)
    elif isinstance(v, list):
        print(path + "[]\t" + str(len(v)))
        for i, x in enumerate(v):
            walk(path + "." + str(i), x)
    elif isinstance(v, bool):
        print(path + "\t" + ("true" if v else "false"))
    elif isinstance(v, str):
        print(path + "\t" + json.dumps(v, ensure_ascii=False))
    else:
        print(path + "\t" + repr(v))
walk("", value)
)PY";

using Fields = std::map<std::string, std::string>;

/* The object is read by Python's parser and the screen converted by
 * iconv, programs of the build machine; under Wine the cross-platform
 * comparison holds the object's bytes against the Linux program's. */
#ifdef _WIN32
#define NEEDS_THE_PARSER() GTEST_SKIP() << "python3 and iconv are not there under Windows"
#else
#define NEEDS_THE_PARSER() (void)0
#endif

// The output and the script go to temporary files, Python prints one leaf to a line, and each line
// becomes one entry of the map. An object that does not parse gives the single key "!" with the
// reason as its value, so callers test for "!" before they read fields. Reading a missing key with
// [] gives "", which stands for an absent member: an empty JSON string arrives as two quotes
// instead.
Fields parse_json(const std::string& output)
{
    std::string objectPath = write_temporary_file("object.json", output);
    std::string parserPath = write_temporary_file("parse.py", PARSER);
    std::string command = "python3 '" + parserPath + "' '" + objectPath + "'";
    Fields fields;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run python3";
        return fields;
    }
    // One leaf's line must fit in this buffer. fgets would hand over a longer one in pieces, and
    // each further piece would be stored under a key of its own.
    char line[65536];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // The first tab is the separator: json.dumps writes a tab inside a string as \t, so a
        // value brings no raw tab with it.
        size_t tab = text.find('\t');
        fields[text.substr(0, tab)] = tab == std::string::npos ? "" : text.substr(tab + 1);
    }
    // The script ends with 0 even when the object does not parse, so another status means that
    // Python itself failed to run it.
    EXPECT_EQ(pclose(pipe), 0);
    return fields;
}

// The screen report is in CP932 while the patterns of these tests are UTF-8 literals, so the
// report has to pass through here before a search. When iconv cannot be started the result is
// empty, and the searches on it then find nothing.
std::string utf8(const std::string& cp932Bytes)
{
    std::string path = write_temporary_file("screen", cp932Bytes);
    std::string command = "iconv -f CP932 -t UTF-8 '" + path + "'";
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t got;
    // The pipe is tested in the loop's condition, so a failed popen skips both the reading and the
    // pclose below.
    while (pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    if (pipe != nullptr)
        pclose(pipe);
    return text;
}

/* The first group of pattern in the screen text, or "" */
std::string find(const std::string& screen, const std::string& pattern, int group = 1)
{
    std::smatch match;
    if (!std::regex_search(screen, match, std::regex(pattern)))
        return "";
    // The match only points into screen; the conversion to std::string on return makes the copy
    // that the caller keeps.
    return match[group];
}

/* The seconds of a time shown as hours, minutes and seconds after label,
 * each figure in the colour colour; "" when the screen has none. */
std::string shown_seconds(const std::string& screen, const std::string& label, const std::string& colour)
{
    // The label, three figures and the signs for hours and minutes must follow one another
    // directly, each figure between its colour code and the reset code. A figure in another colour
    // therefore does not match.
    std::string figure = "\x1b\\[" + colour + "m(\\d+)\x1b\\[0m";
    std::smatch time;
    if (!std::regex_search(screen, time, std::regex(label + figure + "時間" + figure + "分" + figure)))
        return "";
    // For the December lines of LOG the screen's 3 hours, 13 minutes and 34 seconds give 10800 +
    // 780 + 34 = 11614.
    return std::to_string(std::stoll(time[1]) * 3600 + std::stoll(time[2]) * 60 + std::stoll(time[3]));
}

std::string rounded(const std::string& number, const char* format)
{
    /* The object keeps the single-precision value; read back, it is the
     * same value the screen rounds. */
    char text[64];
    // Parsing to double alone would keep the decimal digits as written; going through float
    // restores the value that the screen's rounding starts from. With "%.0f", 4289.0713 becomes
    // "4289". std::stod throws on "", so a missing field ends the test with an exception.
    snprintf(text, sizeof text, format, static_cast<double>(static_cast<float>(std::stod(number))));
    return text;
}

// The four December lines add up to 120 + 30 + 1780 + 7 = 1937 yen. The November line counts only
// for a period that starts on the 30th. The last net name holds quotes and a backslash before a u,
// which unescaped would break the string or begin a Unicode escape.
const std::string LOG = log_line("11/30", "00:20:00", "999", "OLD") + log_line("12/01", "00:10:00", "120", "SAKURA") +
                        log_line("12/03", "01:00:00", "30", "KITA") + log_line("12/09", "00:00:30", "1780", "SAKURA2") +
                        log_line("12/13", "02:03:04", "7", "\"Q\\u\"", "");

struct JsonCase {
    std::vector<std::string> switches;
    std::string today;   /* of 2026 */
    std::string end;     /* the period's last day */
    // days counts from the period's first day to today, both included; monthDays is the length of
    // the month in which the period begins. With /d30 on 12/14 that is 1 day of November and 14 of
    // December, 15 in all, against 30.
    int days, monthDays;
};

class JsonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp returns from it and keeps the test's body from running, so this
        // stands before the log is written.
        NEEDS_THE_PARSER();
        path = write_temporary_file("ZAV.LOG", LOG);
    }
    // The log's name goes last, after the switches, and is relative: it is found because the
    // program runs in the directory that holds the file. arguments is taken by value, so the
    // caller's list stays as it was.
    ProgramRun run(std::vector<std::string> arguments, const std::string& today, const std::string& input = "")
    {
        ProgramSetup setup;
        arguments.push_back("ZAV.LOG");
        setup.arguments = arguments;
        setup.today = today;
        setup.input = input;
        setup.workingDirectory = path.substr(0, path.rfind('/'));
        return run_program(setup);
    }
    std::string path;
};

TEST_F(JsonTest, FiguresOfTheScreenField_by_field)
{
    // The limits lie on both sides of the 1937 yen: 1500 leaves -437 and 10000 leaves 8063. On
    // 12/13 the last line is dated today and still counts; on 12/01 no line of December falls on
    // or before today except the first.
    const JsonCase cases[] = {
        {{}, "2026/12/14", "2026-12-31", 14, 31},
        {{"/y1500"}, "2026/12/14", "2026-12-31", 14, 31},
        {{"/y10000", "/a"}, "2026/12/14", "2026-12-31", 14, 31},
        {{"/nSAKURA", "/a", "/l"}, "2026/12/20", "2026-12-31", 20, 31},
        {{"/y", "/nKITA", "/l", "/a"}, "2026/12/13", "2026-12-31", 13, 31},
        {{"/d30", "/y-5", "/nNOBODY"}, "2026/12/14", "2026-12-29", 15, 30},
        {{"/l"}, "2026/12/01", "2026-12-31", 1, 31},
    };
    for (const JsonCase& c : cases) {
        std::string label;
        for (const std::string& s : c.switches)
            label += s + " ";
        SCOPED_TRACE(label + "on " + c.today);
        std::vector<std::string> withJson = c.switches;
        // The switch goes into the middle of the list, so its place changes with the case: before
        // a single switch, between two, after the first of three. The object must not depend on
        // where --json stands.
        withJson.insert(withJson.begin() + static_cast<long>(withJson.size() / 2), "--json");
        ProgramRun object = run(withJson, c.today);
        ProgramRun report = run(c.switches, c.today, "\n\n");
        ASSERT_EQ(object.status, 0);
        Fields f = parse_json(object.output);
        // Without this stop a broken object would leave each field "" and bury the parser's reason
        // under a row of failed comparisons.
        ASSERT_EQ(f.count("!"), 0u) << f["!"] << "\n" << object.output;
        std::string screen = utf8(report.output);

        auto has = [&](const std::string& letter) {
            // A switch is known by how it begins, so "/n" finds "/nSAKURA" and "/y" finds both a
            // bare "/y" and "/y-5".
            return std::any_of(c.switches.begin(), c.switches.end(),
                               [&](const std::string& x) { return x.compare(0, letter.size(), letter) == 0; });
        };
        // The parser keeps members in the order of the text, so comparing this list checks their
        // order as well as their presence. The optional keys must be appended below in the order
        // in which the object writes them, not in that of the switches.
        std::string keys = "format,period,accesses,fee,seconds,projectedFee";
        if (has("/y"))
            keys += ",limit";
        if (has("/a"))
            keys += ",dailyAverage";
        if (has("/n"))
            keys += ",net";
        if (has("/l"))
            keys += ",lastTen";
        /* The log's first line, of November, lies before the report's
         * first but where the period starts on the 30th. */
        bool firstPassed = !has("/d30");
        if (firstPassed)
            keys += ",beforeFirstKept";
        /* On 12/01 the lines of 12/03, 12/09 and 12/13 are after today. */
        bool onTheFirst = c.today == "2026/12/01";
        if (onTheFirst)
            keys += ",afterTodayLines";
        EXPECT_EQ(f["{}"], keys);
        if (onTheFirst) {
            EXPECT_EQ(f["afterTodayLines"], "3");
        }
        if (firstPassed) {
            EXPECT_EQ(f["beforeFirstKept.accesses"], "1");
            EXPECT_EQ(f["beforeFirstKept.fee"], "999");
        }

        /* The box's dates, without their year, are the period's start and
         * the day counted to. */
        std::smatch period;
        // std::regex works on bytes here, so each dot stands for one byte; that suits the figures
        // of a date but would not match a Japanese character.
        ASSERT_TRUE(std::regex_search(screen, period, std::regex("(..)月(..)日～(..)月(..)日")));
        auto full_date = [](const std::string& month, const std::string& day) {
            char text[16];
            // std::stoi skips a leading space and drops a leading nought, so " 1" and "01" both
            // become "01". The year can be fixed because the period's start and the day counted to
            // lie in 2026 in each case of the table.
            snprintf(text, sizeof text, "\"2026-%02d-%02d\"", std::stoi(month), std::stoi(day));
            return std::string(text);
        };
        EXPECT_EQ(f["format"], "2");
        EXPECT_EQ(f["period{}"], "start,end,to,days,monthDays");
        EXPECT_EQ(f["period.start"], full_date(period[1], period[2]));
        // The screen's box ends with the day counted to, so the period's last day has to come from
        // the table.
        EXPECT_EQ(f["period.end"], "\"" + c.end + "\"");
        EXPECT_EQ(f["period.to"], full_date(period[3], period[4]));
        EXPECT_EQ(f["period.days"], std::to_string(c.days));
        EXPECT_EQ(f["period.monthDays"], std::to_string(c.monthDays));

        EXPECT_EQ(f["accesses"], find(screen, "全 ア ク セ ス 回 数   ： \x1b\\[35m(\\d+)"));
        EXPECT_EQ(f["fee"], find(screen, "利 用 合 計 金 額      ： \x1b\\[36m(-?\\d+)"));
        EXPECT_EQ(f["seconds"], shown_seconds(screen, "総 ア ク セ ス 時 間  ： ", "33"));
        EXPECT_EQ(rounded(f["projectedFee"], "%.0f"), find(screen, "予 想 金 額           ： \x1b\\[32m(-?\\d+)"));

        if (has("/y")) {
            EXPECT_EQ(f["limit{}"], "yen,available,exceeded");
            EXPECT_EQ(f["limit.yen"], find(screen, "利 用 限 度 額         ： \x1b\\[34m(-?\\d+)"));
            EXPECT_EQ(f["limit.available"], find(screen, "利 用 可 能 金 額     ： \x1b\\[31m(-?\\d+)"));
            // The screen has no field for this; the warning's presence in the text is what the
            // flag is held against.
            EXPECT_EQ(f["limit.exceeded"], screen.find("警告！") != std::string::npos ? "true" : "false");
        }
        if (has("/a")) {
            EXPECT_EQ(f["dailyAverage{}"], "accesses,fee");
            // The net's section below uses the same label. The colour code and the spaces before
            // it tell the two apart: 36 here, 35 there. On 12/14 the average is 4 / 14, which the
            // object gives in full and the screen shows as 0.3.
            EXPECT_EQ(rounded(f["dailyAverage.accesses"], "%.1f"), find(screen, "ア ク セ ス 回 数      ：  \x1b\\[36m([0-9.]+)"));
            EXPECT_EQ(rounded(f["dailyAverage.fee"], "%.0f"), find(screen, "使 用 金 額     　　　： \x1b\\[33m(\\d+)"));
        }
        if (has("/n")) {
            EXPECT_EQ(f["net{}"], "name,accesses,fee,seconds");
            // The dot does not match a line feed, so the name is taken from one line only, between
            // the three leading spaces and the words that close the heading.
            EXPECT_EQ(f["net.name"], "\"" + find(screen, "\n   (.*) へ の\n") + "\"");
            EXPECT_EQ(f["net.accesses"], find(screen, "ア ク セ ス 回 数      ：   \x1b\\[35m(\\d+)"));
            EXPECT_EQ(f["net.fee"], find(screen, "合 計 金 額           ： \x1b\\[32m(-?\\d+)"));
            EXPECT_EQ(f["net.seconds"], shown_seconds(screen, "ア ク セ ス 時 間      ：   ", "31"));
        }
        if (has("/l")) {
            // [\s\S] is needed to cross line feeds, and the lazy *? stops at the first coloured
            // bar after the list. The line feed before that bar stays outside the group, so the
            // last line comes without one.
            std::string list = find(screen, "ラスト「１０」ログイン　/+\x1b\\[0m\n([\\s\\S]*?)\n\x1b\\[7;5;32m");
            std::vector<std::string> lines;
            for (size_t at = 0; at < list.size();) {
                size_t end = list.find('\n', at);
                // On the last line end is npos, and substr cuts the too large count at the end of
                // the text. For "a\nb" the loop takes "a", goes on at 2, takes "b" and stops at 3.
                // An empty list gives no lines, and the object must then hold an empty array.
                lines.push_back(list.substr(at, end - at));
                at = end == std::string::npos ? list.size() : end + 1;
            }
            EXPECT_EQ(f["lastTen[]"], std::to_string(lines.size()));
            for (size_t i = 0; i < lines.size(); i++) {
                std::string quoted = std::regex_replace(std::regex_replace(lines[i], std::regex("\\\\"), "\\\\"),
                                                        std::regex("\""), "\\\"");
                EXPECT_EQ(f["lastTen." + std::to_string(i)], "\"" + quoted + "\"");
            }
        }
    }
}

TEST_F(JsonTest, WaitAndNetOnlyChangeNothing)
{
    ProgramRun plain = run({"--json", "/nSAKURA"}, "12/14");
    ProgramRun waiting = run({"/o", "/w", "--json", "/nSAKURA"}, "12/14", "");
    // The outputs are compared byte for byte, so /o and /w may neither add nor drop a member, nor
    // stop the run when its input is empty.
    EXPECT_EQ(waiting.output, plain.output);
    EXPECT_EQ(waiting.status, 0);
    EXPECT_EQ(plain.output.find('\x1b'), std::string::npos);
}

TEST_F(JsonTest, ExampleFigures)
{
    /* The figures worked by hand: 1937 yen over 14 days of a 31-day month. */
    Fields f = parse_json(run({"--json", "/a", "/y1500"}, "12/14").output);
    EXPECT_EQ(f["accesses"], "4");
    EXPECT_EQ(f["fee"], "1937");
    // One term for each December line; 02:03:04 is 7200 + 180 + 4 = 7384.
    EXPECT_EQ(f["seconds"], std::to_string(600 + 3600 + 30 + 7384));
    EXPECT_EQ(f["projectedFee"], "4289.0713");   /* float(1937 / 14 * 31) */
    EXPECT_EQ(f["limit.available"], "-437");
    EXPECT_EQ(f["limit.exceeded"], "true");
    // 4 / 14 is expected with the digits of a double, while the fee below has only those that a
    // single-precision 1937 / 14 needs.
    EXPECT_EQ(f["dailyAverage.accesses"], "0.2857142857142857");
    EXPECT_EQ(f["dailyAverage.fee"], "138.35715");
}

/* The period has one shape with --period and without: its first and last
 * day, the day counted to, the days counted and the projection's month,
 * and februaryDays only where the report's count takes a leap year's
 * February as 28 days (a period that begins in it); a past period counts
 * by the real calendar. */
TEST(JsonShapeTest, PeriodWithAndWithoutAChosenOne)
{
    NEEDS_THE_PARSER();
    struct {
        const char* name;
        std::vector<std::string> switches;
        std::string today;
        std::string start, end, to;
        // With /d28 on 2024/03/02 the count is 28 February, 1 and 2 March: 3 days, 29 February
        // left out. The same period seen as a past one takes in the 29th: 2 days of February and
        // 27 of March make 29. Over the year's end, 20 to 31 December and 5 days of January make
        // 17.
        int days, monthDays;
        bool shortFebruary;
    } cases[] = {
        {"current", {}, "2026/12/20", "2026-12-01", "2026-12-31", "2026-12-20", 20, 31, false},
        {"current chosen", {"--period", "0"}, "2026/12/20", "2026-12-01", "2026-12-31", "2026-12-20", 20, 31, false},
        {"past", {"--period", "-1"}, "2026/12/20", "2026-11-01", "2026-11-30", "2026-11-30", 30, 30, false},
        {"over the year's end", {"/d20"}, "2027/01/05", "2026-12-20", "2027-01-19", "2027-01-05", 17, 31, false},
        {"leap February to March", {"/d28"}, "2024/03/02", "2024-02-28", "2024-03-27", "2024-03-02", 3, 28, true},
        {"leap February chosen", {"/d28", "--period", "0"}, "2024/03/02", "2024-02-28", "2024-03-27", "2024-03-02",
         3, 28, true},
        {"within a leap February", {}, "2024/02/10", "2024-02-01", "2024-02-29", "2024-02-10", 10, 28, true},
        {"past leap February", {"/d28", "--period", "2024/02"}, "2024/05/10", "2024-02-28", "2024-03-27",
         "2024-03-27", 29, 29, false},
        {"common February", {"/d28"}, "2025/03/02", "2025-02-28", "2025-03-27", "2025-03-02", 3, 28, false},
        {"January to 29 February", {"/d30"}, "2024/02/29", "2024-01-30", "2024-02-29", "2024-02-29", 31, 31, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSetup setup;
        std::vector<std::string> switches = c.switches;
        switches.push_back("--json");
        // A log of one line is enough, since only the period's members are compared.
        with_log(&setup, log_line("01/02", "00:01:00", "10", "NET"), switches);
        setup.today = c.today;
        ProgramRun r = run_program(setup);
        ASSERT_EQ(r.status, 0) << r.output;
        // This looks at the raw text, because the parser would hide the spacing and a script may
        // read the beginning as it stands. rfind from position 0 tests only the start: it gives 0
        // or npos.
        EXPECT_EQ(r.output.rfind("{\"format\": 2, \"period\": {", 0), 0u) << r.output;
        Fields f = parse_json(r.output);
        ASSERT_EQ(f.count("!"), 0u) << f["!"];
        EXPECT_EQ(f["period{}"], std::string("start,end,to,days,monthDays") + (c.shortFebruary ? ",februaryDays" : ""));
        EXPECT_EQ(f["period.start"], "\"" + c.start + "\"");
        EXPECT_EQ(f["period.end"], "\"" + c.end + "\"");
        EXPECT_EQ(f["period.to"], "\"" + c.to + "\"");
        EXPECT_EQ(f["period.days"], std::to_string(c.days));
        EXPECT_EQ(f["period.monthDays"], std::to_string(c.monthDays));
        // "" means that the member is absent, as the key list above also requires.
        EXPECT_EQ(f["period.februaryDays"], c.shortFebruary ? "28" : "");
    }
}

TEST(JsonTextTest, EveryKindOfByteGivesValidJson)
{
    NEEDS_THE_PARSER();
    // Built by count, because a zero byte in a plain literal would end the text when it is made
    // into a std::string.
    const std::string nul(1, '\0');
    // Each line has its own trouble: characters that JSON escapes, bytes that are no character, a
    // lead byte just before the line feed, a zero byte, Japanese text with an escape sequence, and
    // a missing last line feed. The second byte of ソ and of 表 in CP932 is a backslash, so escaping
    // before the conversion would damage them.
    std::string log = "26/12/01 \"quoted\" \\back\\slash\\ \x01\x02\x1f\x7f tab\there\n" +
                      std::string("26/12/02 bad \x80\xa0\xfd\xfe\xff lead-at-end \x82\n") +
                      "26/12/03 before" + nul + "after\n" + "26/12/04 " + cp932("ソ表さくら") + " \x1b[31mred\n" +
                      "26/12/05 no line feed";
    ProgramSetup setup;
    with_log(&setup, log, {"--json", "/l", "/n\"\\\x01" + cp932("ソ") + "\x80"});
    setup.today = "12/14";
    ProgramRun r = run_program(setup);
    EXPECT_EQ(r.status, 0);
    Fields f = parse_json(r.output);
    ASSERT_EQ(f.count("!"), 0u) << f["!"];
    const std::string FFFD = "\xEF\xBF\xBD";
    EXPECT_EQ(f["lastTen[]"], "5");
    // The expected texts are spelled as Python writes the parsed string, so they check the
    // characters and not which escape the program chose. Byte 7f stays as it is, since JSON asks
    // for escapes only below 20 hexadecimal.
    EXPECT_EQ(f["lastTen.0"], "\"26/12/01 \\\"quoted\\\" \\\\back\\\\slash\\\\ \\u0001\\u0002\\u001f\x7f tab\\there\"");
    // Each of the five bytes gives a replacement mark of its own. The lone lead byte gives one too
    // and does not swallow the line feed, or this line and the next would run together.
    EXPECT_EQ(f["lastTen.1"], "\"26/12/02 bad " + FFFD + FFFD + FFFD + FFFD + FFFD + " lead-at-end " + FFFD + "\"");
    // A zero byte ends the text of its line, but the reading goes on with the line after it.
    EXPECT_EQ(f["lastTen.2"], "\"26/12/03 before\"");
    EXPECT_EQ(f["lastTen.3"], "\"26/12/04 ソ表さくら \\u001b[31mred\"");
    EXPECT_EQ(f["lastTen.4"], "\"26/12/05 no line feed\"");
    EXPECT_EQ(f["net.name"], "\"\\\"\\\\\\u0001ソ" + FFFD + "\"");
}

TEST(JsonTextTest, ErrorsInUtf8AndNoPartialObject)
{
    // The expected lines are UTF-8 literals without cp932(), also where the bad switch stands
    // before --json. Status 2 goes with a bad switch and 1 with a log that cannot be read, a
    // directory among them.
    struct {
        std::vector<std::string> arguments;
        std::string line;
        int status;
    } cases[] = {
        {{"--json", "/x", "ZAV.LOG"}, "error:オプションスイッチの指定が不良です。\n", 2},
        {{"/x", "--json", "ZAV.LOG"}, "error:オプションスイッチの指定が不良です。\n", 2},
        {{"/d99", "--json", "ZAV.LOG"}, "error:日にち指定エラー\n", 2},
        {{"--json", "missing.log"}, "error:ログファイルが存在しません。\n", 1},
        {{"--json", "."}, "error:ログファイルが存在しません。\n", 1},
    };
    for (const auto& c : cases) {
        ProgramSetup setup;
        setup.arguments = c.arguments;
        setup.workingDirectory = temporary_directory();
        ProgramRun r = run_program(setup);
        // The whole output must be this one line, so the beginning of an object before the error
        // would fail here.
        EXPECT_EQ(r.output, c.line) << c.arguments[0] << " " << c.arguments[1];
        EXPECT_EQ(r.status, c.status);
    }
    /* A system that cannot convert the log's text into UTF-8: one error
     * line, never empty texts. */
    std::string log = write_temporary_file("ZAV.LOG", log_line("12/14", "00:01:00", "10", "NET"));
    // "--" ends the switches, so a path that begins with a slash is not taken for one.
    InProcessRun none = run_in_process({"--json", "/l", "--", log}, {{12, 14, 2026}}, {}, "",
                                      OutputSetting{nullptr, false, false, true});
    EXPECT_EQ(none.output, "error:this system cannot convert the program's text into UTF-8.\n");
    EXPECT_EQ(none.status, 1);
    /* After "--" it is a file name like any other. */
    ProgramSetup after;
    after.arguments = {"--", "--json"};
    after.workingDirectory = temporary_directory();
    // The message is in CP932 here, which shows that --json was not taken as a switch.
    EXPECT_EQ(run_program(after).output, cp932("error:ログファイルが存在しません。\n"));
}

/* The views' arrays, read by the parser, with the figures that their texts
 * show for the same log (the views' own tests hold the texts): December
 * 2025, March, July and the current period of December 2026. */
TEST(JsonViewsTest, ArraysWithTheTextsFigures)
{
    NEEDS_THE_PARSER();
    std::string log = log_line("12/20", "00:05:00", "30", "NIJI") + log_line("03/10", "00:30:00", "60", "NIJI") +
                      log_line("07/05", "01:00:00", "120", "SAKURA-NET") +
                      log_line("12/01", "00:10:00", "100000", "SAKURA-NET") + log_line("12/14", "00:00:30", "1", "NIJI");
    ProgramSetup setup;
    // The views are asked for in another order than the object's history, days, nets, so the key
    // list below also shows that the order of the switches does not matter.
    with_log(&setup, log, {"--nets", "--json", "--days", "--history"});
    setup.today = "2026/12/14";
    ProgramRun r = run_program(setup);
    EXPECT_EQ(r.status, 0);
    Fields f = parse_json(r.output);
    ASSERT_EQ(f.count("!"), 0u) << f["!"];
    // The line of 12/20 comes first in the log and belongs to 2025. The current period has 100000
    // + 1 yen and 600 + 30 seconds; the three earlier lines have 30 + 60 + 120 = 210 yen and 300 +
    // 1800 + 3600 = 5700 seconds. Shares are percentages with one decimal: 100000 of 100001 gives
    // 100.0 and 1 gives 0.0. days.dates counts from 0, so index 5 is 6 December, a day without a
    // line that is listed all the same.
    const Fields expected = {
        {"{}", "format,period,accesses,fee,seconds,projectedFee,earlierPeriods,history,days,nets"},
        {"format", "2"}, {"period.start", "\"2026-12-01\""}, {"period.end", "\"2026-12-31\""},
        {"period.to", "\"2026-12-14\""}, {"period.days", "14"}, {"period.monthDays", "31"},
        {"history{}", "periods,reportAlsoCounts"},
        {"history.periods.0{}", "start,end,accesses,fee,seconds,current"},
        {"history.periods.3{}", "start,end,accesses,fee,seconds,current,projectedFee"},
        {"days{}", "dates,otherDates"}, {"days.dates.0{}", "date,accesses,fee,seconds"},
        {"nets.0{}", "name,accesses,fee,seconds,share"},
        {"accesses", "2"}, {"fee", "100001"}, {"seconds", "630"},
        {"earlierPeriods{}", "accesses,fee,seconds"}, {"earlierPeriods.accesses", "3"}, {"earlierPeriods.fee", "210"}, {"earlierPeriods.seconds", "5700"},
        {"history.periods[]", "4"},
        {"history.periods.0.start", "\"2025-12-01\""}, {"history.periods.0.end", "\"2025-12-31\""},
        {"history.periods.0.fee", "30"}, {"history.periods.0.seconds", "300"},
        {"history.periods.0.current", "false"},
        {"history.periods.1.start", "\"2026-03-01\""}, {"history.periods.2.end", "\"2026-07-31\""},
        {"history.periods.3.start", "\"2026-12-01\""}, {"history.periods.3.end", "\"2026-12-31\""},
        {"history.periods.3.accesses", "2"}, {"history.periods.3.fee", "100001"},
        {"history.periods.3.seconds", "630"}, {"history.periods.3.current", "true"},
        {"history.periods.3.projectedFee", "221430.78"}, {"history.periods.0.projectedFee", ""},
        {"history.reportAlsoCounts.accesses", "0"},   /* the report counts the current period alone */
        {"days.dates[]", "14"}, {"days.dates.0.date", "\"2026-12-01\""}, {"days.dates.0.fee", "100000"},
        {"days.dates.13.date", "\"2026-12-14\""}, {"days.dates.13.seconds", "30"},
        {"days.dates.5.accesses", "0"}, {"days.otherDates.fee", "0"}, {"days.otherDates.accesses", "0"},
        {"nets[]", "2"}, {"nets.0.name", "\"SAKURA-NET\""}, {"nets.0.fee", "100000"}, {"nets.0.share", "100.0"},
        {"nets.1.name", "\"NIJI\""}, {"nets.1.accesses", "1"}, {"nets.1.share", "0.0"},
    };
    for (const auto& field : expected)
        EXPECT_EQ(f[field.first], field.second) << field.first;

    /* No fee at all: no shares; a log of the current period only: no
     * earlierPeriods, and history's current period alone; a line without
     * a net name is one that --check lists. */
    with_log(&setup, log_line("12/02", "00:01:00", "0", "") + log_line("12/03", "00:01:00", "0", "\x80"),
             {"--json", "--nets", "--history"});
    Fields none = parse_json(run_program(setup).output);
    ASSERT_EQ(none.count("!"), 0u) << none["!"];
    EXPECT_EQ(none["{}"], "format,period,accesses,fee,seconds,projectedFee,misfitLines,history,nets");
    EXPECT_EQ(none["misfitLines"], "1");
    // None is how Python prints null: with a total of 0 yen there is nothing to divide by. The
    // member is still there, so the shape of a net stays the same.
    EXPECT_EQ(none["nets.0.share"], "None");
    EXPECT_EQ(none["nets.0.name"], "\"\"");
    EXPECT_EQ(none["nets.1.name"], "\"\xEF\xBF\xBD\"");
    EXPECT_EQ(none["history.periods[]"], "1");
    EXPECT_EQ(none["history.periods.0.accesses"], "2");
    // The current period's projection in the history must agree with the object's own member,
    // whatever its value.
    EXPECT_EQ(none["history.periods.0.projectedFee"], none["projectedFee"]);
}

/* With the views the object's report members come from the lines as they
 * pass, none of them stored: the count and the last ten lines, oldest
 * first, across the batches in which the lines are read, and after lines
 * that come before the period. */
TEST(JsonViewsTest, LastTenWithTheViews)
{
    NEEDS_THE_PARSER();
    std::string log;
    for (int i = 0; i < 300; i++)
        log += log_line("11/05", "00:01:00", "1", "OLD" + std::to_string(i));
    std::vector<std::string> kept;
    for (int i = 0; i < 700; i++) {
        char date[8];
        // 50 lines to a day: i from 0 to 699 gives 1 to 14 December, so the last lines are dated
        // today and still count.
        snprintf(date, sizeof date, "12/%02d", 1 + i / 50);
        // The line is kept without its line feed, as the object's texts are, and gets one only
        // when it is added to the log.
        kept.push_back(log_line(date, "00:01:00", "2", "N" + std::to_string(i), ""));
        log += kept.back() + "\n";
    }
    const char* const views[] = {"--history", "--days", "--nets"};
    // Each view runs alone, so a fault in one of them is not hidden by the work of another.
    for (const char* view : views) {
        SCOPED_TRACE(view);
        ProgramSetup setup;
        with_log(&setup, log, {view, "--json", "/l", "/a"});
        setup.today = "2026/12/14";
        ProgramRun r = run_program(setup);
        EXPECT_EQ(r.status, 0);
        Fields f = parse_json(r.output);
        ASSERT_EQ(f.count("!"), 0u) << f["!"];
        EXPECT_EQ(f["accesses"], "700");
        EXPECT_EQ(f["fee"], "1400");
        // 700 / 14 is whole and must be written without a decimal point; Python would print 50.0
        // as such.
        EXPECT_EQ(f["dailyAverage.accesses"], "50");
        EXPECT_EQ(f["lastTen[]"], "10");
        // The expected lines are kept[690] to kept[699], so lastTen.0 is the oldest of the ten and
        // not the newest.
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(f["lastTen." + std::to_string(i)], "\"" + kept[690 + static_cast<size_t>(i)] + "\"") << i;
    }
}

}  // namespace
