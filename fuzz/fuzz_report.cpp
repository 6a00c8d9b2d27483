/*
 * libFuzzer target: one whole run of the program per input.
 *
 * The first bytes choose the run: byte 0 the switch letters (one bit each),
 * bytes 1 and 2 today's month and day, byte 3 a /d value, bytes 4 to 7 a
 * /y value, byte 8 the length of a /n value that follows, then two bytes of
 * standard input.  Everything after is the log, which the program reads
 * through ZAVADUV from an in-memory file.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "capture_platform.h"
#include "driver.h"

namespace {

const int DAYS[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const char LETTERS[] = "alwonyd";
const size_t HEADER = 11;

struct LogFile {
    int fd = -1;
    std::string directory;   /* holds ZAV.LOG, a link to the in-memory file */
};

LogFile& log_file()
{
    static LogFile file;
    if (file.fd < 0) {
        file.fd = memfd_create("zavcalc-fuzz-log", 0);
        char pattern[] = "/tmp/zavcalc-fuzz-XXXXXX";
        if (file.fd < 0 || mkdtemp(pattern) == nullptr)
            abort();
        file.directory = std::string(pattern) + "/";
        std::string target = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(file.fd);
        if (symlink(target.c_str(), (file.directory + "ZAV.LOG").c_str()) != 0)
            abort();
    }
    return file;
}

void put_log(const uint8_t* bytes, size_t size)
{
    LogFile& file = log_file();
    if (ftruncate(file.fd, 0) != 0 || (size > 0 && pwrite(file.fd, bytes, size, 0) != static_cast<ssize_t>(size)))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HEADER)
        return 0;
    uint8_t letters = data[0];
    int month = 1 + data[1] % 12;
    int day = 1 + data[2] % DAYS[month];
    size_t nameLength = data[8];
    if (HEADER + nameLength > size)
        nameLength = size - HEADER;
    std::string name(reinterpret_cast<const char*>(data + HEADER), nameLength);
    std::string input(reinterpret_cast<const char*>(data + 9), 2);
    const uint8_t* log = data + HEADER + nameLength;
    size_t logSize = size - HEADER - nameLength;

    std::vector<std::string> arguments{"zavcalc"};
    for (int bit = 0; bit < 7; bit++) {
        if (!(letters & (1 << bit)))
            continue;
        std::string argument = std::string(bit % 2 ? "-" : "/") + LETTERS[bit];
        if (LETTERS[bit] == 'n')
            argument += name;
        if (LETTERS[bit] == 'd')
            argument += std::to_string(data[3] % 40);
        if (LETTERS[bit] == 'y') {
            int32_t limit;
            memcpy(&limit, data + 4, sizeof limit);
            argument += std::to_string(limit);
        }
        arguments.push_back(argument);
    }
    if (letters & 0x80)
        arguments.push_back("/");   /* a bad switch */
    arguments.push_back("ignored");

    put_log(log, logSize);
    capture_reset();
    capture_set_dates({{month, day}});
    capture_set_input(input);
    capture_set_environment({"PATH=/bin", "ZAVADUV=" + log_file().directory});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    int status = zavcalc_main(static_cast<int>(arguments.size()), argv.data());
    if (status != 0)
        abort();   /* the capture never fails a write */
    if (capture_output().empty())
        abort();   /* every run writes something */
    return 0;
}
