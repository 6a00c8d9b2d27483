/*
 * Prepares runs of the program for tests and collects what they leave behind. One way stays inside
 * the test process: run_in_process sets up the capturing platform, calls zavcalc_main and returns
 * its output and status. The other serves a separate process: with_log fills a ProgramSetup,
 * run_files and run_environment derive its files and environment, program_command gives the words
 * to start it with, and read_run_files reads the results once it has ended. Around these stand
 * makers of log lines and gzip data, and the usage texts.
 */
#include "test_support.h"

/* The helpers that need nothing of the system; the rest is in
 * test_support_posix.cpp and test_support_windows.cpp. */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <zlib.h>

#include "capture_platform.h"
#include "platform/cp932_convert.h"
#include "run/driver.h"

const char USAGE_TEXT[] =
    "ZAVaduv ver 1.03 料金計算プログラム for ZAV\n"
    "                       by the zavcalc developers\n"
    "Usage:\n"
    "      zavcalc [/dnn][/l][/w][/a][/nstr][/ynn][/o] [LOGFILE]\n"
    "\t\t/d:nn日より計算をする。\n"
    "\t\t/l:ラスト１０ログインを表示する。\n"
    "\t\t/w:表示後キー入力を待つ。\n"
    "\t\t/a:一日平均金額を表示する。\n"
    "\t\t/n:strネットの総ログイン回数を表示する。\n"
    "\t\t/y:利用限度額をnn円に設定いする\n"
    "\t\t/o:/nｵﾌﾟｼｮﾝで指定したﾈｯﾄのﾃﾞｰﾀのみ出力する。\n"
    "\t\tLOGFILEは環境変数(ZAVADUV=)で定義してある\n"
    "\t\t場合には必要ありません。\n";

const char HELP_PAGER_LINE[] = "To read this help in a pager: zavcalc --help --utf8 | less\n";

const char LONG_SWITCHES_TEXT[] =
    "\t\t--json:集計結果をJSON(UTF-8)で出力する。\n"
    "\t\t--csv:集計結果か表一つをCSVで出力する。\n"
    "\t\t--utf8:パイプやファイルにもUTF-8で出力する。\n"
    "\t\t--history:期間ごとの利用履歴を表示する。\n"
    "\t\t--days:今期間の日ごとの利用を表示する。\n"
    "\t\t--nets:ネットごとの利用と割合を表示する。\n"
    "\t\t--nets-by-period:期間ごとにネットごとの金額を表示する。\n"
    "\t\t--period P:期間P(YYYY/MMかYYYY-MM、N期間前-N、今0)を集計する。\n"
    "\t\t--alert:/yの限度額を超えたら終了コードを3にする。\n"
    "\t\t--every-year:前の年の同じ期間の行も数える（以前の数え方）。\n"
    "\t\t--check:ログの形式と日付の順を点検する。\n"
    "\t\t--as-given:複数のログを更新日時の順ではなく、指定した順に読む。\n"
    "\t\t--oneline:集計結果を一行で表示する（ステータスバー用）。\n"
    "\t\t--watch:ログが増えるたびに表示し直す（qかCtrl-Cで終了）。\n"
    "\t\t--version:プログラム名と版を表示する。\n"
    "\t\t--help:この説明を表示する。\n"
    "\t\t--:以降の引数はすべてファイル名とする。\n"
    "\t\t/で始まり/を含む最後の引数はログのパスとする。\n"
    "\t\t最後の引数の-は標準入力とする。\n";

// Compresses everything in a single deflate call and returns one complete gzip member, so results
// may be joined into a file of several members. A failed expectation marks the test but does not
// stop the function.
std::string gzip_member(const std::string& bytes)
{
    z_stream z{};
    // 15 is the largest window; adding 16 tells zlib to write a gzip header and trailer in place
    // of its own.
    const int gzipWindowBits = 15 + 16;
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound covers the worst case for a single call with Z_FINISH, which is why
    // Z_STREAM_END can be expected at once.
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    // deflate only reads its input, but next_in is declared without const.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

#if defined(__SANITIZE_ADDRESS__)
#define ZAVCALC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in an #if of its own: a compiler without __has_feature could not parse it within the
// #elif above.
#define ZAVCALC_ADDRESS_SANITIZER 1
#endif
#endif

/* Why no limit can be put on the program's memory here, or null. */
const char* no_memory_limit_because()
{
#ifdef _WIN32
    return "no limit on a program's memory here";
#elif defined(ZAVCALC_ADDRESS_SANITIZER)
    return "the address sanitizer needs more address space than the limit leaves";
#else
    /* qemu-user ignores a program's own limit on its address space, which
     * would fall on the emulator too. */
    return program_runs_emulated() ? "an emulator between the test and the program takes no limit on memory"
                                   : nullptr;
#endif
}

namespace {

/* The emulator and its arguments, from the build (none on most builds). */
const char* const EMULATOR_WORDS[] = {ZAVCALC_EMULATOR_WORDS nullptr};

}  // namespace

// The emulator's words come first because it is the command that gets started, with the program as
// its argument. On a build without an emulator the loop adds nothing and the program stands alone.
std::vector<std::string> program_command()
{
    std::vector<std::string> words;
    for (const char* const* word = EMULATOR_WORDS; *word != nullptr; word++)
        words.push_back(*word);
    words.push_back(ZAVCALC_FIXED_DATE_EXE);
    return words;
}

bool program_runs_emulated()
{
    return EMULATOR_WORDS[0] != nullptr;
}

// Reads bytes[length], so the buffer must reach at least one byte past the record. For "abc" a
// length of 2 gives "ab" and a newline, as a byte follows; a length of 3 meets the terminator and
// gives "abc" unchanged.
std::string kept_record(const char* bytes, size_t length)
{
    return std::string(bytes, length) + (bytes[length] != '\0' ? "\n" : "");
}

std::string log_line(const std::string& date, const std::string& time, const std::string& fee,
                     const std::string& net, const std::string& ending)
{
    char feeField[16];
    // Pads on the left to 7 columns: "500" gets four spaces before it. A longer fee widens the
    // line, and beyond 15 characters it is cut to fit the buffer.
    snprintf(feeField, sizeof feeField, "%7s", fee.c_str());
    // The year and the starting time are fixed, so date is only "MM/DD" and time is the length of
    // the access.
    return "26/" + date + " 21:00:00     " + time + feeField + " yen " + net + ending;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// line endings as they are on Windows.
std::string read_whole_file(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

// Replaces a file of the same name. The path is returned even when writing fails: the test is
// marked as failed but runs on.
std::string write_temporary_file(const std::string& name, const std::string& bytes)
{
    std::string path = temporary_directory() + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path;
        if (file)
            fclose(file);
        return path;
    }
    fclose(file);
    return path;
}

InProcessRun run_in_process(const std::vector<std::string>& arguments, const std::vector<CalendarDay>& dates,
                            const std::vector<std::string>& environment, const std::string& input,
                            OutputSetting form)
{
    // Has to come first, as it would undo every setting made below, the refusal of converters
    // included.
    capture_reset();
    cp932_refuse_converters(form.noConverter);
    // With neither a terminal nor noColor no chain is started here, and the output is captured
    // just as the program writes it, unless the program itself asks for UTF-8 or for colours only
    // on a terminal.
    if (form.terminalCharset != nullptr || form.noColor)
        capture_set_output_form(form.terminalCharset, form.noColor);
    capture_fail_writes(form.failWrites);
    capture_set_locale_charset(form.localeCharset);
    capture_set_dates(dates);
    capture_set_environment(environment);
    capture_set_input(input);
    // All the texts are in place before pointers to them are taken, since adding one later could
    // move the strings.
    std::vector<std::string> texts{"zavcalc"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(&text[0]);
    // Closes argv as main's callers do; the count passed on does not include it.
    argv.push_back(nullptr);
    int status = zavcalc_main(static_cast<int>(texts.size()), argv.data());
    return InProcessRun{capture_output(), status};
}

// The input file is written even when setup.input is empty. An outputPath from the test is used as
// it stands; otherwise the output goes next to the error file.
RunFiles run_files(const ProgramSetup& setup, char separator)
{
    RunFiles files;
    files.input = write_temporary_file("stdin", setup.input);
    std::string runDirectory = temporary_directory();
    files.output = setup.outputPath.empty() ? runDirectory + separator + "stdout" : setup.outputPath;
    files.error = runDirectory + separator + "stderr";
    return files;
}

std::vector<std::string> run_environment(const ProgramSetup& setup)
{
    std::vector<std::string> environment = setup.environment;
    environment.push_back("ZAVCALC_TEST_TODAY=" + setup.today);
    return environment;
}

void read_run_files(const ProgramSetup& setup, const RunFiles& files, ProgramRun* run)
{
    // Output sent to a path of the test's own is not read back, and run->output is left untouched.
    if (setup.outputPath.empty())
        run->output = read_whole_file(files.output);
    run->errorOutput = read_whole_file(files.error);
}

void with_log(ProgramSetup* setup, const std::string& bytes, std::vector<std::string> switches)
{
    std::string path = write_temporary_file("ZAV.LOG", bytes);
    // Cuts at the slash that write_temporary_file put before the name: "/tmp/x/ZAV.LOG" gives
    // "/tmp/x". Running there lets the bare name ZAV.LOG find the file.
    setup->workingDirectory = path.substr(0, path.rfind('/'));
    // Replaces any arguments set before; the log's name goes last, where the usage text has
    // LOGFILE.
    setup->arguments = switches;
    setup->arguments.push_back("ZAV.LOG");
}
