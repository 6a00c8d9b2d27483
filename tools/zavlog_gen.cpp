/*
 * zavlog_gen: writes a sample ZAV access log.
 *
 * Each line holds the date at columns 0 to 7 (YY/MM/DD), the time the call
 * began, the connection time at columns 22 to 29 (HH:MM:SS), the fee in yen
 * right-aligned in columns 30 to 36, " yen " and the net's name from column
 * 42 on, followed by a space and a word about the session.  Lines come in
 * date order, spread over the chosen period; optional history lines of
 * months well before the period come first, as in a log kept for years.
 *
 * usage: zavlog_gen [--start MM/DD] [--end MM/DD] [--lines N] [--history N]
 *                   [--crlf] [--seed S] [--output FILE]
 *        zavlog_gen --help
 * The period defaults to the 1st of this month up to today.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const int DAYS_IN_MONTH[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const char* const NETS[] = {"SAKURA-NET", "KITANET", "MINATO-BBS", "AOBA", "HOSHI-NET",
                            "TSUKI-LINE", "KAWA-BBS", "NIJI"};
const char* const WORDS[] = {"mail", "chat", "download", "forum", "upload", "news"};
const int NET_COUNT = sizeof NETS / sizeof NETS[0];
const int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
const int SECONDS_PER_UNIT = 180;   /* 10 yen for every started three minutes */
const int YEN_PER_UNIT = 10;

struct Options {
    int startMonth, startDay, endMonth, endDay;
    uint64_t lines, history, seed;
    bool crlf;
    const char* output;
};

uint64_t next_random(uint64_t* state)
{
    *state ^= *state >> 12;
    *state ^= *state << 25;
    *state ^= *state >> 27;
    return *state * 2685821657736338717ull;
}

char* put_two(char* at, int value)
{
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
}

char* put_text(char* at, const char* text)
{
    size_t length = strlen(text);
    memcpy(at, text, length);
    return at + length;
}

/* One log line of the given date into at; gives the end. */
char* put_line(char* at, int year, int month, int day, uint64_t* random, bool crlf)
{
    int seconds = 60 + static_cast<int>(next_random(random) % 2940);
    int fee = (seconds + SECONDS_PER_UNIT - 1) / SECONDS_PER_UNIT * YEN_PER_UNIT;
    int begun = static_cast<int>(next_random(random) % 86400);
    at = put_two(at, year);
    *at++ = '/';
    at = put_two(at, month);
    *at++ = '/';
    at = put_two(at, day);
    *at++ = ' ';
    at = put_two(at, begun / 3600);
    *at++ = ':';
    at = put_two(at, begun / 60 % 60);
    *at++ = ':';
    at = put_two(at, begun % 60);
    at = put_text(at, "     ");
    at = put_two(at, seconds / 3600);
    *at++ = ':';
    at = put_two(at, seconds / 60 % 60);
    *at++ = ':';
    at = put_two(at, seconds % 60);
    char digits[8];
    snprintf(digits, sizeof digits, "%7d", fee);
    at = put_text(at, digits);
    at = put_text(at, " yen ");
    at = put_text(at, NETS[next_random(random) % NET_COUNT]);
    *at++ = ' ';
    at = put_text(at, WORDS[next_random(random) % WORD_COUNT]);
    if (crlf)
        *at++ = '\r';
    *at++ = '\n';
    return at;
}

const char USAGE[] =
    "usage: zavlog_gen [--start MM/DD] [--end MM/DD] [--lines N] [--history N]\n"
    "                  [--crlf] [--seed S] [--output FILE]\n";

const char HELP[] =
    "Writes a sample access log in the layout of the ZAV terminal program: one\n"
    "line an access, \"YY/MM/DD HH:MM:SS\", the connection time HH:MM:SS at\n"
    "columns 22 to 29, the fee in yen right-aligned in columns 30 to 36,\n"
    "\" yen \" and the net's name from column 42, then a word.  Lines come in\n"
    "date order, spread evenly over the period.\n"
    "\n"
    "  --start MM/DD   first day of the period (default: the 1st of this month)\n"
    "  --end MM/DD     last day of the period (default: today); the period may\n"
    "                  run across the end of a month or of the year\n"
    "  --lines N       lines dated in the period (default 40)\n"
    "  --history N     lines first, dated two to four months before the start\n"
    "                  and in the year before, as in a log kept for years; they\n"
    "                  never fall in the period (default 0)\n"
    "  --crlf          end lines with a carriage return and a line feed\n"
    "                  (default: a line feed alone)\n"
    "  --seed S        seed of the fees, times and names: the same seed and\n"
    "                  options give the same log (default 1)\n"
    "  --output FILE   write to FILE (default: standard output)\n"
    "  --help          this text\n"
    "\n"
    "MM/DD is a month of 1 to 12 and a day within it (February has 28 days).\n";

bool parse_day(const char* text, int* month, int* day)
{
    return sscanf(text, "%d/%d", month, day) == 2 && *month >= 1 && *month <= 12 && *day >= 1 &&
           *day <= DAYS_IN_MONTH[*month];
}

bool parse_options(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; i++) {
        const char* name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(name, "--crlf") == 0) {
            options->crlf = true;
            continue;
        }
        if (value == nullptr)
            return false;
        i++;
        if (strcmp(name, "--start") == 0) {
            if (!parse_day(value, &options->startMonth, &options->startDay))
                return false;
        } else if (strcmp(name, "--end") == 0) {
            if (!parse_day(value, &options->endMonth, &options->endDay))
                return false;
        } else if (strcmp(name, "--lines") == 0) {
            options->lines = strtoull(value, nullptr, 10);
        } else if (strcmp(name, "--history") == 0) {
            options->history = strtoull(value, nullptr, 10);
        } else if (strcmp(name, "--seed") == 0) {
            options->seed = strtoull(value, nullptr, 10);
        } else if (strcmp(name, "--output") == 0) {
            options->output = value;
        } else {
            return false;
        }
    }
    return true;
}

/* The period's days, first to last, as month and day pairs. */
int list_days(const Options* options, int* months, int* days)
{
    int count = 0;
    int month = options->startMonth, day = options->startDay;
    for (;;) {
        months[count] = month;
        days[count] = day;
        count++;
        if ((month == options->endMonth && day == options->endDay) || count == 366)
            return count;
        if (++day > DAYS_IN_MONTH[month]) {
            day = 1;
            month = month % 12 + 1;
        }
    }
}

int earlier_month(int month, int back)
{
    return (month - 1 - back + 48) % 12 + 1;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0) {
            fputs(USAGE, stdout);
            fputs(HELP, stdout);
            return fflush(stdout) == 0 ? 0 : 1;
        }
    }
    time_t now = time(nullptr);
    struct tm local;
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    Options options{local.tm_mon + 1, 1, local.tm_mon + 1, local.tm_mday, 40, 0, 1, false, nullptr};
    if (!parse_options(argc, argv, &options)) {
        fputs(USAGE, stderr);
        fputs("(zavlog_gen --help explains each option)\n", stderr);
        return 2;
    }
    FILE* out = options.output ? fopen(options.output, "wb") : stdout;
    if (out == nullptr) {
        perror(options.output);
        return 1;
    }
    static int months[366], days[366];
    int dayCount = list_days(&options, months, days);
    int year = local.tm_year % 100;
    uint64_t random = options.seed * 0x9E3779B97F4A7C15ull + 1;

    enum { CHUNK = 1 << 20, LONGEST_LINE = 96 };
    static char buffer[CHUNK + LONGEST_LINE];
    char* at = buffer;
    uint64_t total = options.history + options.lines;
    for (uint64_t i = 0; i < total; i++) {
        int month, day;
        if (i < options.history) {
            /* Two to four months before the period: never inside it. */
            uint64_t share = i * 3 / (options.history ? options.history : 1);
            month = earlier_month(options.startMonth, 4 - static_cast<int>(share));
            day = 1 + static_cast<int>(i * 28 * 3 / options.history % 28);
        } else {
            uint64_t k = (i - options.history) * static_cast<uint64_t>(dayCount) / options.lines;
            month = months[k];
            day = days[k];
        }
        at = put_line(at, i < options.history ? year - 1 + 100 : year, month, day, &random, options.crlf);
        if (at - buffer >= CHUNK) {
            fwrite(buffer, 1, static_cast<size_t>(at - buffer), out);
            at = buffer;
        }
    }
    fwrite(buffer, 1, static_cast<size_t>(at - buffer), out);
    if (fclose(out) != 0) {
        perror("zavlog_gen");
        return 1;
    }
    return 0;
}
