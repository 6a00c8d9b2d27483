/* --csv: each table read back by Python's csv module against the JSON
 * object of the same run, row for row, on random logs of several years;
 * the quoting of names and the bytes of both character sets; the switches
 * that a table does not go with. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

/* Reads each (csv file, its encoding, JSON file, view) group: the table
 * must end every line in CR LF and hold no other control byte, decode
 * strictly, and give, row for row, the members of the object's rows (the
 * report itself, history's periods, the days' dates then the other dates,
 * the nets) as the object writes them: numbers as their JSON text, true
 * and false, null and a missing member empty, a control byte of a text as
 * "?".  The object's members stand in the header in the object's order.
 * Prints "rows N" for each group and "! what" for each difference. */
const char CHECKER[] = R"PY(
import csv, io, json, sys

def flat(value, prefix=""):
    out = {}
    for key, v in value.items():
        name = prefix + key
        if isinstance(v, dict):
            out.update(flat(v, name + "."))
        elif isinstance(v, list):
            pass
        elif v is None:
            out[name] = ""
        elif v is True or v is False:
            out[name] = "true" if v else "false"
        else:
            out[name] = "".join("?" if ord(c) < 0x20 or ord(c) == 0x7f else c for c in v)
    return out

def rows_of(obj, view):
    if view == "report":
        return [{k: v for k, v in obj.items() if k not in ("history", "days", "nets", "logs")}]
    if view == "history":
        return obj["history"]["periods"]
    if view == "days":
        return obj["days"]["dates"] + [obj["days"]["otherDates"]]
    return obj["nets"]

def check(csv_path, encoding, json_path, view):
    problems = []
    raw = open(csv_path, "rb").read()
    lines = raw.split(b"\r\n")
    if lines[-1] != b"":
        problems.append("the table does not end in CR LF")
    for n, line in enumerate(lines[:-1]):
        if any(c < 0x20 or c == 0x7f for c in line):
            problems.append("line %d holds a control byte" % (n + 1))
    try:
        text = raw.decode(encoding)
    except UnicodeDecodeError as e:
        return ["not %s: %s" % (encoding, e)]
    table = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    obj = json.loads(open(json_path, encoding="utf-8").read(), parse_int=str, parse_float=str)
    objects = [flat(o) for o in rows_of(obj, view)]
    header, body = table[0], table[1:]
    print("rows %d" % len(body))
    if len(body) != len(objects):
        problems.append("%d rows, the object %d" % (len(body), len(objects)))
    for i, (row, members) in enumerate(zip(body, objects)):
        if [name for name in header if name in members] != list(members):
            problems.append("row %d: header %s, the object %s" % (i + 1, header, list(members)))
        if len(row) != len(header):
            problems.append("row %d has %d fields" % (i + 1, len(row)))
        for name, value in zip(header, row):
            if value != members.get(name, ""):
                problems.append("row %d %s: %r, the object %r" % (i + 1, name, value, members.get(name, "")))
    return problems

args = sys.argv[1:]
for at in range(0, len(args), 4):
    for problem in check(*args[at:at + 4])[:10]:
        print("! %s: %s" % (args[at], problem))
)PY";

#ifdef _WIN32
#define NEEDS_PYTHON() GTEST_SKIP() << "python3 is not there under Windows"
#else
#define NEEDS_PYTHON() (void)0
#endif

const std::string TODAY = "2026/12/14";

/* A log of the years 2023 to 2026 up to a few days after today, in time
 * order: months left out now and then, a few undated lines and lines of a
 * day that does not exist, names with commas, quotes and double-byte
 * characters. */
std::string random_years_log(std::mt19937& random)
{
    auto pick = [&](unsigned n) { return static_cast<int>(random() % n); };
    const std::vector<std::string> names = {"SAKURA-NET", "A,B", "Q\"X", "\"", cp932("さくら"), "x\"y,z", "NIJI",
                                            ",", "E\x1bX"};
    const char* times[] = {"00:01:00", "01:59:59", "00:00:07", "12:34:56"};
    std::string log;
    for (int year = 2023 + pick(3); year <= 2026; year++) {
        for (int month = 1; month <= 12; month++) {
            if (pick(5) == 0)
                continue;
            int lastDay = year == 2026 && month == 12 ? 17 : 28;
            std::vector<int> days;
            for (int n = pick(6); n > 0; n--)
                days.push_back(1 + pick(static_cast<unsigned>(lastDay)));
            std::sort(days.begin(), days.end());
            for (int day : days) {
                char date[8];
                int roll = pick(40);
                snprintf(date, sizeof date, "%02d/%02d", roll == 0 ? 13 : month, roll == 1 ? 31 + pick(2) : day);
                log += log_line(date, times[pick(4)], std::to_string(pick(3000)),
                                names[static_cast<size_t>(pick(static_cast<unsigned>(names.size())))]);
            }
        }
    }
    return log;
}

ProgramRun run_with(const std::string& log, std::vector<std::string> switches, const std::string& today = TODAY)
{
    ProgramSetup setup;
    with_log(&setup, log, switches);
    setup.today = today;
    return run_program(setup);
}

/* Each table's rows against its JSON object, in both character sets, on
 * random logs, for the report and each view, with the switches that
 * change which members and rows there are. */
TEST(CsvTest, EachTableIsItsJsonObjectRowForRow)
{
    NEEDS_PYTHON();
    const std::vector<std::vector<std::string>> switchSets = {
        {},
        {"/d15"},
        {"--every-year"},
        {"/nSAKURA", "/y3000", "/a", "/l"},
        {"--period", "-1"},
        {"--period", "2025/6", "/a"},
        {"--period", "2022/6"},   /* before every random log's first period */
    };
    const std::vector<std::pair<std::string, std::string>> views = {
        {"report", ""}, {"history", "--history"}, {"days", "--days"}, {"nets", "--nets"}};
    std::mt19937 random(4180);
    for (int seed = 0; seed < 3; seed++) {
        std::string log = random_years_log(random);
        std::string arguments;
        int groups = 0;
        for (const auto& switches : switchSets) {
            for (const auto& view : views) {
                std::vector<std::string> asked = switches;
                if (!view.second.empty())
                    asked.push_back(view.second);
                std::vector<std::string> json = asked, csv = asked, utf8 = asked;
                json.push_back("--json");
                csv.push_back("--csv");
                utf8.insert(utf8.end(), {"--csv", "--utf8"});
                ProgramRun object = run_with(log, json), table = run_with(log, csv), utf8Table = run_with(log, utf8);
                EXPECT_EQ(object.status, 0);
                EXPECT_EQ(table.status, 0);
                EXPECT_EQ(utf8Table.status, 0);
                std::string name = std::to_string(seed) + "-" + std::to_string(groups);
                std::string jsonPath = write_temporary_file(name + ".json", object.output);
                arguments += " '" + write_temporary_file(name + ".csv", table.output) + "' cp932 '" + jsonPath + "' " +
                             view.first;
                arguments += " '" + write_temporary_file(name + ".utf8.csv", utf8Table.output) + "' utf-8 '" +
                             jsonPath + "' " + view.first;
                groups += 2;
            }
        }
        std::string checker = write_temporary_file("check_csv.py", CHECKER);
        FILE* pipe = popen(("python3 '" + checker + "'" + arguments).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string problems;
        int checked = 0;
        char line[4096];
        while (fgets(line, sizeof line, pipe) != nullptr) {
            if (std::string(line).rfind("rows ", 0) == 0)
                checked++;
            else
                problems += line;
        }
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(checked, groups) << "seed " << seed;
        EXPECT_EQ(problems, "") << "seed " << seed;
    }
}

/* The README's example (names that must be quoted, a double-byte one)
 * and a line with a control byte in its name: the rows in the table's
 * order with their shares, in code page 932, and in UTF-8 with --utf8. */
TEST(CsvTest, NetNamesQuotedWhereTheyMustBe)
{
    std::string log = log_line("12/01", "00:10:00", "100", "A,B") + log_line("12/02", "00:01:00", "20", "Q\"X") +
                      log_line("12/03", "00:00:30", "5", cp932("さくら")) + log_line("12/04", "00:00:01", "0", "E\x1bX");
    const std::string expected = "name,accesses,fee,seconds,share\r\n"
                                 "\"A,B\",1,100,600,80.0\r\n"
                                 "\"Q\"\"X\",1,20,60,16.0\r\n"
                                 "さくら,1,5,30,4.0\r\n"
                                 "E?X,1,0,1,0.0\r\n";
    ProgramRun table = run_with(log, {"--csv", "--nets"});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.output, cp932(expected));
    ProgramRun utf8 = run_with(log, {"--nets", "--utf8", "--csv"});
    EXPECT_EQ(utf8.status, 0);
    EXPECT_EQ(utf8.output, expected);
}

/* The report's row: every member its switches ask for in the header, a
 * member the object leaves out an empty field; the days' other dates last,
 * without a date; --alert's status as with the report; /o and /w change
 * nothing. */
TEST(CsvTest, ReportRowAndDaysRows)
{
    std::string log = log_line("11/30", "00:20:00", "999", "OLD") + log_line("12/01", "00:10:00", "120", "SAKURA") +
                      log_line("12/02", "00:01:00", "20", "NIJI") + log_line("12/20", "00:00:10", "7", "NIJI");
    ProgramRun report = run_with(log, {"--csv", "/y100", "/nSAKURA", "--alert"});
    EXPECT_EQ(report.status, 3);
    EXPECT_EQ(report.output,
              "format,period.start,period.end,period.to,period.days,period.monthDays,period.februaryDays,"
              "accesses,fee,seconds,projectedFee,limit.yen,limit.available,limit.exceeded,"
              "net.name,net.accesses,net.fee,net.seconds,earlierPeriods.accesses,earlierPeriods.fee,"
              "earlierPeriods.seconds,beforeFirstKept.accesses,beforeFirstKept.fee,"
              "beforeFirstDate.accesses,beforeFirstDate.fee,afterTodayLines,misfitLines\r\n"
              /* the line of 11/30 lies before the first one kept, and
               * that of 12/20, counted, after today */
              "2,2026-12-01,2026-12-31,2026-12-14,14,31,,3,147,670,325.5,100,-47,true,SAKURA,1,120,600,,,,"
              "1,999,,,1,\r\n");
    /* /o and /w change nothing: the row holds the projection, and nothing waits. */
    ProgramRun netOnly = run_with(log, {"--csv", "/o", "/w", "/y100", "/nSAKURA"});
    EXPECT_EQ(netOnly.status, 0);
    EXPECT_EQ(netOnly.output, report.output);
    ProgramRun days = run_with(log, {"--days", "--csv"});
    EXPECT_EQ(days.status, 0);
    std::string expected = "date,accesses,fee,seconds\r\n2026-12-01,1,120,600\r\n2026-12-02,1,20,60\r\n";
    for (int day = 3; day <= 14; day++)
        expected += "2026-12-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ",0,0,0\r\n";
    expected += ",1,7,10\r\n";
    EXPECT_EQ(days.output, expected);
}

/* The report's row begins with the object's format and its period, the
 * same members with --period and without; februaryDays is always in the
 * header, empty but where the report counts a leap year's February as 28
 * days. */
TEST(CsvTest, ReportRowFormatAndPeriod)
{
    const std::string HEADER = "format,period.start,period.end,period.to,period.days,period.monthDays,"
                               "period.februaryDays,accesses,";
    struct {
        const char* name;
        std::vector<std::string> switches;
        std::string today, period;   /* the row's fields from format to februaryDays */
    } cases[] = {
        {"current", {}, "2026/12/20", "2,2026-12-01,2026-12-31,2026-12-20,20,31,"},
        {"past", {"--period", "-1"}, "2026/12/20", "2,2026-11-01,2026-11-30,2026-11-30,30,30,"},
        {"over the year's end", {"/d20"}, "2027/01/05", "2,2026-12-20,2027-01-19,2027-01-05,17,31,"},
        {"within a leap February", {}, "2024/02/10", "2,2024-02-01,2024-02-29,2024-02-10,10,28,28"},
        {"leap February chosen", {"/d28", "--period", "0"}, "2024/03/02",
         "2,2024-02-28,2024-03-27,2024-03-02,3,28,28"},
        {"past leap February", {"/d28", "--period", "2024/02"}, "2024/05/10",
         "2,2024-02-28,2024-03-27,2024-03-27,29,29,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> switches = c.switches;
        switches.push_back("--csv");
        ProgramRun r = run_with(log_line("01/02", "00:01:00", "10", "NET"), switches, c.today);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.rfind(HEADER, 0), 0u) << r.output;
        size_t row = r.output.find("\r\n") + 2;
        EXPECT_EQ(r.output.compare(row, c.period.size() + 1, c.period + ","), 0) << r.output;
    }
}

/* With --period, history's rows hold the chosen period's row, of zeros
 * where it holds no line: before the log's first period, in a gap, and in
 * a log without a line; the other rows are the periods that hold a line
 * and the current one, each marked not chosen. */
TEST(CsvTest, HistoryHoldsTheChosenPeriodsRow)
{
    const std::string HEADER = "start,end,accesses,fee,seconds,current,projectedFee,chosen\r\n";
    const std::string SEPTEMBER = "2026-09-01,2026-09-30,1,30,60,false,,false\r\n";
    const std::string DECEMBER = "2026-12-01,2026-12-31,1,14,600,true,31,false\r\n";
    const std::string LOG = log_line("09/10", "00:01:00", "30", "NIJI") + log_line("12/01", "00:10:00", "14", "SAKURA");
    struct {
        const char* name;
        std::string log, value, rows;
    } cases[] = {
        {"before the first period", LOG, "2026/07",
         "2026-07-01,2026-07-31,0,0,0,false,,true\r\n" + SEPTEMBER + DECEMBER},
        {"in a gap", LOG, "2026/10", SEPTEMBER + "2026-10-01,2026-10-31,0,0,0,false,,true\r\n" + DECEMBER},
        {"a period with lines", LOG, "-3", "2026-09-01,2026-09-30,1,30,60,false,,true\r\n" + DECEMBER},
        {"a log without a line", "", "-1",
         "2026-11-01,2026-11-30,0,0,0,false,,true\r\n2026-12-01,2026-12-31,0,0,0,true,0,false\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun r = run_with(c.log, {"--csv", "--history", "--period", c.value});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, HEADER + c.rows);
    }
}

/* One table a run: --csv with the JSON object, with --check's list or
 * with a second view is a bad switch, and standard error names both. */
TEST(CsvTest, OneTableARun)
{
    struct Case {
        std::vector<std::string> switches;
        std::string first, second;
        bool utf8;   /* --json puts every line of the run in UTF-8 */
    };
    const Case cases[] = {
        {{"--csv", "--json"}, "--csv", "--json", true},
        {{"--check", "--csv"}, "--csv", "--check", false},
        {{"--csv", "--days", "--history"}, "--history", "--days", false},
        {{"--nets", "--csv", "--days"}, "--days", "--nets", false},
        {{"--csv", "--history", "--nets", "--period", "-1"}, "--history", "--nets", false},
        {{"--nets-by-period", "--csv", "--history"}, "--history", "--nets-by-period", false},
        {{"--days", "--nets-by-period", "--csv"}, "--days", "--nets-by-period", false},
        {{"--csv", "--nets", "--nets-by-period"}, "--nets", "--nets-by-period", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches[0] + " " + c.switches[1]);
        ProgramRun r = run_with(log_line("12/01", "00:10:00", "120", "SAKURA"), c.switches);
        std::string out = "error:オプションスイッチの指定が不良です。\n";
        std::string error = "zavcalc: 「" + c.first + "」と「" + c.second + "」は一緒に使えません（--csv の表は一つ）。\n"
                            "zavcalc: 使い方は zavcalc --help で表示されます。\n";
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, c.utf8 ? out : cp932(out));
        EXPECT_EQ(r.errorOutput, c.utf8 ? error : cp932(error));
    }
}

}  // namespace
