/* Several logs read as one, end to end: a log cut into rotated files,
 * compressed or piped, gives the bytes of the one log it was cut from
 * whatever order the files are named in; the order is the order written
 * (or the order given with --as-given); and each log counts once. */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <zlib.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// four_years picks from these by (k + day) % 4 and lines_of_length by i % 4, so the names come
// round in turn, and the /n switches in VIEWS each have lines to match. The test of damaged copies
// uses a name that is not here, so that its changed line differs from the line it replaces.
const char* const NETS[] = {"SAKURA-NET", "NIJI", "AOBA", "KITANET"};

/* Four years of lines, 25 days a month, up to this December: every line
 * unlike the others. */
std::vector<std::string> four_years()
{
    // 48 months of 25 days make 1,200 lines, and the line counts in the tests rest on that: a
    // quarter is 300 lines and a half is 600. Changing the number of months or days moves every
    // cut and overlap written as a literal below.
    std::vector<std::string> lines;
    for (int k = 0; k < 48; k++) {
        int month = k % 12 + 1;
        for (int day = 1; day <= 25; day++) {
            // The sizes leave room for exactly "12/25" and "00:59:47" with their terminating zero.
            // Both numbers in the time are taken modulo 60 and the day stops at 25, so no field
            // grows past two digits and snprintf cuts nothing off.
            char date[6], time[9];
            snprintf(date, sizeof date, "%02d/%02d", month, day);
            // The seconds hold k itself, which stays below 48, and the date holds the day, so no
            // two lines are equal. The overlap tests need this: a repeated line could match at a
            // second place and give another count.
            snprintf(time, sizeof time, "00:%02d:%02d", (k + day) % 60, k % 60);
            lines.push_back(log_line(date, time, std::to_string(10 * ((k + day) % 9)), NETS[(k + day) % 4]));
        }
    }
    return lines;
}

// The range is half open, so joined(lines, 0, q) and joined(lines, q, 2 * q) meet without a gap or
// a shared line. Each line brings its own line feed, so nothing is put between them, and from
// equal to to gives an empty log.
std::string joined(const std::vector<std::string>& lines, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to; i++)
        text += lines[i];
    return text;
}

// A fresh folder for one test's logs. The program runs with it as its working directory, so the
// tests can name logs without a path and expect the same bare names in the lists of logs read.
struct Folder {
    std::string path = temporary_directory();
    /* one moment for every age, so that equal ages are equal times */
    fs::file_time_type now = fs::file_time_type::clock::now();

    /* Writes a log, last written hoursAgo hours ago. */
    void put(const std::string& name, const std::string& bytes, int hoursAgo = 0)
    {
        // The file must be written before its age is set, since writing would set the time back to
        // the present and undo the order the test wants.
        write_file(path + "/" + name, bytes);
        age(name, hoursAgo);
    }
    // The age is counted back from the moment the Folder was made, not from the time of the call.
    // Two logs put at different moments with the same hoursAgo therefore get exactly equal times,
    // which the tests of ties depend on.
    void age(const std::string& name, int hoursAgo)
    {
        fs::last_write_time(fs::u8path(path + "/" + name), now - std::chrono::hours(hoursAgo));
    }
    // The arguments are handed on as they are; callers that name several logs put the "--" in
    // themselves or through with(). An input left out is an empty string, which matters only to
    // runs that name "-" as a log.
    ProgramRun run(std::vector<std::string> arguments, const std::string& input = "") const
    {
        ProgramSetup setup;
        setup.workingDirectory = path;
        setup.arguments = arguments;
        setup.input = input;
        return run_program(setup);
    }
};

/* History's lines of the logs read, as a run of several prints them under its table. */
struct Read {
    std::string name;
    size_t lines;
    size_t countedOnce;
    std::string leftOut;   /* "", "sameFile" or "copy", as JSON names it */
};
// The text is put together in UTF-8 and turned into code page 932 as a whole at the end, because
// the program's output is compared byte for byte. It is meant to be appended to the output of a
// run on the equivalent single log, which has no such list.
std::string logs_read(const std::vector<Read>& reads)
{
    std::string text = "  読んだログ（読んだ順）：\n";
    for (const Read& r : reads) {
        text += "    " + r.name + "  \x1b[35m" + std::to_string(r.lines) + "\x1b[0m 行";
        // The three notes exclude one another, with being left out tested first. A log that is
        // left out shows no count of shared lines, and one that stands without an overlap ends
        // after its line count.
        if (r.leftOut == "sameFile")
            text += "（前に読んだログと同じファイルなので、数えませんでした）";
        else if (r.leftOut == "copy")
            text += "（隣のログの写しなので、数えませんでした）";
        else if (r.countedOnce > 0)
            text += "（初めの " + std::to_string(r.countedOnce) + " 行は前のログの終わりと同じで、一度だけ数えました）";
        text += "\n";
    }
    return cp932(text);
}
/* --json's member of the same. */
std::string logs_json(const std::vector<Read>& reads)
{
    std::string json = ", \"logs\": [";
    for (size_t i = 0; i < reads.size(); i++) {
        const Read& r = reads[i];
        // The std::string in the middle makes this a concatenation of strings; without it the
        // conditional and the literal after it would be two pointers, which cannot be added.
        json += (i > 0 ? ", " : "") + std::string("{\"name\": \"") + r.name + "\", \"lines\": " +
                std::to_string(r.lines) + ", \"countedOnce\": " + std::to_string(r.countedOnce) +
                ", \"leftOut\": " + (r.leftOut.empty() ? "null" : "\"" + r.leftOut + "\"") + "}";
    }
    return json + "]";
}

// Each entry is the switches of one run, without logs. The tests run every entry on one whole log
// and on the logs cut from it, so an entry added here is tried with every shape of both rotation
// tests. Only entries with --history are expected to list the logs read.
const std::vector<std::vector<std::string>> VIEWS = {
    {"/a", "/l", "/nSAKURA"}, {"/y500", "/o", "/nNIJI"}, {"--days", "--nets", "/nAOBA"}, {"--history"},
    {"--period", "-13", "/l"}, {"--period", "2024/06", "--history"}};

// The "--" stands between switches and logs, so that what follows is taken as names, among them
// "-" for standard input. The switches are taken by value because the result is built in that copy
// and the caller's list, often an entry of VIEWS, must stay as it is.
std::vector<std::string> with(std::vector<std::string> switches, const std::vector<std::string>& logs)
{
    switches.push_back("--");
    switches.insert(switches.end(), logs.begin(), logs.end());
    return switches;
}

// Tells whether the expected output needs the list from logs_read added. It compares whole
// arguments, so it finds --history at any place, as in the entry that has --period and its month
// before it.
bool shows_history(const std::vector<std::string>& switches)
{
    for (const std::string& s : switches)
        if (s == "--history")
            return true;
    return false;
}

TEST(SeveralLogsTest, RotatedCompressedAndPipedGiveTheOneLogsBytes)
{
    std::vector<std::string> lines = four_years();
    // The last part runs to the end of the lines instead of to 4 * q, so no line is lost if the
    // number of lines stops being a multiple of four. Its count is therefore written as
    // lines.size() - 3 * q in the expected lists.
    const size_t q = lines.size() / 4;
    std::vector<std::string> parts = {joined(lines, 0, q), joined(lines, q, 2 * q), joined(lines, 2 * q, 3 * q),
                                      joined(lines, 3 * q, lines.size())};
    Folder f;
    f.put("whole.log", joined(lines, 0, lines.size()));
    /* rotated: the oldest has the highest number */
    f.put("ZAV.LOG.3.gz", gzip_member(parts[0]), 40);
    f.put("ZAV.LOG.2.gz", gzip_member(parts[1]), 30);
    f.put("ZAV.LOG.1", parts[2], 20);
    f.put("ZAV.LOG", parts[3], 10);
    /* dated by name, all written at the same time */
    f.put("zav-2023.log.gz", gzip_member(parts[0]), 5);
    f.put("zav-2024.log", parts[1], 5);
    f.put("zav-2025.log.gz", gzip_member(parts[2]), 5);
    f.put("zav-2026.log", parts[3], 5);
    struct Shape {
        const char* what;
        std::vector<std::string> logs;
        std::string input;
        std::vector<Read> read;
    };
    // The first two shapes share this expected order, from the oldest file to the newest, although
    // they name the files differently. Here the ages and the numbers in the names agree; the next
    // test sets them against each other.
    const std::vector<Read> rotated = {{"ZAV.LOG.3.gz", q, 0, ""}, {"ZAV.LOG.2.gz", q, 0, ""}, {"ZAV.LOG.1", q, 0, ""},
                                       {"ZAV.LOG", lines.size() - 3 * q, 0, ""}};
    // In the dated shape all times are equal, so the order comes from the arguments. In the piped
    // shapes "-" is expected first even when it is named second, and its two parts count as one
    // log of 2 * q lines, also when they are two gzip members one after the other.
    const std::vector<Shape> shapes = {
        {"glob order", {"ZAV.LOG", "ZAV.LOG.1", "ZAV.LOG.2.gz", "ZAV.LOG.3.gz"}, "", rotated},
        {"shuffled", {"ZAV.LOG.1", "ZAV.LOG.3.gz", "ZAV.LOG", "ZAV.LOG.2.gz"}, "", rotated},
        {"dated by name, equal times",
         {"zav-2023.log.gz", "zav-2024.log", "zav-2025.log.gz", "zav-2026.log"},
         "",
         {{"zav-2023.log.gz", q, 0, ""}, {"zav-2024.log", q, 0, ""}, {"zav-2025.log.gz", q, 0, ""},
          {"zav-2026.log", lines.size() - 3 * q, 0, ""}}},
        {"the older ones piped", {"ZAV.LOG", "-", "ZAV.LOG.1"}, parts[0] + parts[1],
         {{"-", 2 * q, 0, ""}, {"ZAV.LOG.1", q, 0, ""}, {"ZAV.LOG", lines.size() - 3 * q, 0, ""}}},
        {"compressed ones piped", {"-", "ZAV.LOG.1", "ZAV.LOG"}, gzip_member(parts[0]) + gzip_member(parts[1]),
         {{"-", 2 * q, 0, ""}, {"ZAV.LOG.1", q, 0, ""}, {"ZAV.LOG", lines.size() - 3 * q, 0, ""}}},
    };
    for (const std::vector<std::string>& switches : VIEWS) {
        // The run on the whole log is the yardstick for all shapes of this view, so it is made
        // once. Its status is asserted, since comparing against the output of a failed run would
        // prove nothing.
        ProgramRun one = f.run(with(switches, {"whole.log"}));
        ASSERT_EQ(one.status, 0);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.what) + " " + switches[0]);
            ProgramRun several = f.run(with(switches, shape.logs), shape.input);
            EXPECT_EQ(several.status, 0);
            // Apart from the list of logs under the history, the bytes must be the same as for the
            // single log, so any line lost, doubled or out of place that changes a figure shows up
            // here.
            EXPECT_EQ(several.output, one.output + (shows_history(switches) ? logs_read(shape.read) : ""));
        }
    }
}

TEST(SeveralLogsTest, RotatedNamesGiveTheOrderWhateverTheTimes)
{
    std::vector<std::string> lines = four_years();
    const size_t q = lines.size() / 4;
    std::vector<std::string> parts = {joined(lines, 0, q), joined(lines, q, 2 * q), joined(lines, 2 * q, 3 * q),
                                      joined(lines, 3 * q, lines.size())};
    Folder f;
    f.put("whole.log", joined(lines, 0, lines.size()));
    // The same four parts in reverse order, for the shape in which --as-given overrides the order
    // that the names give.
    f.put("newest-first.log", parts[3] + parts[2] + parts[1] + parts[0]);
    /* Copied with cp in the order of their names: each name newer than the
     * one before it, the bare name the oldest. */
    auto put_copied = [&](const std::vector<std::pair<std::string, size_t>>& set) {
        int hoursAgo = 40;
        for (const auto& [name, part] : set) {
            bool gz = name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
            f.put(name, gz ? gzip_member(parts[part]) : parts[part], hoursAgo);
            // The ages run 40, 30, 20, 10 down the set. ZAV.LOG, with the newest lines, thus gets
            // the oldest time, and an order taken from the times alone would put it first and fail
            // the comparison with whole.log.
            hoursAgo -= 10;
        }
    };
    put_copied({{"ZAV.LOG", 3}, {"ZAV.LOG.1", 2}, {"ZAV.LOG.2.gz", 1}, {"ZAV.LOG.3.gz", 0}});
    put_copied({{"zav.log", 3}, {"zav.log-20241231.gz", 0}, {"zav.log-20251231", 1}, {"zav.log.2026-06-30.gz", 2}});
    // This set mixes both kinds of mark: the dated name holds part 0, number 2 part 1, number 1
    // part 2 and the bare name part 3. The expected order is therefore dated, then numbers
    // downwards, then bare.
    put_copied({{"mix.log", 3}, {"mix.log-20250101.gz", 0}, {"mix.log.1.gz", 2}, {"mix.log.2", 1}});
    // At 50 hours this is older than every file of the sets above. It holds the same lines as
    // ZAV.LOG.3.gz, so it can take that file's place and show that a log with an unrelated name
    // still finds its position before the group.
    f.put("old.log", parts[0], 50);
    // Here the arguments carry their own "--", unlike in the test before, because some shapes need
    // --as-given in front of it. sameAs names the single log whose output is expected, and an
    // error left out means that standard error must stay empty.
    struct Shape {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<Read> read;
        const char* sameAs;
        std::string input = "";
        std::string error = "";   /* standard error, in UTF-8 */
    };
    const size_t last = lines.size() - 3 * q;
    const std::vector<Read> numbered = {{"ZAV.LOG.3.gz", q, 0, ""}, {"ZAV.LOG.2.gz", q, 0, ""}, {"ZAV.LOG.1", q, 0, ""},
                                        {"ZAV.LOG", last, 0, ""}};
    const std::vector<Shape> shapes = {
        {"numbered", {"--", "ZAV.LOG", "ZAV.LOG.1", "ZAV.LOG.2.gz", "ZAV.LOG.3.gz"}, numbered, "whole.log"},
        {"dated",
         {"--", "zav.log", "zav.log-20241231.gz", "zav.log-20251231", "zav.log.2026-06-30.gz"},
         {{"zav.log-20241231.gz", q, 0, ""}, {"zav.log-20251231", q, 0, ""}, {"zav.log.2026-06-30.gz", q, 0, ""},
          {"zav.log", last, 0, ""}},
         "whole.log"},
        {"dated, numbered and bare",
         {"--", "mix.log.1.gz", "mix.log", "mix.log.2", "mix.log-20250101.gz"},
         {{"mix.log-20250101.gz", q, 0, ""}, {"mix.log.2", q, 0, ""}, {"mix.log.1.gz", q, 0, ""},
          {"mix.log", last, 0, ""}},
         "whole.log"},
        {"an older log outside the group", {"--", "ZAV.LOG", "ZAV.LOG.1", "old.log", "ZAV.LOG.2.gz"},
         {{"old.log", q, 0, ""}, {"ZAV.LOG.2.gz", q, 0, ""}, {"ZAV.LOG.1", q, 0, ""}, {"ZAV.LOG", last, 0, ""}},
         "whole.log"},
        {"standard input first", {"--", "ZAV.LOG", "ZAV.LOG.1", "-"},
         {{"-", 2 * q, 0, ""}, {"ZAV.LOG.1", q, 0, ""}, {"ZAV.LOG", last, 0, ""}}, "whole.log", parts[0] + parts[1]},
        {"--as-given in the order of the marks",
         {"--as-given", "--", "ZAV.LOG.3.gz", "ZAV.LOG.2.gz", "ZAV.LOG.1", "ZAV.LOG"}, numbered, "whole.log"},
        {"--as-given against the marks",
         {"--as-given", "--", "ZAV.LOG", "ZAV.LOG.1", "ZAV.LOG.2.gz", "ZAV.LOG.3.gz"},
         {{"ZAV.LOG", last, 0, ""}, {"ZAV.LOG.1", q, 0, ""}, {"ZAV.LOG.2.gz", q, 0, ""}, {"ZAV.LOG.3.gz", q, 0, ""}},
         "newest-first.log",
         "",
         "zavcalc: 「ZAV.LOG.3.gz」は名前では「ZAV.LOG」より前ですが、指定の順に読みます。\n"},
    };
    std::vector<std::vector<std::string>> views = VIEWS;
    // Added to a copy, as only this test covers --check. Its output is expected to be the same for
    // one log and for several, with no list of logs.
    views.push_back({"--check"});
    for (const std::vector<std::string>& switches : views) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.what) + " " + switches[0]);
            std::vector<std::string> one = switches;
            one.push_back(shape.sameAs);
            ProgramRun expected = f.run(one);
            std::vector<std::string> arguments = switches;
            arguments.insert(arguments.end(), shape.arguments.begin(), shape.arguments.end());
            ProgramRun several = f.run(arguments, shape.input);
            // The status is compared with that of the run on the single log instead of with 0, so
            // a view that ends with another status on the same lines can be tested too.
            EXPECT_EQ(several.status, expected.status);
            EXPECT_EQ(several.output, expected.output + (shows_history(switches) ? logs_read(shape.read) : ""));
            // All shapes but the last expect nothing here. Only an order given against the marks
            // in the names brings the notice, and it names the first pair found the wrong way
            // round only through the exact text in the shape.
            EXPECT_EQ(several.errorOutput, cp932(shape.error));
        }
    }
}

TEST(SeveralLogsTest, OrderIsTheOrderWrittenOrAsGiven)
{
    std::vector<std::string> lines = four_years();
    const size_t half = lines.size() / 2;
    Folder f;
    f.put("older-first.log", joined(lines, 0, lines.size()));
    f.put("newer-first.log", joined(lines, half, lines.size()) + joined(lines, 0, half));
    std::string older = joined(lines, 0, half), newer = joined(lines, half, lines.size());
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* sameAs;
    };
    /* a.log holds the older lines, b.log the newer ones */
    auto ready = [&](int hoursA, int hoursB) {
        f.put("a.log", older, hoursA);
        f.put("b.log", newer, hoursB);
    };
    // The pair before each case is the age in hours of a.log and of b.log. With {20, 10} a.log was
    // written first and is read first although b.log is named first; with {10, 20} b.log comes
    // first and its newer lines lead; with {10, 10} the arguments decide. The last two cases
    // repeat the first two pairs with --as-given, where the ages no longer matter.
    const std::vector<std::pair<std::pair<int, int>, Case>> cases = {
        {{20, 10}, {"times against the argument order", {"--", "b.log", "a.log"}, "older-first.log"}},
        {{10, 20}, {"times put the older lines last", {"--", "a.log", "b.log"}, "newer-first.log"}},
        {{10, 10}, {"equal times keep the argument order", {"--", "b.log", "a.log"}, "newer-first.log"}},
        {{10, 20}, {"--as-given", {"--as-given", "--", "a.log", "b.log"}, "older-first.log"}},
        {{20, 10}, {"--as-given against the times", {"--as-given", "--", "b.log", "a.log"}, "newer-first.log"}},
    };
    for (const auto& [hours, c] : cases) {
        SCOPED_TRACE(c.what);
        ready(hours.first, hours.second);
        std::vector<std::string> arguments = {"--nets"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(f.run(arguments).output, f.run({"--nets", c.sameAs}).output);
    }
}

TEST(SeveralLogsTest, EachLogCountsOnce)
{
    std::vector<std::string> lines = four_years();
    const size_t n = lines.size();
    Folder f;
    f.put("whole.log", joined(lines, 0, n), 10);
    f.put("grown-before.log", joined(lines, 0, 700), 20);             /* a copy made earlier */
    f.put("cut-after.log", joined(lines, 0, 700), 5);                  /* the beginning, newer */
    f.put("rotated-1.log", joined(lines, 0, 601), 20);                 /* one line also in the next */
    f.put("rotated-40.log", joined(lines, 0, 640), 20);                /* forty lines also in the next */
    f.put("rest.log", joined(lines, 600, n), 10);
    // Its age of 15 hours puts it between the rotated logs at 20 and rest.log at 10. The overlap
    // of those two must then be found across a log without lines.
    f.put("no-line.log", "", 15);
    f.put("ctrl-z.log", joined(lines, 0, 600) + "\x1a" + "after the end\n", 20);
    // Only the final line feed is missing. The line must still count, giving 600, and the first
    // line of rest.log must not be joined to it.
    f.put("last-without-feed.log", joined(lines, 0, 600).substr(0, joined(lines, 0, 600).size() - 1), 20);
    // Both names share one file and so one time, which leaves the argument order: the name given
    // first counts and the other is reported as the same file.
    fs::create_hard_link(fs::u8path(f.path + "/whole.log"), fs::u8path(f.path + "/hard.log"));
    struct Case {
        const char* what;
        std::vector<std::string> logs;
        std::vector<Read> read;
        std::string input = "";   /* standard input */
    };
    // The logs are listed as named and the Read entries in the order read, which often differ. Of
    // two logs that begin alike the shorter is left out; where standard input and the file are
    // equal, standard input is the one marked as the copy, although for a file named twice it is
    // the second that is left out.
    const std::vector<Case> cases = {
        {"the same file twice", {"whole.log", "whole.log"}, {{"whole.log", n, 0, ""}, {"whole.log", n, 0, "sameFile"}}},
        {"a hard link", {"hard.log", "whole.log"}, {{"hard.log", n, 0, ""}, {"whole.log", n, 0, "sameFile"}}},
        {"a copy of a log that has grown since", {"whole.log", "grown-before.log"},
         {{"grown-before.log", 700, 0, "copy"}, {"whole.log", n, 0, ""}}},
        {"the beginning of the log before", {"whole.log", "cut-after.log"},
         {{"whole.log", n, 0, ""}, {"cut-after.log", 700, 0, "copy"}}},
        {"an overlap of one line", {"rest.log", "rotated-1.log"},
         {{"rotated-1.log", 601, 0, ""}, {"rest.log", n - 600, 1, ""}}},
        {"an overlap of forty lines", {"rest.log", "rotated-40.log"},
         {{"rotated-40.log", 640, 0, ""}, {"rest.log", n - 600, 40, ""}}},
        {"a log without lines is passed over", {"rest.log", "no-line.log", "rotated-40.log"},
         {{"rotated-40.log", 640, 0, ""}, {"no-line.log", 0, 0, ""}, {"rest.log", n - 600, 40, ""}}},
        {"a Ctrl-Z ends its log", {"rest.log", "ctrl-z.log"}, {{"ctrl-z.log", 600, 0, ""}, {"rest.log", n - 600, 0, ""}}},
        {"a last line without its line feed", {"rest.log", "last-without-feed.log"},
         {{"last-without-feed.log", 600, 0, ""}, {"rest.log", n - 600, 0, ""}}},
        /* standard input, which cannot be read again, against the file after it */
        {"standard input and a copy of it", {"whole.log", "-"}, {{"-", n, 0, "copy"}, {"whole.log", n, 0, ""}},
         joined(lines, 0, n)},
        {"standard input the beginning of the file", {"-", "whole.log"},
         {{"-", 700, 0, "copy"}, {"whole.log", n, 0, ""}}, joined(lines, 0, 700)},
        {"the file the beginning of standard input", {"-", "cut-after.log"},
         {{"-", n, 0, ""}, {"cut-after.log", 700, 0, "copy"}}, joined(lines, 0, n)},
        {"standard input overlapping the file", {"rest.log", "-"},
         {{"-", 640, 0, ""}, {"rest.log", n - 600, 40, ""}}, joined(lines, 0, 640)},
    };
    ProgramRun one = f.run({"--history", "whole.log"});
    ASSERT_EQ(one.status, 0);
    /* The object ends with "}" and a line feed; the logs' member stands before them. */
    std::string oneJson = f.run({"--json", "/l", "whole.log"}).output;
    // The code below takes two bytes off the end. The size is unsigned, so on an empty output the
    // subtraction would wrap around; the assertion stops the test before that.
    ASSERT_GT(oneJson.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun several = f.run(with({"--history"}, c.logs), c.input);
        EXPECT_EQ(several.status, 0);
        // Every case holds the lines of whole.log exactly once between its logs, so one history
        // serves as the expected output for all of them and only the list differs.
        EXPECT_EQ(several.output, one.output + logs_read(c.read));
        /* the lines counted by their line feeds there, as the loader hands them on here */
        EXPECT_EQ(f.run(with({"--json", "/l"}, c.logs), c.input).output,
                  oneJson.substr(0, oneJson.size() - 2) + logs_json(c.read) + "}\n");
    }
#ifndef _WIN32
    /* a symbolic link is the file it names */
    fs::create_symlink("whole.log", fs::u8path(f.path + "/link.log"));
    EXPECT_EQ(f.run({"--history", "--", "link.log", "whole.log"}).output,
              one.output + logs_read({{"link.log", n, 0, ""}, {"whole.log", n, 0, "sameFile"}}));
#endif
}

TEST(SeveralLogsTest, AnOverlapLongerThanTheWindowCountsTwice)
{
    std::vector<std::string> lines = four_years();
    Folder f;
    /* 1,100 lines in both: more than the thousand looked for */
    f.put("older.log", joined(lines, 0, 1150), 20);
    f.put("newer.log", joined(lines, 50, lines.size()), 10);
    f.put("twice.log", joined(lines, 0, 1150) + joined(lines, 50, lines.size()));
    EXPECT_EQ(f.run({"/a", "--", "newer.log", "older.log"}).output, f.run({"/a", "twice.log"}).output);
    /* a first line without a date, which two logs may share, tells no copy */
    const std::string undated = "ZAV access log\n";
    f.put("first-half.log", undated + joined(lines, 0, 600), 20);
    f.put("second-half.log", undated + joined(lines, 600, lines.size()), 10);
    f.put("halves.log", undated + joined(lines, 0, 600) + undated + joined(lines, 600, lines.size()));
    EXPECT_EQ(f.run({"/a", "--", "second-half.log", "first-half.log"}).output, f.run({"/a", "halves.log"}).output);
}

/* ---- counted once wherever the logs meet ---- */

/* A log's text as the copy and overlap rules see it: its lines without
 * their carriage returns and line feeds, where each begins, and its size. */
struct ModelLog {
    std::vector<std::string> lines;
    // These are offsets into the text with its carriage returns, not into the stripped lines,
    // because the window is measured in bytes of the log as written. starts and lines have the
    // same length, entry for entry.
    std::vector<size_t> starts;
    size_t size = 0;
};

// The text "a\r\nb" gives the lines "a" and "b", the starts 0 and 3 and the size 4. A log with
// CRLF endings and one without thus compare as equal line by line, while their offsets differ. The
// function does not treat Ctrl-Z as an end, so texts given to it must hold none.
ModelLog model_log(const std::string& text)
{
    ModelLog log;
    log.size = text.size();
    size_t start = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        size_t end = feed == std::string::npos ? text.size() : feed;
        std::string line;
        for (size_t i = start; i < end; i++)
            if (text[i] != '\r')
                line += text[i];
        /* a last line without its line feed is a line when it holds more than carriage returns */
        if (feed != std::string::npos || !line.empty()) {
            log.lines.push_back(line);
            log.starts.push_back(start);
        }
        start = end + 1;
    }
    return log;
}

/* The window the README gives: up to 1,000 lines, in the last 256 KiB of
 * the log before. */
const size_t WINDOW_LINES = 1000;
const size_t WINDOW_BYTES = 256 * 1024;

// Returns how many lines at the start of after are also the last lines of before, trying the
// longest run first so that the longest match wins. Zero means no overlap, also when either log
// has no lines.
size_t model_overlap(const ModelLog& before, const ModelLog& after)
{
    size_t most = std::min({before.lines.size(), after.lines.size(), WINDOW_LINES});
    for (size_t k = most; k > 0; k--) {
        size_t first = before.lines.size() - k;
        // A line counts only if it starts inside the window. With 1,000 lines of 400 bytes the
        // window starts at 400,000 - 262,144 = 137,856: for k = 655 the first line starts at 345 *
        // 400 = 138,000 and is tried, for k = 656 at 137,600 and is skipped. The size is tested
        // first because the subtraction is unsigned and would wrap for a short log.
        if (before.size > WINDOW_BYTES && before.starts[first] < before.size - WINDOW_BYTES)
            continue;
        if (std::equal(after.lines.begin(), after.lines.begin() + static_cast<long>(k),
                       before.lines.begin() + static_cast<long>(first)))
            return k;
    }
    return 0;
}

// The sizes are compared first, since std::equal would otherwise read past the end of a shorter
// log. Two equal logs each begin with the other.
bool begins(const ModelLog& log, const ModelLog& beginning)
{
    return beginning.lines.size() <= log.lines.size() &&
           std::equal(beginning.lines.begin(), beginning.lines.end(), log.lines.begin());
}

/* The rules applied to the logs in the order read, every line here being
 * dated: a log whose first line begins the log before as well is the
 * shorter copy, left out, or the longer one, which leaves the log before
 * out and then meets the one before that; else the lines that begin it and
 * end the log before count once. */
struct ModelOutcome {
    std::vector<std::string> lines;   /* the one log */
    std::vector<Read> read;
};

// Works out the expected result from the rules without running the program. names and texts go
// together by index, in the order read; outcome.read gets one entry for each log, also for those
// left out or without lines.
ModelOutcome apply_rules(const std::vector<std::string>& names, const std::vector<std::string>& texts)
{
    std::vector<ModelLog> logs;
    for (const std::string& text : texts)
        logs.push_back(model_log(text));
    ModelOutcome outcome;
    // Used as a stack. The countedOnce of each log on it was measured against the log directly
    // beneath, and that log can only be removed after the ones above it, so the counts stay right
    // to the end.
    std::vector<size_t> standing;   /* the logs whose lines stand, in order */
    for (size_t i = 0; i < logs.size(); i++) {
        outcome.read.push_back(Read{names[i], logs[i].lines.size(), 0, ""});
        // A log without lines is listed but not put on the stack. This lets its two neighbours
        // meet, and it means that lines[0] exists for every log on the stack.
        if (logs[i].lines.empty())
            continue;
        bool leftOut = false;
        while (!standing.empty() && logs[standing.back()].lines[0] == logs[i].lines[0]) {
            size_t before = standing.back();
            // Only a strictly shorter log is left out in favour of the one before. With equal
            // lengths the earlier log goes and the later one stands, which has the same lines but
            // changes the entry that is marked as the copy.
            if (logs[i].lines.size() < logs[before].lines.size()) {
                // A plain expectation is used because the fatal assertions need a function that
                // returns nothing, and this one returns the outcome.
                EXPECT_TRUE(begins(logs[before], logs[i])) << "the sets made hold no damaged copy";
                leftOut = true;
                break;
            }
            EXPECT_TRUE(begins(logs[i], logs[before])) << "the sets made hold no damaged copy";
            outcome.read[before].leftOut = "copy";
            // The log may have been given an overlap when it was put on the stack. As a copy it
            // counts no lines at all, so that number must not stay in the expected list.
            outcome.read[before].countedOnce = 0;
            standing.pop_back();
        }
        if (leftOut) {
            outcome.read[i].leftOut = "copy";
            continue;
        }
        if (!standing.empty())
            outcome.read[i].countedOnce = model_overlap(logs[standing.back()], logs[i]);
        standing.push_back(i);
    }
    // Each standing log gives its lines after those shared with the standing log before it. Logs
    // left out give nothing, and their lines come from the longer copy.
    for (size_t i : standing)
        outcome.lines.insert(outcome.lines.end(), logs[i].lines.begin() + static_cast<long>(outcome.read[i].countedOnce),
                             logs[i].lines.end());
    return outcome;
}

/* A log as it lies on disk: its text, plain or as gzip members, cut
 * before the offsets given. */
std::string gzip_members(const std::string& text, std::vector<size_t> cuts)
{
    std::sort(cuts.begin(), cuts.end());
    std::string bytes;
    size_t from = 0;
    for (size_t cut : cuts) {
        bytes += gzip_member(text.substr(from, cut - from));
        from = cut;
    }
    return bytes + gzip_member(text.substr(from));
}

/* One log of a set: its name (or "-", standard input) and its bytes. */
struct SetLog {
    std::string name;
    std::string text;
    std::string bytes;
};

/* Reads the set with --as-given, in the order of the set, and expects the
 * history, the report's figures and the logs read of the one log given. */
void expect_read_as(Folder& f, const std::vector<SetLog>& set, const std::string& one, const std::vector<Read>& read)
{
    std::vector<std::string> arguments;
    std::string input;
    for (const SetLog& log : set) {
        arguments.push_back(log.name);
        if (log.name == "-")
            input = log.bytes;
        else
            f.put(log.name, log.bytes);
    }
    f.put("one.log", one);
    /* a log alone is listed nowhere */
    bool listed = set.size() > 1;
    ProgramRun history = f.run(with({"--as-given", "--history"}, arguments), input);
    EXPECT_EQ(history.status, 0);
    EXPECT_EQ(history.output, f.run({"--history", "one.log"}).output + (listed ? logs_read(read) : ""));
    std::string oneJson = f.run({"--json", "/l", "/a", "one.log"}).output;
    ASSERT_GT(oneJson.size(), 2u);
    EXPECT_EQ(f.run(with({"--as-given", "--json", "/l", "/a"}, arguments), input).output,
              listed ? oneJson.substr(0, oneJson.size() - 2) + logs_json(read) + "}\n" : oneJson);
}

/* Lines of length bytes each (where that is more than a line's own), from
 * the first month of four years ago to this December, every one unlike the
 * others in its first 78 bytes. */
std::vector<std::string> lines_of_length(size_t count, size_t length)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; i++) {
        size_t month = i * 48 / count, first = (month * count + 47) / 48, next = ((month + 1) * count + 47) / 48;
        char date[16], time[16];
        snprintf(date, sizeof date, "%02d/%02d", static_cast<int>(month % 12 + 1),
                 static_cast<int>(1 + (i - first) * 28 / std::max<size_t>(next - first, 1)));
        // The time counts one second for each line, so lines differ by it as long as there are no
        // more than 86,400. Being near the front, it tells them apart even where a long line is
        // cut.
        snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(i / 3600 % 24), static_cast<int>(i / 60 % 60),
                 static_cast<int>(i % 60));
        std::string line = log_line(date, time, std::to_string(10 * (i % 9)), NETS[i % 4]);
        // The filling goes in before the line feed, which must stay the last byte. It alternates
        // between spaces and dots, so long lines of both kinds are read.
        if (line.size() < length)
            line.insert(line.size() - 1, std::string(length - line.size(), i % 2 == 0 ? ' ' : '.'));
        lines.push_back(line);
    }
    return lines;
}

/* The set's log of those lines, plain. */
SetLog plain_log(const std::string& name, const std::vector<std::string>& lines, size_t from, size_t to)
{
    std::string text = joined(lines, from, to);
    return SetLog{name, text, text};
}

/* ... and as gzip members cut before the offsets given. */
SetLog gzip_log(const std::string& name, const std::vector<std::string>& lines, size_t from, size_t to,
                std::vector<size_t> cuts)
{
    std::string text = joined(lines, from, to);
    return SetLog{name, text, gzip_members(text, cuts)};
}

TEST(SeveralLogsTest, LinesCountOnceWhereverTheLogsMeet)
{
    const std::vector<std::string> lines = four_years();
    /* 249 bytes a line: 1,052 of them in the window, 1,053 just more than it */
    const std::vector<std::string> wide = lines_of_length(1700, 249);
    /* 400 bytes a line: 655 of them in the window, fewer than 1,000 */
    const std::vector<std::string> long400 = lines_of_length(1500, 400);
    auto line_offsets = [&](size_t from, std::vector<size_t> at) {
        std::vector<size_t> cuts;
        for (size_t line : at)
            cuts.push_back(joined(lines, from, line).size());
        return cuts;
    };
    struct Case {
        const char* what;
        std::vector<SetLog> set;
        std::string one;
        std::vector<Read> read;
    };
    const std::vector<Case> cases = {
        {"a copy left out between two logs that overlap",
         {plain_log("a", lines, 0, 3), plain_log("x", lines, 1, 2), plain_log("b", lines, 1, 5)},
         joined(lines, 0, 5),
         {{"a", 3, 0, ""}, {"x", 1, 0, "copy"}, {"b", 4, 2, ""}}},
        {"two copies between them, each longer",
         {plain_log("a", lines, 0, 30), plain_log("x1", lines, 20, 22), plain_log("x2", lines, 20, 25),
          plain_log("b", lines, 20, 60)},
         joined(lines, 0, 60),
         {{"a", 30, 0, ""}, {"x1", 2, 0, "copy"}, {"x2", 5, 0, "copy"}, {"b", 40, 10, ""}}},
        {"a shorter copy of the copy between them, and a log without lines",
         {plain_log("a", lines, 0, 30), plain_log("x", lines, 20, 25), plain_log("x0", lines, 20, 22),
          plain_log("empty", lines, 0, 0), plain_log("b", lines, 20, 60)},
         joined(lines, 0, 60),
         {{"a", 30, 0, ""}, {"x", 5, 0, "copy"}, {"x0", 2, 0, "copy"}, {"empty", 0, 0, ""}, {"b", 40, 10, ""}}},
        {"the copy between them from standard input",
         {plain_log("a", lines, 0, 30), plain_log("-", lines, 20, 22), plain_log("b", lines, 20, 60)},
         joined(lines, 0, 60),
         {{"a", 30, 0, ""}, {"-", 2, 0, "copy"}, {"b", 40, 10, ""}}},
        {"standard input, more than the blocks held, then a log without lines and its longer copy",
         {plain_log("-", wide, 0, 1600), plain_log("empty", wide, 0, 0), plain_log("whole", wide, 0, 1700)},
         joined(wide, 0, 1700),
         {{"-", 1600, 0, "copy"}, {"empty", 0, 0, ""}, {"whole", 1700, 0, ""}}},
        {"standard input the longer copy of the file before, and the longer beginning of the one after",
         {plain_log("older", lines, 0, 3), plain_log("-", lines, 0, 10), plain_log("later", lines, 0, 35)},
         joined(lines, 0, 35),
         {{"older", 3, 0, "copy"}, {"-", 10, 0, "copy"}, {"later", 35, 0, ""}}},
        {"standard input the longer copy of the file before, and the file after its beginning",
         {plain_log("older", lines, 0, 3), plain_log("-", lines, 0, 10), plain_log("later", lines, 0, 5)},
         joined(lines, 0, 10),
         {{"older", 3, 0, "copy"}, {"-", 10, 0, ""}, {"later", 5, 0, "copy"}}},
        {"a short log that the next does not begin with stands",
         {plain_log("a", lines, 0, 30), plain_log("x", lines, 20, 22), plain_log("c", lines, 30, 60)},
         joined(lines, 0, 30) + joined(lines, 20, 22) + joined(lines, 30, 60),
         {{"a", 30, 0, ""}, {"x", 2, 0, ""}, {"c", 30, 0, ""}}},
        {"gzip members cut inside the lines compared",
         {plain_log("old", lines, 0, 2), gzip_log("new.gz", lines, 1, 3, {5, 10})},
         joined(lines, 0, 3),
         {{"old", 2, 0, ""}, {"new.gz", 2, 1, ""}}},
        {"gzip members appended a line or more at a time",
         {gzip_log("app.gz", lines, 0, 5, line_offsets(0, {3, 4})), plain_log("nn", lines, 3, 6)},
         joined(lines, 0, 6),
         {{"app.gz", 5, 0, ""}, {"nn", 3, 2, ""}}},
        {"a copy in gzip members cut inside its lines",
         {gzip_log("grown-before.gz", lines, 0, 700, {1, 2, 3000, 3001}), plain_log("whole", lines, 0, 1000)},
         joined(lines, 0, 1000),
         {{"grown-before.gz", 700, 0, "copy"}, {"whole", 1000, 0, ""}}},
        {"the window of a log just longer than 256 KiB",
         {plain_log("older", wide, 0, 1053), plain_log("newer", wide, 453, 1700)},
         joined(wide, 0, 1700),
         {{"older", 1053, 0, ""}, {"newer", 1247, 600, ""}}},
        {"the window of a gzip log of many members",
         {gzip_log("older.gz", wide, 0, 1500, {1, 70000, 70001, 300000}), plain_log("newer", wide, 700, 1700)},
         joined(wide, 0, 1700),
         {{"older.gz", 1500, 0, ""}, {"newer", 1000, 800, ""}}},
        {"the window ends at the Ctrl-Z that ends the log, lines after it or not",
         {SetLog{"older", "", joined(wide, 0, 1000) + "\x1a" + std::string(3000, '\n')},
          plain_log("newer", wide, 400, 1700)},
         joined(wide, 0, 1700),
         {{"older", 1000, 0, ""}, {"newer", 1300, 600, ""}}},
        {"long lines: an overlap that fills the window counts once",
         {plain_log("older", long400, 0, 1000), plain_log("newer", long400, 345, 1500)},
         joined(long400, 0, 1500),
         {{"older", 1000, 0, ""}, {"newer", 1155, 655, ""}}},
        {"long lines: a line more than the window counts twice",
         {plain_log("older", long400, 0, 1000), plain_log("newer", long400, 344, 1500)},
         joined(long400, 0, 1000) + joined(long400, 344, 1500),
         {{"older", 1000, 0, ""}, {"newer", 1156, 0, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that the names used again, such as a, b and older, cannot
        // meet files of another case.
        Folder f;
        expect_read_as(f, c.set, c.one, c.read);
    }
}

/* A seeded generator, the same on every system. */
struct Draw {
    uint64_t state;
    size_t below(size_t n)
    {
        // The multiplication wraps at 64 bits, which is well defined for unsigned numbers. The top
        // 31 bits are used because the low bits of such a generator repeat after a short period. n
        // must not be zero, as the remainder would be undefined, so callers check for empty texts
        // or add one.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>((state >> 33) % n);
    }
};

/* Where gzip members of the text begin after its first: up to four, at
 * line starts (appends by gzip >>) or anywhere, a line cut in two. */
std::vector<size_t> member_cuts(Draw* draw, const std::string& text)
{
    std::vector<size_t> cuts;
    size_t more = draw->below(5);
    bool atLines = draw->below(2) == 0;
    for (size_t i = 0; i < more && !text.empty(); i++) {
        size_t at = draw->below(text.size());
        if (atLines) {
            size_t feed = text.find('\n', at);
            if (feed == std::string::npos || feed + 1 == text.size())
                continue;
            at = feed + 1;
        }
        cuts.push_back(at);
    }
    return cuts;
}

/* A rotated set of the lines: pieces one after the other, each beginning
 * with none, a few or many of the lines that end the one before, and
 * copies of a piece's beginning read before it (a copy made before it
 * grew) or after it. */
std::vector<std::pair<size_t, size_t>> rotated_ranges(Draw* draw, size_t count)
{
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t pieceCount = 1 + draw->below(5);
    for (size_t start = 0; start < count;) {
        // The last piece allowed runs to the end, so the pieces together cover all lines. The
        // others get at least one line and up to about twice an even share, so the end may also be
        // reached early with fewer pieces.
        size_t end = pieces.size() + 1 == pieceCount ? count : std::min(count, start + 1 + draw->below(2 * count / pieceCount + 1));
        pieces.push_back({start, end});
        if (end == count)
            break;
        size_t length = end - start;
        // One time in three there is no overlap; otherwise it is at most 10 lines or at most
        // 1,200, and no longer than the piece. The larger limit goes past the thousand lines of
        // the window, so sets whose shared lines count twice are drawn as well.
        size_t overlap = draw->below(3) == 0 ? 0 : 1 + draw->below(std::min<size_t>(draw->below(2) == 0 ? 10 : 1200, length));
        start = end - std::min(overlap, length - 1);
    }
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const auto& [start, end] : pieces) {
        // One time in three, one or two copies come before the piece, of lengths drawn apart, so
        // the second may be shorter or longer than the first. A copy may also be as long as the
        // piece itself.
        for (size_t copies = draw->below(3) == 0 ? 1 + draw->below(2) : 0; copies > 0; copies--)
            ranges.push_back({start, start + 1 + draw->below(end - start)});
        ranges.push_back({start, end});
        if (draw->below(5) == 0)
            ranges.push_back({start, start + 1 + draw->below(end - start)});
        if (draw->below(10) == 0)
            ranges.push_back({0, 0});   /* a log without lines */
    }
    return ranges;
}

TEST(SeveralLogsTest, RandomRotatedSetsCountAsTheRulesSay)
{
    // All rounds draw from this one generator, so adding, removing or moving a draw changes every
    // set after it, not only the round in hand.
    Draw draw{20270105};
    const int rounds = 40;
    for (int round = 0; round < rounds; round++) {
        /* every fourth round long logs of long lines, past the window and the blocks they are read in */
        bool large = round % 4 == 3;
        size_t count = large ? 1500 + draw.below(2000) : 1 + draw.below(300);
        std::vector<std::string> lines = lines_of_length(count, large ? 200 + draw.below(300) : 0);
        std::vector<std::pair<size_t, size_t>> ranges = rotated_ranges(&draw, count);
        // One time in four a log of the set is piped. Otherwise the index is one past the last
        // log, which matches none of them.
        size_t standardInput = draw.below(4) == 0 ? draw.below(ranges.size()) : ranges.size();
        std::vector<SetLog> set;
        std::vector<std::string> names;
        for (size_t i = 0; i < ranges.size(); i++) {
            std::string text = joined(lines, ranges[i].first, ranges[i].second);
            // One log in eight gets CRLF endings. Copies and overlaps must still be found between
            // it and its neighbours with plain line feeds, and its larger size moves the start of
            // its window.
            if (draw.below(8) == 0) {
                std::string crlf;
                for (char c : text)
                    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                text = crlf;
            }
            if (!text.empty() && draw.below(8) == 0)
                text.pop_back();   /* the last line without its line feed */
            bool gzip = draw.below(2) == 0;
            // The model gets the text and the program the bytes, so how a log is compressed or
            // where its members are cut must have no effect on the result.
            std::string bytes = gzip ? gzip_members(text, member_cuts(&draw, text)) : text;
            std::string name = i == standardInput ? "-" : "log" + std::to_string(i) + (gzip ? ".gz" : "");
            set.push_back(SetLog{name, text, bytes});
            names.push_back(name);
        }
        std::vector<std::string> texts;
        for (const SetLog& log : set)
            texts.push_back(log.text);
        ModelOutcome model = apply_rules(names, texts);
        std::string one;
        // The expected log has plain line feeds, a complete last line and no compression, whatever
        // the logs of the set look like.
        for (const std::string& line : model.lines)
            one += line + "\n";
        SCOPED_TRACE("round " + std::to_string(round));
        Folder f;
        expect_read_as(f, set, one, model.read);
        if (HasFailure())
            break;   /* the first set that fails tells it */
    }
}

TEST(SeveralLogsTest, ErrorsNameTheLog)
{
    std::vector<std::string> lines = four_years();
    Folder f;
    f.put("a.log", joined(lines, 0, 300), 20);
    f.put("b.log", joined(lines, 0, 200) + log_line("12/01", "00:01:00", "10", "OTHER") + joined(lines, 201, 300), 10);
    f.put("c.log", joined(lines, 300, 400), 5);
    // The first 100 bytes keep the gzip header but not the end of the member, so the log opens as
    // gzip and fails only while being read.
    f.put("bad.gz", gzip_member(joined(lines, 0, 300)).substr(0, 100), 5);
    make_folder(f.path + "/folder");
    const std::string missing = "error:ログファイルが存在しません。\n";
    struct Case {
        const char* what;
        std::vector<std::string> logs;
        std::string output;
    };
    // The two names in the first case stand in the order read, a.log being the older, although
    // b.log is named first. In the others only the log at fault is named, even when good logs
    // stand before and after it.
    const std::vector<Case> cases = {
        {"two logs that begin alike but differ", {"b.log", "a.log"},
         "error:次の二つのログは同じ行で始まりますが、どちらも他方の初めの部分ではありません（壊れた写しかもしれません）。\n"
         "a.log\nb.log\n"},
        {"a missing log", {"c.log", "missing.log", "a.log"}, missing + "missing.log\n"},
        {"a folder", {"c.log", "folder"}, missing + "folder\n"},
        {"a damaged gzip log", {"c.log", "bad.gz"}, "error:bad.gz: gzip ファイルが途中で切れています。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* view : {"/l", "--history"}) {
            // The whole output is compared, so a failing log must also leave no part of a report
            // before the message, whichever view was asked for.
            ProgramRun r = f.run(with({view}, c.logs));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, cp932(c.output));
        }
    }
}

/* ---- hostile logs ---- */

/* A gzip member of size zero bytes, deflated a megabyte at a time: about a
 * thousandth of its size. */
std::string gzip_of_zeros(size_t size)
{
    z_stream z{};
    // 15 asks zlib for its largest window, and adding 16 makes it write a gzip header and trailer
    // instead of its own.
    const int gzipWindowBits = 15 + 16;
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzipWindowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(size_t{1} << 20, '\0');
    std::string out;
    char piece[1 << 16];
    // Input goes in whole megabytes, so a size between two multiples is rounded up. The size must
    // be above zero: with none the loop would not run and the member would never be finished.
    for (size_t done = 0; done < size; done += zeros.size()) {
        // The cast is needed because zlib declares its input pointer without const; deflate only
        // reads from it. The same megabyte is used again in every round.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        // Only the last piece asks zlib to finish, which writes the trailer. Finishing earlier
        // would end the member before all the zeros are in.
        int flush = done + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(piece);
            z.avail_out = sizeof piece;
            deflate(&z, flush);
            out.append(piece, sizeof piece - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

TEST(SeveralLogsTest, HostileLogsEndInBoundedMemory)
{
    std::vector<std::string> lines = four_years();
    Folder f;
    f.put("a.log", joined(lines, 0, 600), 20);
    /* 256 MiB of zeros in a quarter of a megabyte: one line, cut to 78 bytes */
    f.put("bomb.gz", gzip_of_zeros(size_t{256} << 20), 10);
    // The bomb is newer and so comes after a.log. What is left of it is one last line of 78 zero
    // bytes without a line feed, and this file holds just that after the same 600 lines.
    f.put("a-and-zeros.log", joined(lines, 0, 600) + std::string(78, '\0'));
    ProgramSetup setup;
    setup.workingDirectory = f.path;
    setup.arguments = {"/l", "--", "bomb.gz", "a.log"};
    // Where an address space limit cannot be set, the test still runs and compares the output, but
    // without putting a bound on the memory.
    if (no_memory_limit_because() == nullptr)
        setup.addressSpaceLimit = size_t{64} << 20;   /* far less than the bomb inflates to */
    setup.timeoutSeconds = 120;
    ProgramRun bombed = run_program(setup);
    EXPECT_EQ(bombed.status, 0);
    EXPECT_EQ(bombed.output, f.run({"/l", "a-and-zeros.log"}).output);
}

#ifndef _WIN32
TEST(SeveralLogsTest, TenThousandLogsReadAsOne)
{
    /* Each file a line of its own, written a second apart in name order. */
    std::vector<std::string> lines = four_years();
    Folder f;
    std::vector<std::string> arguments = {"--nets", "--"};
    std::string all;
    const int count = 10000;
    for (int i = 0; i < count; i++) {
        char name[16];
        // Five digits with leading zeros make the order of the names the order of the numbers, up
        // to 99999.
        snprintf(name, sizeof name, "z%05d", i);
        // The 1,200 lines come round again, so z01200 holds the same line as z00000. Neighbouring
        // files still differ, which keeps the copy and overlap rules from leaving any of them out,
        // and all 10,000 lines count.
        const std::string& line = lines[static_cast<size_t>(i) % lines.size()];
        write_file(f.path + "/" + name, line);
        // Ages are set here in seconds because Folder counts in hours. The first file gets 10,000
        // seconds and the last gets 1; the clock is read anew each time and moves forward, which
        // only widens the gaps.
        fs::last_write_time(fs::u8path(f.path + "/" + name),
                            fs::file_time_type::clock::now() - std::chrono::seconds(count - i));
        arguments.push_back(name);
        all += line;
    }
    f.put("all.log", all);
    ProgramRun r = f.run(arguments);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, f.run({"--nets", "all.log"}).output);
}

TEST(SeveralLogsTest, AFifoIsOpenedOnceAndReadToItsEnd)
{
    std::vector<std::string> lines = four_years();
    Folder f;
    // 100,000 hours are more than eleven years, far older than the fifo made below, so this log is
    // read first without --as-given.
    f.put("older.log", joined(lines, 0, 600), 100000);
    f.put("whole.log", joined(lines, 0, lines.size()));
    for (std::vector<std::string> logs : {std::vector<std::string>{"fifo"},
                                          std::vector<std::string>{"older.log", "fifo"}}) {
        std::string fifo = f.path + "/fifo";
        // The second round uses the same name, and mkfifo fails if it still exists. In the first
        // round there is nothing to remove and the result is ignored.
        remove(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string bytes = logs.size() == 1 ? joined(lines, 0, lines.size()) : joined(lines, 600, lines.size());
        /* the writer, which a second open by the reader would leave with a broken pipe */
        std::thread writer([&] {
            FILE* out = fopen(fifo.c_str(), "wb");
            // In a thread this assertion leaves only the lambda. It keeps fwrite and fclose from
            // being called with a null pointer.
            ASSERT_NE(out, nullptr);
            fwrite(bytes.data(), 1, bytes.size(), out);
            fclose(out);
        });
        ProgramRun r = f.run(with({"/a"}, logs));
        // The join comes before the checks and before the next round, since both strings used by
        // the thread are gone once the round ends.
        writer.join();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, f.run({"/a", "whole.log"}).output);
    }
}
#endif

#ifdef _WIN32
TEST(SeveralLogsTest, WindowsExpandsWildcards)
{
    std::vector<std::string> lines = four_years();
    const size_t third = lines.size() / 3;
    Folder f;
    f.put("whole.log", joined(lines, 0, lines.size()));
    f.put("ZAV.LOG.2.gz", gzip_member(joined(lines, 0, third)), 30);
    f.put("ZAV.LOG.1", joined(lines, third, 2 * third), 20);
    f.put("ZAV.LOG", joined(lines, 2 * third, lines.size()), 10);
    /* a name that code page 932 cannot hold among the matches */
    f.put("ZAV\u00e9.LOG", joined(lines, 0, 2 * third), 40);
    std::string whole = f.run({"/a", "/l", "whole.log"}).output;
    const std::string missing = "error:ログファイルが存在しません。\n";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string output;
    };
    // The first pattern matches ZAV.LOG and the accented name, which at 40 hours is read first.
    // The second matches the three rotated files but not the accented name, whose letter stands
    // where the pattern has a dot. A pattern without a match gives the plain message when alone
    // and is named under it when other logs are given.
    const std::vector<Case> cases = {
        {"in the folder", {"/a", "/l", "--", "ZAV*.LOG"}, whole},
        {"from the root", {"/a", "/l", "--", f.path + "\\ZAV.LOG*"}, whole},
        {"a question mark", {"/a", "/l", "--", "ZAV.LOG.?", "ZAV.LOG.2.g?", "ZAV.LOG"}, whole},
        {"one match is one log", {"/a", "/l", "whole.lo?"}, whole},
        {"no match, alone", {"/a", "NOPE*.LOG"}, cp932(missing)},
        {"no match among others", {"/a", "--", "ZAV.LOG", "NOPE*.LOG"}, cp932(missing + "NOPE*.LOG\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSetup setup;
        setup.workingDirectory = f.path;
        setup.arguments = c.arguments;
        // Run here through its own setup instead of Folder::run, because the arguments and the
        // file names need this flag for the name outside code page 932.
        setup.utf8Text = true;
        EXPECT_EQ(run_program(setup).output, c.output);
    }
}
#endif

}  // namespace
