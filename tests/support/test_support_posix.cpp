/* The test helpers that ask the system: conversion with iconv, temporary
 * folders, and running the test build of the program as a child process,
 * on a POSIX system. */
#include "test_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Does the whole text in one iconv call, with a buffer large enough from the start. A failure is
// reported through ADD_FAILURE, which marks the test failed but lets it go on, so the caller still
// gets a string: empty without a converter, else what was converted before the text that failed.
std::string converted(const std::string& utf8, const char* charset)
{
    iconv_t converter = iconv_open(charset, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no UTF-8 to " << charset << " converter";
        return {};
    }
    // UTF-16LE needs at most two bytes for each byte of UTF-8, and code page 932 no more than one,
    // so the buffer cannot run out before the input does.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* at = &out[0];
    size_t outLeft = out.size();
    if (iconv(converter, &in, &inLeft, &at, &outLeft) == static_cast<size_t>(-1))
        ADD_FAILURE() << "cannot convert to " << charset << ": " << utf8;
    iconv_close(converter);
    // iconv lowers outLeft by what it wrote: "あ" is 3 bytes, the buffer 28, and in code page 932
    // it takes 2, so outLeft is 26 and the string is cut to 2.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string cp932(const std::string& utf8)
{
    return converted(utf8, "CP932");
}

std::string utf16le(const std::string& utf8)
{
    return converted(utf8, "UTF-16LE");
}

namespace {

std::vector<std::string>& directories()
{
    static std::vector<std::string> made;
    return made;
}

// Runs from atexit, after the tests, so a folder that stays behind is only told on standard error
// and fails no test.
void remove_directories()
{
    for (const std::string& directory : directories()) {
        std::string command = "rm -rf '" + directory + "'";
        if (system(command.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", directory.c_str());
    }
}

// The monotonic clock, so that setting the system's time during a run neither ends it early nor
// stretches its limit.
double seconds_now()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

// mkdtemp writes the name it chose over the X's, so the pattern has to be an array of this
// function's own, not a literal.
std::string temporary_directory()
{
    char pattern[] = "/tmp/zavcalc-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        ADD_FAILURE() << "mkdtemp: " << strerror(errno);
        // The shared folder is handed out without being recorded, so the removal at exit leaves it
        // alone.
        return "/tmp";
    }
    // Registered once, with the first folder. The call to directories() comes before atexit, so
    // the list is built earlier and destroyed later than the handler that reads it.
    if (directories().empty())
        atexit(remove_directories);
    directories().push_back(made);
    return made;
}

void make_folder(const std::string& utf8Path)
{
    if (mkdir(utf8Path.c_str(), 0755) != 0)
        ADD_FAILURE() << "cannot make " << utf8Path << ": " << strerror(errno);
}

void write_file(const std::string& utf8Path, const std::string& bytes)
{
    FILE* file = fopen(utf8Path.c_str(), "wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        ADD_FAILURE() << "cannot write " << utf8Path;
    if (file != nullptr)
        fclose(file);
}

std::string path_from_root(const std::string& path)
{
    return path;
}

// All strings and pointer arrays are built before the fork; the child only redirects, sets its
// limits and executes, while the parent polls for its end and then reads the files it left.
ProgramRun run_program(const ProgramSetup& setup)
{
    ProgramRun run;
    RunFiles files = run_files(setup, '/');
    std::vector<std::string> environmentTexts = run_environment(setup);
    std::vector<std::string> command = program_command();
    command.insert(command.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of command, which must not change from here until execve.
    for (std::string& word : command)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environmentTexts)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        /* No controlling terminal: a key the program would read from it,
         * where standard input is a log, finds none, as in a script. */
        setsid();
        if (setup.closeInput) {
            close(STDIN_FILENO);
        } else {
            int in = open(files.input.c_str(), O_RDONLY);
            dup2(in, STDIN_FILENO);
        }
        int out = open(files.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        int error = open(files.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(error, STDERR_FILENO);
        // Comes after the files are opened, so their paths are taken from the tests' own
        // directory; a relative program path, though, would be looked up from the new one.
        if (!setup.workingDirectory.empty() && chdir(setup.workingDirectory.c_str()) != 0)
            _exit(126);
        if (setup.addressSpaceLimit != 0) {
            struct rlimit limit{setup.addressSpaceLimit, setup.addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(125);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    double deadline = seconds_now() + setup.timeoutSeconds;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (seconds_now() > deadline) {
            kill(child, SIGKILL);
            // Waits for the killed child to be gone, so that no zombie stays and its files are no
            // longer written when they are read.
            waitpid(child, &status, 0);
            run.timedOut = true;
            break;
        }
        usleep(2000);
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    // The kill at the time limit is a signal too, so it is kept out of crashed; status stays -1 in
    // both cases.
    run.crashed = WIFSIGNALED(status) && !run.timedOut;
    read_run_files(setup, files, &run);
    return run;
}

