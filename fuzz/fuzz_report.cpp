/*
 * libFuzzer target: one whole run of the program per input.
 *
 * The first bytes choose the run: byte 0 the switch letters (one bit each),
 * bytes 1 and 2 today's month and day, byte 3 a /d value, bytes 4 to 7 a
 * /y value, byte 8 the length of a /n value that follows, then two bytes of
 * standard input, then byte 11: whether the output is a UTF-8 terminal,
 * whether NO_COLOR is set, whether --json is given, whether the plain
 * rules load and sum instead of the fast loops, and which of the views
 * (--history, --days, --nets) are asked for.  Today's year comes from the
 * high bits of byte 2, leap years among them.  Everything after is the
 * log, which the program reads through ZAVADUV from an in-memory file.
 *
 * Every JSON object made is checked to parse, and the views' figures to
 * agree with the report's: history's current period and the report's lines
 * that it puts elsewhere, the day rows and the other dates, and the net
 * rows each add up to the report's accesses, fee and seconds; the nets'
 * shares, where they are given, to exactly 100.0.
 */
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
#include "json_reader.h"
#include "run/driver.h"

namespace {

const char LETTERS[] = "alwonyd";
const size_t HEADER = 12;
const size_t FORM_BYTE = 11;
enum {
    FORM_TERMINAL = 1,
    FORM_NO_COLOR = 2,
    FORM_JSON = 4,
    FORM_PLAIN_RULES = 8,
    FORM_HISTORY = 16,
    FORM_DAYS = 32,
    FORM_NETS = 64,
};
const int FIRST_YEAR = 2020;   /* today's year: this and the seven after */
const int YEAR_SHIFT = 5;      /* byte 2's bits from here choose it */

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

/* One object, then a line feed, and nothing else; its values in *root. */
bool is_one_json_object(const std::string& text, JsonValue* root)
{
    const char* at = text.data();
    const char* end = at + text.size();
    if (text.empty() || text[0] != '{' || !read_json_value(at, end, 0, root))
        return false;
    return end - at == 1 && *at == '\n';
}

/* Accesses, fee and seconds, summed as the program sums them: the fees are
 * never negative, so their saturating sum is the same in any order. */
struct Figures {
    int64_t accesses = 0, fee = 0, seconds = 0;
};

int64_t saturating_add(int64_t a, int64_t b)
{
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

/* The figures of an object that has them; aborts when one is missing. */
Figures figures_of(const JsonValue* object)
{
    Figures f;
    if (object == nullptr || !json_integer(json_member(*object, "accesses"), &f.accesses) ||
        !json_integer(json_member(*object, "fee"), &f.fee) || !json_integer(json_member(*object, "seconds"), &f.seconds))
        abort();
    return f;
}

void add_figures(Figures* to, const Figures& from)
{
    to->accesses = saturating_add(to->accesses, from.accesses);
    to->fee = saturating_add(to->fee, from.fee);
    to->seconds = saturating_add(to->seconds, from.seconds);
}

void expect_same(const Figures& a, const Figures& b)
{
    if (a.accesses != b.accesses || a.fee != b.fee || a.seconds != b.seconds)
        abort();
}

const std::vector<JsonValue>& array_of(const JsonValue* value)
{
    if (value == nullptr || value->kind != JsonKind::Array)
        abort();
    return value->items;
}

/* History's current period and the report's lines that it puts elsewhere. */
void check_history(const JsonValue& history, const Figures& report)
{
    Figures sum = figures_of(json_member(history, "reportAlsoCounts"));
    int currents = 0;
    for (const JsonValue& period : array_of(json_member(history, "periods"))) {
        const JsonValue* current = json_member(period, "current");
        if (current == nullptr || (current->kind != JsonKind::True && current->kind != JsonKind::False))
            abort();
        Figures figures = figures_of(&period);
        if (current->kind == JsonKind::True) {
            currents++;
            add_figures(&sum, figures);
        }
    }
    if (currents != 1)
        abort();   /* the current period is always there, once */
    expect_same(sum, report);
}

void check_days(const JsonValue& days, const Figures& report)
{
    Figures sum = figures_of(json_member(days, "otherDates"));
    for (const JsonValue& day : array_of(json_member(days, "dates")))
        add_figures(&sum, figures_of(&day));
    expect_same(sum, report);
}

/* A share as tenths of a percent: digits, a point and one digit. */
int64_t share_tenths(const JsonValue& share)
{
    const std::string& t = share.text;
    size_t point = t.find('.');
    if (share.kind != JsonKind::Number || point == std::string::npos || point == 0 || point + 2 != t.size() ||
        t.find_first_not_of("0123456789.") != std::string::npos)
        abort();
    return strtoll(t.substr(0, point).c_str(), nullptr, 10) * 10 + (t[point + 1] - '0');
}

void check_nets(const JsonValue& nets, const Figures& report)
{
    Figures sum;
    int64_t tenths = 0;
    size_t shown = 0;
    const std::vector<JsonValue>& rows = array_of(&nets);
    for (const JsonValue& row : rows) {
        add_figures(&sum, figures_of(&row));
        const JsonValue* share = json_member(row, "share");
        if (share == nullptr)
            abort();
        if (share->kind != JsonKind::Null) {
            tenths += share_tenths(*share);
            shown++;
        }
    }
    expect_same(sum, report);
    bool shares = report.fee > 0 && report.fee != INT64_MAX && !rows.empty();
    if (shown != (shares ? rows.size() : 0))
        abort();   /* every row has its share, or none has */
    if (shares && tenths != 1000)
        abort();
}

/* The views asked for are in the object, each agreeing with the report. */
void check_views(const JsonValue& root, uint8_t form)
{
    Figures report = figures_of(&root);
    const JsonValue* history = json_member(root, "history");
    const JsonValue* days = json_member(root, "days");
    const JsonValue* nets = json_member(root, "nets");
    if ((history != nullptr) != ((form & FORM_HISTORY) != 0) || (days != nullptr) != ((form & FORM_DAYS) != 0) ||
        (nets != nullptr) != ((form & FORM_NETS) != 0))
        abort();
    if (history != nullptr)
        check_history(*history, report);
    if (days != nullptr)
        check_days(*days, report);
    if (nets != nullptr)
        check_nets(*nets, report);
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

/* Whether the log begins as a compressed file does: gzip's magic, or one of
 * the forms that are named and not read.  Such a log may end the run with
 * its error line and status 1 (damaged, cut short, or not read at all). */
bool begins_compressed(const uint8_t* log, size_t size)
{
    static const std::string MAGICS[] = {"\x1f\x8b", "BZh", std::string("\xfd" "7zXZ\0", 6), "\x28\xb5\x2f\xfd"};
    for (const std::string& magic : MAGICS) {
        if (size >= magic.size() && memcmp(log, magic.data(), magic.size()) == 0)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HEADER)
        return 0;
    uint8_t letters = data[0];
    int month = 1 + data[1] % 12;
    int day = 1 + data[2] % DAYS_IN_MONTH[month];
    int64_t year = FIRST_YEAR + (data[2] >> YEAR_SHIFT);
    if (month == 2 && day == 28 && year % 4 == 0 && data[2] % 2 == 1)
        day = 29;   /* a leap day now and then */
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
    if (form & FORM_HISTORY)
        arguments.push_back("--history");
    if (form & FORM_DAYS)
        arguments.push_back("--days");
    if (form & FORM_NETS)
        arguments.push_back("--nets");
    if (letters & 0x80)
        arguments.push_back("/");   /* a bad switch */
    arguments.push_back("ignored");

    put_log(log, logSize);
    capture_reset();
    capture_set_dates({{month, day, year}});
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
    bool logRefused = failed && status == 1 && begins_compressed(log, logSize);
    if (status != (failed ? 2 : 0) && !logRefused)
        abort();   /* the log is always there: a run fails only at a switch or a compressed log */
    if (output.empty())
        abort();   /* every run writes something */
    if ((form & FORM_TERMINAL) && !is_valid_utf8(output))
        abort();
    if ((form & FORM_JSON) && !failed) {
        JsonValue root;
        if (!(is_one_json_object(output, &root) && is_valid_utf8(output)))
            abort();
        check_views(root, form);
    }
    return 0;
}
