/*
 * libFuzzer target: one whole run of the program per input.
 *
 * The first bytes choose the run: byte 0 the switch letters (one bit each),
 * bytes 1 and 2 today's month and day, byte 3 a /d value, bytes 4 to 7 a
 * /y value, byte 8 the length of a /n value that follows, then two bytes of
 * standard input, then byte 11: whether the output is a UTF-8 terminal,
 * whether NO_COLOR is set, whether --json is given, and whether the plain
 * rules load and sum instead of the fast loops.  Everything after
 * is the log, which the program reads through ZAVADUV from an in-memory
 * file.  Every JSON object made is checked to parse.
 */
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "accounting_period.h"
#include "capture_platform.h"
#include "fast/processor_check.h"
#include "run/driver.h"

namespace {

const char LETTERS[] = "alwonyd";
const size_t HEADER = 12;
const size_t FORM_BYTE = 11;
enum { FORM_TERMINAL = 1, FORM_NO_COLOR = 2, FORM_JSON = 4, FORM_PLAIN_RULES = 8 };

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

/* A JSON value, by the grammar of RFC 8259; advances at past it. */
bool skip_json_value(const char*& at, const char* end, int depth);

void skip_space(const char*& at, const char* end)
{
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
        at++;
}

bool skip_literal(const char*& at, const char* end, const char* word)
{
    size_t length = strlen(word);
    if (static_cast<size_t>(end - at) < length || memcmp(at, word, length) != 0)
        return false;
    at += length;
    return true;
}

bool skip_json_string(const char*& at, const char* end)
{
    if (at == end || *at++ != '"')
        return false;
    while (at < end) {
        unsigned char c = static_cast<unsigned char>(*at++);
        if (c == '"')
            return true;
        if (c < 0x20)
            return false;
        if (c == '\\') {
            if (at == end)
                return false;
            char e = *at++;
            if (e == 'u') {
                for (int i = 0; i < 4; i++, at++) {
                    if (at == end || !isxdigit(static_cast<unsigned char>(*at)))
                        return false;
                }
            } else if (!strchr("\"\\/bfnrt", e) || e == '\0') {
                return false;
            }
        }
    }
    return false;
}

bool skip_json_number(const char*& at, const char* end)
{
    const char* start = at;
    if (at < end && *at == '-')
        at++;
    if (at < end && *at == '0') {
        at++;
    } else {
        if (at == end || !isdigit(static_cast<unsigned char>(*at)))
            return false;
        while (at < end && isdigit(static_cast<unsigned char>(*at)))
            at++;
    }
    if (at < end && *at == '.') {
        at++;
        if (at == end || !isdigit(static_cast<unsigned char>(*at)))
            return false;
        while (at < end && isdigit(static_cast<unsigned char>(*at)))
            at++;
    }
    if (at < end && (*at == 'e' || *at == 'E')) {
        at++;
        if (at < end && (*at == '+' || *at == '-'))
            at++;
        if (at == end || !isdigit(static_cast<unsigned char>(*at)))
            return false;
        while (at < end && isdigit(static_cast<unsigned char>(*at)))
            at++;
    }
    return at > start;
}

bool skip_json_members(const char*& at, const char* end, char close, bool keyed, int depth)
{
    at++;
    skip_space(at, end);
    if (at < end && *at == close) {
        at++;
        return true;
    }
    for (;;) {
        skip_space(at, end);
        if (keyed) {
            if (!skip_json_string(at, end))
                return false;
            skip_space(at, end);
            if (at == end || *at++ != ':')
                return false;
        }
        if (!skip_json_value(at, end, depth + 1))
            return false;
        skip_space(at, end);
        if (at == end)
            return false;
        char c = *at++;
        if (c == close)
            return true;
        if (c != ',')
            return false;
    }
}

bool skip_json_value(const char*& at, const char* end, int depth)
{
    skip_space(at, end);
    if (at == end || depth > 16)
        return false;
    switch (*at) {
    case '{': return skip_json_members(at, end, '}', true, depth);
    case '[': return skip_json_members(at, end, ']', false, depth);
    case '"': return skip_json_string(at, end);
    case 't': return skip_literal(at, end, "true");
    case 'f': return skip_literal(at, end, "false");
    case 'n': return skip_literal(at, end, "null");
    default: return skip_json_number(at, end);
    }
}

/* One object, then a line feed, and nothing else. */
bool is_one_json_object(const std::string& text)
{
    const char* at = text.data();
    const char* end = at + text.size();
    if (text.empty() || text[0] != '{' || !skip_json_value(at, end, 0))
        return false;
    return end - at == 1 && *at == '\n';
}

bool is_valid_utf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 9 || i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; k++) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HEADER)
        return 0;
    uint8_t letters = data[0];
    int month = 1 + data[1] % 12;
    int day = 1 + data[2] % DAYS_IN_MONTH[month];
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
    uint8_t form = data[FORM_BYTE];
    if (form & FORM_JSON)
        arguments.push_back("--json");
    if (letters & 0x80)
        arguments.push_back("/");   /* a bad switch */
    arguments.push_back("ignored");

    put_log(log, logSize);
    capture_reset();
    capture_set_dates({{month, day}});
    capture_set_input(input);
    capture_set_environment({"PATH=/bin", "ZAVADUV=" + log_file().directory});
    if (form & (FORM_TERMINAL | FORM_NO_COLOR))
        capture_set_output_form(form & FORM_TERMINAL ? "UTF-8" : nullptr, (form & FORM_NO_COLOR) != 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    avoid_fast_loops((form & FORM_PLAIN_RULES) != 0);
    int status = zavcalc_main(static_cast<int>(arguments.size()), argv.data());
    const std::string& output = capture_output();
    bool failed = output.compare(0, 6, "error:") == 0;
    if (status != (failed ? 2 : 0))
        abort();   /* the log is always there: a run fails only at a switch */
    if (output.empty())
        abort();   /* every run writes something */
    if ((form & FORM_TERMINAL) && !is_valid_utf8(output))
        abort();
    if ((form & FORM_JSON) && !failed && !(is_one_json_object(output) && is_valid_utf8(output)))
        abort();
    return 0;
}
