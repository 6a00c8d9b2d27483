/* Several logs read as one, end to end: a log cut into rotated files,
 * compressed or piped, gives the bytes of the one log it was cut from
 * whatever order the files are named in; the order is the order written
 * (or the order given with --as-given); and each log counts once. */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const char* const NETS[] = {"SAKURA-NET", "NIJI", "AOBA", "KITANET"};

/* Four years of lines, 25 days a month, up to this December: every line
 * unlike the others. */
std::vector<std::string> four_years()
{
    std::vector<std::string> lines;
    for (int k = 0; k < 48; k++) {
        int month = k % 12 + 1;
        for (int day = 1; day <= 25; day++) {
            char date[6], time[9];
            snprintf(date, sizeof date, "%02d/%02d", month, day);
            snprintf(time, sizeof time, "00:%02d:%02d", (k + day) % 60, k % 60);
            lines.push_back(log_line(date, time, std::to_string(10 * ((k + day) % 9)), NETS[(k + day) % 4]));
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to; i++)
        text += lines[i];
    return text;
}

struct Folder {
    std::string path = temporary_directory();
    /* one moment for every age, so that equal ages are equal times */
    fs::file_time_type now = fs::file_time_type::clock::now();

    /* Writes a log, last written hoursAgo hours ago. */
    void put(const std::string& name, const std::string& bytes, int hoursAgo = 0)
    {
        write_file(path + "/" + name, bytes);
        age(name, hoursAgo);
    }
    void age(const std::string& name, int hoursAgo)
    {
        fs::last_write_time(fs::u8path(path + "/" + name), now - std::chrono::hours(hoursAgo));
    }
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
std::string logs_read(const std::vector<Read>& reads)
{
    std::string text = "  読んだログ（読んだ順）：\n";
    for (const Read& r : reads) {
        text += "    " + r.name + "  \x1b[35m" + std::to_string(r.lines) + "\x1b[0m 行";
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
        json += (i > 0 ? ", " : "") + std::string("{\"name\": \"") + r.name + "\", \"lines\": " +
                std::to_string(r.lines) + ", \"countedOnce\": " + std::to_string(r.countedOnce) +
                ", \"leftOut\": " + (r.leftOut.empty() ? "null" : "\"" + r.leftOut + "\"") + "}";
    }
    return json + "]";
}

const std::vector<std::vector<std::string>> VIEWS = {
    {"/a", "/l", "/nSAKURA"}, {"/y500", "/o", "/nNIJI"}, {"--days", "--nets", "/nAOBA"}, {"--history"},
    {"--period", "-13", "/l"}, {"--period", "2024/06", "--history"}};

std::vector<std::string> with(std::vector<std::string> switches, const std::vector<std::string>& logs)
{
    switches.push_back("--");
    switches.insert(switches.end(), logs.begin(), logs.end());
    return switches;
}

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
    const std::vector<Read> rotated = {{"ZAV.LOG.3.gz", q, 0, ""}, {"ZAV.LOG.2.gz", q, 0, ""}, {"ZAV.LOG.1", q, 0, ""},
                                       {"ZAV.LOG", lines.size() - 3 * q, 0, ""}};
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
        ProgramRun one = f.run(with(switches, {"whole.log"}));
        ASSERT_EQ(one.status, 0);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.what) + " " + switches[0]);
            ProgramRun several = f.run(with(switches, shape.logs), shape.input);
            EXPECT_EQ(several.status, 0);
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
    f.put("newest-first.log", parts[3] + parts[2] + parts[1] + parts[0]);
    /* Copied with cp in the order of their names: each name newer than the
     * one before it, the bare name the oldest. */
    auto put_copied = [&](const std::vector<std::pair<std::string, size_t>>& set) {
        int hoursAgo = 40;
        for (const auto& [name, part] : set) {
            bool gz = name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
            f.put(name, gz ? gzip_member(parts[part]) : parts[part], hoursAgo);
            hoursAgo -= 10;
        }
    };
    put_copied({{"ZAV.LOG", 3}, {"ZAV.LOG.1", 2}, {"ZAV.LOG.2.gz", 1}, {"ZAV.LOG.3.gz", 0}});
    put_copied({{"zav.log", 3}, {"zav.log-20241231.gz", 0}, {"zav.log-20251231", 1}, {"zav.log.2026-06-30.gz", 2}});
    put_copied({{"mix.log", 3}, {"mix.log-20250101.gz", 0}, {"mix.log.1.gz", 2}, {"mix.log.2", 1}});
    f.put("old.log", parts[0], 50);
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
            EXPECT_EQ(several.status, expected.status);
            EXPECT_EQ(several.output, expected.output + (shows_history(switches) ? logs_read(shape.read) : ""));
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
    f.put("no-line.log", "", 15);
    f.put("ctrl-z.log", joined(lines, 0, 600) + "\x1a" + "after the end\n", 20);
    f.put("last-without-feed.log", joined(lines, 0, 600).substr(0, joined(lines, 0, 600).size() - 1), 20);
    fs::create_hard_link(fs::u8path(f.path + "/whole.log"), fs::u8path(f.path + "/hard.log"));
    struct Case {
        const char* what;
        std::vector<std::string> logs;
        std::vector<Read> read;
        std::string input = "";   /* standard input */
    };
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
    ASSERT_GT(oneJson.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun several = f.run(with({"--history"}, c.logs), c.input);
        EXPECT_EQ(several.status, 0);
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

TEST(SeveralLogsTest, ErrorsNameTheLog)
{
    std::vector<std::string> lines = four_years();
    Folder f;
    f.put("a.log", joined(lines, 0, 300), 20);
    f.put("b.log", joined(lines, 0, 200) + log_line("12/01", "00:01:00", "10", "OTHER") + joined(lines, 201, 300), 10);
    f.put("c.log", joined(lines, 300, 400), 5);
    f.put("bad.gz", gzip_member(joined(lines, 0, 300)).substr(0, 100), 5);
    make_folder(f.path + "/folder");
    const std::string missing = "error:ログファイルが存在しません。\n";
    struct Case {
        const char* what;
        std::vector<std::string> logs;
        std::string output;
    };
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
    const int gzipWindowBits = 15 + 16;
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzipWindowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(size_t{1} << 20, '\0');
    std::string out;
    char piece[1 << 16];
    for (size_t done = 0; done < size; done += zeros.size()) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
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
    f.put("a-and-zeros.log", joined(lines, 0, 600) + std::string(78, '\0'));
    ProgramSetup setup;
    setup.workingDirectory = f.path;
    setup.arguments = {"/l", "--", "bomb.gz", "a.log"};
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
        snprintf(name, sizeof name, "z%05d", i);
        const std::string& line = lines[static_cast<size_t>(i) % lines.size()];
        write_file(f.path + "/" + name, line);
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
    f.put("older.log", joined(lines, 0, 600), 100000);
    f.put("whole.log", joined(lines, 0, lines.size()));
    for (std::vector<std::string> logs : {std::vector<std::string>{"fifo"},
                                          std::vector<std::string>{"older.log", "fifo"}}) {
        std::string fifo = f.path + "/fifo";
        remove(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string bytes = logs.size() == 1 ? joined(lines, 0, lines.size()) : joined(lines, 600, lines.size());
        /* the writer, which a second open by the reader would leave with a broken pipe */
        std::thread writer([&] {
            FILE* out = fopen(fifo.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            fwrite(bytes.data(), 1, bytes.size(), out);
            fclose(out);
        });
        ProgramRun r = f.run(with({"/a"}, logs));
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
        setup.utf8Text = true;
        EXPECT_EQ(run_program(setup).output, c.output);
    }
}
#endif

}  // namespace
