/* Loading the log: what is kept, how each line is handed on, and how loading fails. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "capture_memory.h"
#include "capture_platform.h"
#include "period_log/read/log_load.h"
#include "test_support.h"

namespace {

struct Loaded {
    bool ok;
    std::vector<std::string> records;
    std::string output;
    std::vector<uint64_t> longOnes;   /* the kept lines noted as cut */
};

struct LongLineNotes {
    LongLines longLines;
    uint64_t handedOn;
    std::vector<uint64_t> longOnes;
};

void note_long_ones(void* context, const LineText*, size_t count)
{
    LongLineNotes* notes = static_cast<LongLineNotes*>(context);
    for (size_t i = 0; i < notes->longLines.count; i++)
        notes->longOnes.push_back(notes->handedOn + notes->longLines.at[i]);
    notes->handedOn += count;
}

/* The lines handed on, as they are kept, with the notes of the long ones. */
struct KeptLines {
    LongLineNotes notes;
    std::vector<std::string> records;
};

void keep_lines(void* context, const LineText* lines, size_t count)
{
    KeptLines* kept = static_cast<KeptLines*>(context);
    note_long_ones(&kept->notes, lines, count);
    for (size_t i = 0; i < count; i++)
        kept->records.push_back(kept_record(lines[i].bytes, lines[i].length));
}

/* Reads the log at path for period into kept; false when it could not be
 * read (its error line is written). */
bool read_kept(const char* path, const AccountingPeriod* period, KeptLines* kept)
{
    LogList log = single_log(&path);
    bool ok = read_kept_lines_of(&log, period, KeptLineSink{keep_lines, kept, &kept->notes.longLines});
    log_list_release(&log);
    return ok;
}

/* Loads bytes as a log for a period that starts on startDay of startMonth. */
Loaded load(const std::string& bytes, int startMonth = 12, int startDay = 1)
{
    capture_reset();
    std::string path = write_temporary_file("ZAV.LOG", bytes);
    AccountingPeriod period{};
    period.startMonth = static_cast<int16_t>(startMonth);
    period.startDay = static_cast<uint16_t>(startDay);
    Loaded loaded;
    KeptLines kept{};
    loaded.ok = read_kept(path.c_str(), &period, &kept);
    loaded.longOnes = kept.notes.longOnes;
    loaded.records = kept.records;
    loaded.output = capture_output();
    return loaded;
}

using Records = std::vector<std::string>;

TEST(LoadTest, KeepsEveryLineFromTheFirstOneInThePeriod)
{
    struct {
        const char* what;
        std::string log;
        Records kept;
    } cases[] = {
        {"empty file", "", {}},
        {"nothing in the period", "26/11/03 a\n26/10/04 b\n", {}},
        {"earlier lines dropped", "26/11/03 a\n26/12/01 b\n26/12/02 c\n",
         {"26/12/01 b\n", "26/12/02 c\n"}},
        {"later lines kept whatever they hold", "26/12/05 a\n26/01/09 b\n\nxyz\n",
         {"26/12/05 a\n", "26/01/09 b\n", "\n", "xyz\n"}},
        {"carriage returns dropped", "26/12/05 a\r\n26/1\r2/06 b\r\r\n",
         {"26/12/05 a\n", "26/12/06 b\n"}},
        {"a return before the date shifts it into place", "26/\r12/01 a\n", {"26/12/01 a\n"}},
        {"Ctrl-Z ends the file", std::string("26/12/05 a\n26/12/06 b\x1a") + "26/12/07 c\n",
         {"26/12/05 a\n", "26/12/06 b"}},
        {"Ctrl-Z at a line start", "26/12/05 a\n\x1a\n26/12/07 c\n", {"26/12/05 a\n"}},
        /* bytes 10 and 42 after the first line, half a 64-byte scan apart,
         * with no other zero byte or Ctrl-Z in that scan */
        {"Ctrl-Z 32 bytes after a return",
         "26/12/05 a\n26/12/06 b\r\n26/12/07 c" + std::string(20, ' ') + "\x1a" + "26/12/08 d" + std::string(60, 'd') + "\n",
         {"26/12/05 a\n", "26/12/06 b\n", "26/12/07 c" + std::string(20, ' ')}},
        {"Ctrl-Z 32 bytes before a return",
         "26/12/05 a\n26/12/06 b\x1a" + std::string(31, ' ') + "\r\n26/12/07 c" + std::string(60, 'c') + "\n",
         {"26/12/05 a\n", "26/12/06 b"}},
        {"last line without line feed", "26/12/05 a\n26/12/06 b", {"26/12/05 a\n", "26/12/06 b"}},
        {"only carriage returns", "\r\r\r", {}},
        {"blank month column never starts the period", "26/ 12/01 a\n26/12/01 b\n",
         {"26/12/01 b\n"}},
    };
    for (const auto& c : cases) {
        Loaded loaded = load(c.log);
        EXPECT_TRUE(loaded.ok) << c.what;
        EXPECT_EQ(loaded.records, c.kept) << c.what;
        EXPECT_EQ(loaded.output, "") << c.what;
    }
}

TEST(LoadTest, LongLinesKeepTheirFirst78Bytes)
{
    std::string head = "26/12/05 " + std::string(69, 'x');   /* 78 characters */
    /* The sink is told which lines were longer: carriage returns are no
     * part of a line. */
    struct {
        std::string line;
        std::string stored;
        bool longer;
    } cases[] = {
        {head + "\n", head + "\n", false},
        {head + "y\n", head + "\n", true},
        {head + std::string(300, 'z') + "\n", head + "\n", true},
        {head.substr(0, 77) + "\n", head.substr(0, 77) + "\n", false},
        {head + std::string(5000, '\r') + "q\r\n", head + "\n", true},
        {head + "\r\r\r\n", head + "\n", false},
        {"26/12/05 \r" + head.substr(9) + "\r\n", head + "\n", false},
        {head + std::string(200000, 'w') + "\n", head + "\n", true},   /* across read blocks */
    };
    for (const auto& c : cases) {
        Loaded loaded = load(c.line + "26/12/06 next\n");
        ASSERT_EQ(loaded.records.size(), 2u) << c.line.size();
        EXPECT_EQ(loaded.records[0], c.stored);
        EXPECT_EQ(loaded.records[1], "26/12/06 next\n");
        EXPECT_EQ(loaded.longOnes, c.longer ? std::vector<uint64_t>{0} : std::vector<uint64_t>{}) << c.line.size();
    }
    Loaded last = load(head + std::string(300, 'z'));   /* no line feed at the end */
    EXPECT_EQ(last.records, Records{head});
    EXPECT_EQ(last.longOnes, std::vector<uint64_t>{0});
    Loaded exact = load(head + "\x1a" + "zzz\n");   /* Ctrl-Z ends the line and the file */
    EXPECT_EQ(exact.longOnes, std::vector<uint64_t>{});
}

TEST(LoadTest, DateOfALongLineIsReadFromWhatIsStored)
{
    /* The day's digits run on past the record: only the stored zeros count,
     * so the day is 0 and the line lies before the period. */
    Loaded loaded = load("26/12/" + std::string(72, '0') + "5\n", 12, 1);
    EXPECT_TRUE(loaded.records.empty());
}

TEST(LoadTest, ZeroBytesStayInTheirRecord)
{
    const std::string zero(1, '\0');
    std::string log = "26/12/05 a" + zero + "b\n26/" + zero + "12/06\n26/12/07 c\n";
    Loaded loaded = load(log);
    ASSERT_EQ(loaded.records.size(), 3u);
    EXPECT_EQ(loaded.records[0], "26/12/05 a");   /* as a text, the zero byte ends it */
    EXPECT_EQ(loaded.records[1], "26/");
}

/* Loading from path fails and writes message. */
void expect_load_fails(const char* path, const std::string& message)
{
    SCOPED_TRACE(path);
    capture_reset();
    AccountingPeriod period{};
    period.startMonth = 12;
    period.startDay = 1;
    KeptLines kept{};
    EXPECT_FALSE(read_kept(path, &period, &kept));
    EXPECT_EQ(capture_output(), message);
}

TEST(LoadTest, FailuresWriteTheirLine)
{
    struct {
        const char* path;
        std::string message;
    } cases[] = {
        {"/nonexistent/ZAV.LOG", cp932("error:ログファイルが存在しません。\n")},
        {"/tmp", cp932("error:ログファイルが存在しません。\n")},
        {"", cp932("error:ログファイルが存在しません。\n")},
    };
    for (const auto& c : cases)
        expect_load_fails(c.path, c.message);
}

TEST(LoadTest, ReadErrorAfterOpeningWritesItsLine)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file here that opens and then fails to read";
#else
    expect_load_fails("/proc/self/mem", cp932("error:ログファイルの読み込みに失敗しました。\n"));
#endif
}

/* Memory running out at each allocation in turn (the lists of the
 * arguments, "x" being named but not read, the list of the log's names)
 * in a whole run of the report: the run ends with the error line and
 * status 1, and gives back what it had.  The report stores no line, so
 * those are all it asks for, however long the log: with them, the report
 * and its last ten lines are shown. */
TEST(LoadTest, MemoryRunningOutEndsTheRun)
{
    std::string log;
    for (int i = 0; i < 1536; i++)
        log += log_line("12/01", "00:01:00", "10", "NET" + std::to_string(i));
    std::string path = write_temporary_file("ZAV.LOG", log);
    std::string directory = path.substr(0, path.size() - 7);
    constexpr long REPORT_ALLOCATIONS = 2;
    for (long allocations = 0; allocations < REPORT_ALLOCATIONS; allocations++) {
        SCOPED_TRACE(allocations);
        capture_memory_runs_out_after(allocations);
        InProcessRun run = run_in_process({"x", "/l"}, {{12, 14}}, {"ZAVADUV=" + directory});
        capture_memory_runs_out_after(-1);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, cp932("error:メモリが不足しています。\n"));
    }
    capture_memory_runs_out_after(REPORT_ALLOCATIONS);
    InProcessRun enough = run_in_process({"x", "/l"}, {{12, 14}}, {"ZAVADUV=" + directory});
    capture_memory_runs_out_after(-1);
    EXPECT_EQ(enough.status, 0);
    EXPECT_NE(enough.output.find(log_line("12/01", "00:01:00", "10", "NET1526")), std::string::npos);
    EXPECT_NE(enough.output.find(log_line("12/01", "00:01:00", "10", "NET1535")), std::string::npos);
    EXPECT_EQ(enough.output.find(log_line("12/01", "00:01:00", "10", "NET1525")), std::string::npos);
    EXPECT_NE(enough.output.find("1536 "), std::string::npos);
}

}  // namespace

namespace {

/* Every line handed on, as it is kept: with its line feed; a line cut at
 * 78 bytes with one, at a zero byte without one; a line of carriage
 * returns with its line feed alone; and a last line without a line feed,
 * among plain lines that the fast loops hand on where they lie, in the
 * batches they are handed on in, across read blocks. */
TEST(LoadTest, EachLineIsKeptWithItsLineFeedWhereItHadOne)
{
    std::string log;
    Records expected;
    for (int i = 0; i < 3000; i++) {
        std::string plain = log_line("12/01", "00:01:00", "10", "N" + std::to_string(i));
        log += plain;
        expected.push_back(plain);
        if (i % 50 == 7) {
            std::string line = std::string("26/12/02 ") + std::string(100, 'x');
            log += line + "\n";
            expected.push_back(line.substr(0, LOG_TEXT_MAX) + "\n");
        }
        if (i % 50 == 19) {
            log += std::string("26/12/03 a\0b\n", 13);
            expected.push_back("26/12/03 a");
        }
        if (i % 50 == 31) {
            log += "26/12/04 crlf\r\n";
            expected.push_back("26/12/04 crlf\n");
        }
    }
    log += "26/12/05 no line feed";
    expected.push_back("26/12/05 no line feed");
    Loaded loaded = load(log);
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(loaded.records[i], expected[i]) << "line " << i;
}

/* Several logs read as one, memory running out at each allocation in turn
 * (the list of names, the logs' entries and what was read of each): every
 * run ends with the error line and status 1, and once there is enough the
 * report is shown. */
TEST(LoadTest, MemoryRunningOutWithSeveralLogsEndsTheRun)
{
    std::string folder = temporary_directory();
    std::string older = folder + "/ZAV.LOG.1", newer = folder + "/ZAV.LOG";
    write_file(older, log_line("12/01", "00:01:00", "10", "NET"));
    write_file(newer, log_line("12/02", "00:01:00", "10", "NET"));
    const std::vector<std::string> arguments = {"--", older, newer};
    long allocations = 0;
    InProcessRun run{"", 1};
    for (; allocations < 100 && run.status != 0; allocations++) {
        SCOPED_TRACE(allocations);
        capture_memory_runs_out_after(allocations);
        run = run_in_process(arguments, {{12, 14}});
        capture_memory_runs_out_after(-1);
        if (run.status != 0) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.output, cp932("error:メモリが不足しています。\n"));
        }
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(allocations, 3);   /* the names, the entries, what was read */
}

}  // namespace
