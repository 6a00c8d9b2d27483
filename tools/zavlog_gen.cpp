/*
 * zavlog_gen: writes a sample ZAV access log.
 *
 * Each line holds the date at columns 0 to 7 (YY/MM/DD), the time the call
 * began, the connection time at columns 22 to 29 (HH:MM:SS), the fee in yen
 * right-aligned in columns 30 to 36, " yen " and the net's name from column
 * 42 on, followed by a space and a word about the session.  Lines come in
 * date order, spread over the chosen period; optional history lines of
 * months well before the period come first, as in a log kept for years.
 * With --years the log covers whole years up to the end day instead, by
 * the real calendar: each line dated with its own year, in time order as
 * the terminal program writes them, with months without any line between.
 *
 * With --rotate N the log is cut into N rotated files, as a user's log
 * rotation leaves them: FILE the newest, FILE.1 before it, and so on, each
 * last written in that order; with --gzip, FILE.2 and older compressed.
 *
 * usage: zavlog_gen [--start MM/DD] [--end MM/DD] [--lines N] [--history N]
 *                   [--crlf] [--seed S] [--output FILE [--rotate N [--gzip]]]
 *        zavlog_gen --years N [--gaps K] [--end [YYYY/]MM/DD] [--lines N]
 *                   [--crlf] [--seed S] [--output FILE [--rotate N [--gzip]]]
 *        zavlog_gen --help
 * The period defaults to the 1st of this month up to today.
 */
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <zlib.h>

#include "accounting_period.h"   /* the month lengths the program itself knows */
#include "calendar_day.h"        /* and its leap years */

namespace {

const char* const NETS[] = {"SAKURA-NET", "KITANET", "MINATO-BBS", "AOBA", "HOSHI-NET",
                            "TSUKI-LINE", "KAWA-BBS", "NIJI"};
const char* const WORDS[] = {"mail", "chat", "download", "forum", "upload", "news"};
const int NET_COUNT = sizeof NETS / sizeof NETS[0];
/* How often each net is chosen in a log of years, so that the nets' fees
 * differ as a user's do: one favourite, a few regulars, rare visits. */
const unsigned NET_WEIGHTS[NET_COUNT] = {34, 21, 15, 11, 8, 6, 3, 2};
const unsigned NET_WEIGHT_TOTAL = 100;
const int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
const int SECONDS_PER_UNIT = 180;   /* 10 yen for every started three minutes */
const int YEN_PER_UNIT = 10;

const int SECONDS_PER_DAY = 86400;
const int LARGEST_ROTATION = 1000;
const int LONGEST_SPAN_YEARS = 400;   /* the calendar repeats after that anyway */
const int LONGEST_GAP_MONTHS = 8;
const int SHORTEST_GAP_MONTHS = 2;
const int DAYS_PER_GAP_MONTH = 30;
/* a day of a log of years gets 1 to this many shares of the lines, or none */
const unsigned LARGEST_DAY_WEIGHT = 4;

struct Options {
    int startMonth, startDay, endMonth, endDay;
    int endYear;   /* given with --end YYYY/MM/DD; else 0: this year */
    uint64_t lines, history, seed;
    bool crlf;
    const char* output;
    int years;     /* --years: a log of that many years; 0: a period's log */
    int gaps;      /* --gaps, with --years */
    bool startGiven;
    int rotate;    /* --rotate: files to cut the log into; 0: one file */
    bool gzip;     /* --gzip, with --rotate */
};

/* How a line's start time and net are drawn. */
struct LineDraw {
    int beginFrom;      /* seconds after midnight */
    int beginSpread;    /* the start lies in [beginFrom, beginFrom + beginSpread) */
    bool weightedNets;  /* nets by NET_WEIGHTS rather than all alike */
};

const LineDraw ANY_TIME_ANY_NET = {0, SECONDS_PER_DAY, false};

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

int weighted_net(uint64_t draw)
{
    unsigned share = static_cast<unsigned>(draw % NET_WEIGHT_TOTAL);
    int net = 0;
    while (share >= NET_WEIGHTS[net]) {
        share -= NET_WEIGHTS[net];
        net++;
    }
    return net;
}

/* One log line of the given date into at; gives the end.  The year is
 * written with its last two digits. */
char* put_line(char* at, int year, int month, int day, uint64_t* random, bool crlf, LineDraw draw)
{
    int seconds = 60 + static_cast<int>(next_random(random) % 2940);
    int fee = (seconds + SECONDS_PER_UNIT - 1) / SECONDS_PER_UNIT * YEN_PER_UNIT;
    int begun = draw.beginFrom + static_cast<int>(next_random(random) % static_cast<uint64_t>(draw.beginSpread));
    at = put_two(at, (year % 100 + 100) % 100);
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
    uint64_t netDraw = next_random(random);
    at = put_text(at, NETS[draw.weightedNets ? weighted_net(netDraw) : static_cast<int>(netDraw % NET_COUNT)]);
    *at++ = ' ';
    at = put_text(at, WORDS[next_random(random) % WORD_COUNT]);
    if (crlf)
        *at++ = '\r';
    *at++ = '\n';
    return at;
}

const char USAGE[] =
    "usage: zavlog_gen [--start MM/DD] [--end MM/DD] [--lines N] [--history N]\n"
    "                  [--crlf] [--seed S] [--output FILE [--rotate N [--gzip]]]\n"
    "       zavlog_gen --years N [--gaps K] [--end [YYYY/]MM/DD] [--lines N]\n"
    "                  [--crlf] [--seed S] [--output FILE [--rotate N [--gzip]]]\n";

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
    "MM/DD is a month of 1 to 12 and a day within it (February has 28 days).\n"
    "\n"
    "A log of years, as one kept for a long time:\n"
    "  --years N       the N years up to the end day (1 to 400), from the day\n"
    "                  after the same date N years before, by the real\n"
    "                  calendar (29 February in leap years); each line carries\n"
    "                  its own year, and the lines are in time order, start\n"
    "                  times too, as the terminal program writes them\n"
    "  --gaps K        K stretches of 2 to 8 months without any line, never in\n"
    "                  the first or the last month (default 1)\n"
    "  --end [YYYY/]MM/DD  the last day (default: today), with its year when\n"
    "                  given (default: this year)\n"
    "  --lines N       lines in all (default 40), spread over the days with\n"
    "                  1 to 4 shares each; about a day in three has none\n"
    "  --crlf, --seed S, --output FILE  as above\n"
    "The nets are chosen unevenly, SAKURA-NET most often and NIJI least.\n"
    "--start and --history are for a period's log only.\n"
    "\n"
    "Either log cut into rotated files, with --output FILE:\n"
    "  --rotate N      N files (1 to 1000) of about as many lines each: FILE the\n"
    "                  newest lines, FILE.1 the ones before, up to FILE.N-1 the\n"
    "                  oldest, last written an hour apart in that order\n"
    "  --gzip          FILE.2 and older compressed with gzip, named FILE.2.gz...\n";

int days_in_month(int year, int month)
{
    return month == 2 && is_leap_year(year) ? 29 : DAYS_IN_MONTH[month];
}

bool parse_day(const char* text, int* month, int* day)
{
    return sscanf(text, "%d/%d", month, day) == 2 && *month >= 1 && *month <= 12 && *day >= 1 &&
           *day <= DAYS_IN_MONTH[*month];
}

/* MM/DD, or YYYY/MM/DD with a year of 1 to 9999 (29 February only in a
 * leap year); year is left alone without one. */
bool parse_dated_day(const char* text, int* year, int* month, int* day)
{
    int y, m, d;
    char rest;
    if (sscanf(text, "%d/%d/%d%c", &y, &m, &d, &rest) == 3) {
        if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m))
            return false;
        *year = y;
        *month = m;
        *day = d;
        return true;
    }
    return parse_day(text, month, day);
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
        if (strcmp(name, "--gzip") == 0) {
            options->gzip = true;
            continue;
        }
        if (value == nullptr)
            return false;
        i++;
        if (strcmp(name, "--start") == 0) {
            if (!parse_day(value, &options->startMonth, &options->startDay))
                return false;
            options->startGiven = true;
        } else if (strcmp(name, "--end") == 0) {
            if (!parse_dated_day(value, &options->endYear, &options->endMonth, &options->endDay))
                return false;
        } else if (strcmp(name, "--years") == 0) {
            options->years = atoi(value);
            if (options->years < 1 || options->years > LONGEST_SPAN_YEARS)
                return false;
        } else if (strcmp(name, "--gaps") == 0) {
            options->gaps = atoi(value);
            if (options->gaps < 0)
                return false;
        } else if (strcmp(name, "--lines") == 0) {
            options->lines = strtoull(value, nullptr, 10);
        } else if (strcmp(name, "--history") == 0) {
            options->history = strtoull(value, nullptr, 10);
        } else if (strcmp(name, "--seed") == 0) {
            options->seed = strtoull(value, nullptr, 10);
        } else if (strcmp(name, "--rotate") == 0) {
            options->rotate = atoi(value);
            if (options->rotate < 1 || options->rotate > LARGEST_ROTATION)
                return false;
        } else if (strcmp(name, "--output") == 0) {
            options->output = value;
        } else {
            return false;
        }
    }
    /* a year in --end means a log of years; a period's log has none */
    bool years = options->years > 0;
    if (years && (options->startGiven || options->history > 0))
        return false;
    if (!years && options->endYear != 0)
        return false;
    if ((options->rotate > 0 && options->output == nullptr) || (options->gzip && options->rotate == 0))
        return false;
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

/* The lines go out through one large buffer. */
struct Output {
    FILE* file;
    char* at;
};

enum { CHUNK = 1 << 20, LONGEST_LINE = 96 };
char output_buffer[CHUNK + LONGEST_LINE];

void put_dated_line(Output* out, int year, int month, int day, uint64_t* random, bool crlf, LineDraw draw)
{
    out->at = put_line(out->at, year, month, day, random, crlf, draw);
    if (out->at - output_buffer >= CHUNK) {
        fwrite(output_buffer, 1, static_cast<size_t>(out->at - output_buffer), out->file);
        out->at = output_buffer;
    }
}

/* A period's log: history lines of earlier months first, then the period. */
void write_period_log(const Options* options, int year, uint64_t* random, Output* out)
{
    static int months[366], days[366];
    int dayCount = list_days(options, months, days);
    uint64_t total = options->history + options->lines;
    for (uint64_t i = 0; i < total; i++) {
        int month, day;
        if (i < options->history) {
            /* Two to four months before the period: never inside it. */
            uint64_t share = i * 3 / (options->history ? options->history : 1);
            month = earlier_month(options->startMonth, 4 - static_cast<int>(share));
            day = 1 + static_cast<int>(i * 28 * 3 / options->history % 28);
        } else {
            uint64_t k = (i - options->history) * static_cast<uint64_t>(dayCount) / options->lines;
            month = months[k];
            day = days[k];
        }
        put_dated_line(out, i < options->history ? year - 1 : year, month, day, random, options->crlf,
                       ANY_TIME_ANY_NET);
    }
}

struct Day {
    int year, month, day;
    unsigned weight;   /* shares of the lines */
};

void step_day(Day* d)
{
    if (++d->day > days_in_month(d->year, d->month)) {
        d->day = 1;
        if (++d->month > 12) {
            d->month = 1;
            d->year++;
        }
    }
}

/* The days from the day after the end day's date years before (1 March
 * for 29 February) up to the end day. */
size_t list_span(int endYear, int endMonth, int endDay, int years, Day* days)
{
    Day d{endYear - years, endMonth, endDay, 0};
    if (d.day > days_in_month(d.year, d.month))
        d.day = days_in_month(d.year, d.month);
    step_day(&d);
    size_t count = 0;
    for (;;) {
        days[count++] = d;
        if (d.year == endYear && d.month == endMonth && d.day == endDay)
            return count;
        step_day(&d);
    }
}

/* Each day's share of the lines; the gaps, the first and the last day set. */
void weigh_days(Day* days, size_t count, int gaps, uint64_t* random)
{
    for (size_t i = 0; i < count; i++)
        days[i].weight = next_random(random) % 3 == 0 ? 0 : 1 + static_cast<unsigned>(next_random(random) % LARGEST_DAY_WEIGHT);
    /* a gap lies after the first month and ends before the last one */
    const size_t edge = 31;
    for (int g = 0; g < gaps; g++) {
        int months = SHORTEST_GAP_MONTHS +
                     static_cast<int>(next_random(random) % (LONGEST_GAP_MONTHS - SHORTEST_GAP_MONTHS + 1));
        size_t length = static_cast<size_t>(months) * DAYS_PER_GAP_MONTH;
        if (count <= 2 * edge + length)
            continue;   /* a span too short for it */
        size_t from = edge + next_random(random) % (count - 2 * edge - length);
        for (size_t i = from; i < from + length; i++)
            days[i].weight = 0;
    }
    days[0].weight = days[0].weight ? days[0].weight : 1;
    days[count - 1].weight = days[count - 1].weight ? days[count - 1].weight : 1;
}

/* floor(part * lines / whole), without a product that could wrap. */
uint64_t share_of(uint64_t lines, uint64_t part, uint64_t whole)
{
    return lines / whole * part + lines % whole * part / whole;
}

/* A log of years: the lines spread over the days by their shares, each
 * day's in time order. */
bool write_years_log(const Options* options, int endYear, uint64_t* random, Output* out)
{
    size_t capacity = static_cast<size_t>(options->years) * 366 + 1;
    Day* days = static_cast<Day*>(malloc(capacity * sizeof(Day)));
    if (days == nullptr)
        return false;
    size_t count = list_span(endYear, options->endMonth, options->endDay, options->years, days);
    weigh_days(days, count, options->gaps, random);
    uint64_t whole = 0;
    for (size_t i = 0; i < count; i++)
        whole += days[i].weight;
    uint64_t before = 0;
    for (size_t i = 0; i < count; i++) {
        uint64_t first = share_of(options->lines, before, whole);
        before += days[i].weight;
        uint64_t lines = share_of(options->lines, before, whole) - first;
        /* the day's lines start one after the other, each in its own part of the day */
        for (uint64_t j = 0; j < lines; j++) {
            int spread = lines >= SECONDS_PER_DAY ? 1 : static_cast<int>(SECONDS_PER_DAY / lines);
            int from = static_cast<int>(j * static_cast<uint64_t>(SECONDS_PER_DAY) / lines);
            put_dated_line(out, days[i].year, days[i].month, days[i].day, random, options->crlf,
                           LineDraw{from, spread, true});
        }
    }
    free(days);
    return true;
}

/* ---- rotation ---- */

/* One rotated file being written, plain or gzip. */
struct RotatedFile {
    FILE* plain;
    gzFile compressed;
};

std::string rotated_name(const char* output, int number, bool gzip)
{
    std::string name = output;
    if (number > 0)
        name += "." + std::to_string(number) + (gzip ? ".gz" : "");
    return name;
}

bool open_rotated(RotatedFile* file, const std::string& name, bool gzip)
{
    *file = RotatedFile{nullptr, nullptr};
    /* Written in large pieces, as the one log is: a file written in small
     * ones is kept in smaller pieces in the page cache, slower to read. */
    static char buffer[CHUNK];
    if (gzip) {
        file->compressed = gzopen(name.c_str(), "wb");
        if (file->compressed != nullptr)
            gzbuffer(file->compressed, CHUNK);
    } else {
        file->plain = fopen(name.c_str(), "wb");
        if (file->plain != nullptr)
            setvbuf(file->plain, buffer, _IOFBF, sizeof buffer);
    }
    return file->plain != nullptr || file->compressed != nullptr;
}

bool write_rotated(RotatedFile* file, const char* bytes, size_t count)
{
    if (file->compressed != nullptr)
        return gzwrite(file->compressed, bytes, static_cast<unsigned>(count)) == static_cast<int>(count);
    return fwrite(bytes, 1, count, file->plain) == count;
}

bool close_rotated(RotatedFile* file)
{
    if (file->compressed != nullptr)
        return gzclose(file->compressed) == Z_OK;
    return fclose(file->plain) == 0;
}

uint64_t count_lines(FILE* file)
{
    uint64_t lines = 0;
    static char block[CHUNK];
    size_t got;
    while ((got = fread(block, 1, sizeof block, file)) > 0) {
        for (size_t i = 0; i < got; i++)
            lines += block[i] == '\n';
    }
    return lines;
}

/* Cuts the log written to output into the rotated files: the oldest lines
 * into the highest number, the newest into output itself, each file last
 * written an hour after the one before. */
bool rotate_log(const Options* options)
{
    std::string whole = std::string(options->output) + ".whole";
    if (rename(options->output, whole.c_str()) != 0)
        return false;
    FILE* in = fopen(whole.c_str(), "rb");
    if (in == nullptr)
        return false;
    uint64_t lines = count_lines(in);
    rewind(in);
    bool ok = true;
    char line[LONGEST_LINE + 2];
    const auto now = std::filesystem::file_time_type::clock::now();
    for (int part = 0; part < options->rotate && ok; part++) {
        int number = options->rotate - 1 - part;
        bool gzip = options->gzip && number >= 2;
        std::string name = rotated_name(options->output, number, gzip);
        RotatedFile file;
        if (!open_rotated(&file, name, gzip))
            return false;
        uint64_t lineCount = share_of(lines, static_cast<uint64_t>(part) + 1, static_cast<uint64_t>(options->rotate)) -
                             share_of(lines, static_cast<uint64_t>(part), static_cast<uint64_t>(options->rotate));
        for (uint64_t i = 0; i < lineCount && ok && fgets(line, sizeof line, in) != nullptr; i++)
            ok = write_rotated(&file, line, strlen(line));
        ok = close_rotated(&file) && ok;
        std::error_code ignored;
        std::filesystem::last_write_time(name, now - std::chrono::hours(number), ignored);
    }
    fclose(in);
    return remove(whole.c_str()) == 0 && ok;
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
    Options options{local.tm_mon + 1, 1, local.tm_mon + 1, local.tm_mday, 0, 40, 0, 1, false, nullptr, 0, 1, false,
                    0, false};
    if (!parse_options(argc, argv, &options)) {
        fputs(USAGE, stderr);
        fputs("(zavlog_gen --help explains each option)\n", stderr);
        return 2;
    }
    int year = options.endYear != 0 ? options.endYear : 1900 + local.tm_year;
    if (options.years > 0 && year - options.years < 1) {
        fputs("zavlog_gen: the log would begin before the year 1\n", stderr);
        return 2;
    }
    FILE* file = options.output ? fopen(options.output, "wb") : stdout;
    if (file == nullptr) {
        perror(options.output);
        return 1;
    }
    uint64_t random = options.seed * 0x9E3779B97F4A7C15ull + 1;
    Output out{file, output_buffer};
    bool written = true;
    if (options.years > 0)
        written = write_years_log(&options, year, &random, &out);
    else
        write_period_log(&options, year, &random, &out);
    fwrite(output_buffer, 1, static_cast<size_t>(out.at - output_buffer), file);
    if (!written) {
        fputs("zavlog_gen: out of memory\n", stderr);
        fclose(file);
        return 1;
    }
    if (fclose(file) != 0) {
        perror("zavlog_gen");
        return 1;
    }
    if (options.rotate > 0 && !rotate_log(&options)) {
        perror("zavlog_gen: rotating the log");
        return 1;
    }
    return 0;
}
