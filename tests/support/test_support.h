/*
 * Helpers shared by the tests: code page 932 conversion of expectations
 * written in UTF-8, log lines in the ZAV layout, temporary files, and
 * running the test build of the program as a child process.
 */
#ifndef ZAVCALC_TEST_SUPPORT_H
#define ZAVCALC_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "platform.h"

/* The usage text, as the program is to write it (before conversion). */
extern const char USAGE_TEXT[];

/* Help's first line, before the usage text: how to read help in a pager. */
extern const char HELP_PAGER_LINE[];

/* What help writes after the usage text: a line for each long switch. */
extern const char LONG_SWITCHES_TEXT[];

/* utf8 converted to code page 932 by the C library's iconv (on Windows,
 * whose C library has none, by the system's own tables). */
std::string cp932(const std::string& utf8);

/* utf8 as UTF-16LE bytes, as a Windows console is written. */
std::string utf16le(const std::string& utf8);

/* One log line: date "MM/DD", connection time "HH:MM:SS", the fee as it is
 * to stand right-aligned in columns 30 to 36, the net name from column 42. */
std::string log_line(const std::string& date, const std::string& time, const std::string& fee,
                     const std::string& net, const std::string& ending = "\n");

/* A line that loading hands on, as it is kept and the last-ten list shows
 * it: its text, and its line feed where it had one, which the byte after
 * the text tells (log_load.h). */
std::string kept_record(const char* bytes, size_t length);

/* A path as a last argument names it from the root, "/" and names with "/"
 * between them: on POSIX the path itself; on Windows the path without its
 * drive, which is then the current one, or under Wine, which reads such a
 * path as one of the host system's, the host's path. */
std::string path_from_root(const std::string& path);

/* A fresh temporary directory, removed at exit. */
std::string temporary_directory();

/* The whole of a file's bytes; empty when it cannot be read. */
std::string read_whole_file(const std::string& path);

/* Writes bytes to a new file in a temporary directory; gives its path. */
std::string write_temporary_file(const std::string& name, const std::string& bytes);

/* A folder and a file at paths written in UTF-8, whatever script their
 * names are in. */
void make_folder(const std::string& utf8Path);
void write_file(const std::string& utf8Path, const std::string& bytes);

/* One gzip member of bytes, made with the system's zlib. */
std::string gzip_member(const std::string& bytes);

struct ProgramRun {
    std::string output;
    std::string errorOutput;   /* standard error, captured to a file */
    int status = -1;        /* exit status, or -1 when it did not exit */
    bool timedOut = false;
    bool crashed = false;   /* ended by a signal */
};

struct ProgramSetup {
    std::vector<std::string> arguments;     /* without the program's name */
    std::vector<std::string> environment;   /* NAME=value texts */
    std::string today = "12/14";            /* ZAVCALC_TEST_TODAY */
    std::string input;                      /* standard input */
    bool closeInput = false;                /* run with standard input closed */
    std::string outputPath;                 /* write standard output here instead */
    std::string workingDirectory;
    /* The arguments and the environment are UTF-8 text, not code page 932:
     * Windows gives them to the program in UTF-16 made from UTF-8. */
    bool utf8Text = false;
    /* Past this the run is taken to hang and is ended: a hang detector far
     * above any normal run, scaled for the build (tests/CMakeLists.txt),
     * no measure of speed. */
    double timeoutSeconds = ZAVCALC_PROGRAM_HANG_SECONDS;
    size_t addressSpaceLimit = 0;           /* bytes the program may map, 0: no limit (POSIX only) */
};

/* The run reads bytes as ZAV.LOG in its own working directory, after the
 * switches given. */
void with_log(ProgramSetup* setup, const std::string& bytes, std::vector<std::string> switches = {});

/* Runs the test build of zavcalc with exactly the given environment (plus
 * the date setting) and captures its standard output. */
ProgramRun run_program(const ProgramSetup& setup);

/* Where one run of the program takes its standard input from and leaves
 * its standard output and error: files of a folder of the run's own
 * (named with the system's separator), the input written, or the output
 * file the setup names.  For each system's run_program. */
struct RunFiles {
    std::string input;
    std::string output;
    std::string error;
};
RunFiles run_files(const ProgramSetup& setup, char separator);
/* The run's environment: the setup's, then the date setting. */
std::vector<std::string> run_environment(const ProgramSetup& setup);
/* What the run left in its files: standard output where the setup named
 * no file for it, and standard error. */
void read_run_files(const ProgramSetup& setup, const RunFiles& files, ProgramRun* run);

/* What starts the test build of zavcalc: its path, behind the emulator that
 * runs the build's programs when they are for another processor. */
std::vector<std::string> program_command();

/* Why no limit can be put on the program's memory here, or null. */
const char* no_memory_limit_because();

/* Whether an emulator stands between the tests and the program they start
 * (it may pass the environment on rebuilt, in its own order). */
bool program_runs_emulated();

/* The result of an in-process run of the driver on the capture platform. */
struct InProcessRun {
    std::string output;
    int status;
};
/* What the in-process output is taken to be: a file unless terminalCharset
 * names the character set of a terminal; with failWrites, one that takes
 * nothing (every write fails). */
struct OutputSetting {
    const char* terminalCharset = nullptr;
    bool noColor = false;
    bool failWrites = false;
    bool noConverter = false;   /* the system has no converter of text */
    const char* localeCharset = nullptr;   /* of typed text; null: code page 932 itself */
};
InProcessRun run_in_process(const std::vector<std::string>& arguments, const std::vector<CalendarDay>& dates,
                            const std::vector<std::string>& environment = {},
                            const std::string& input = "", OutputSetting form = {});

#endif
