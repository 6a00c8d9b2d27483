/*
 * Switches: "/" or "-", one lower-case letter, and a value written straight
 * after the letter.  A switch given again replaces what the earlier one set;
 * a flag, once set, stays set.  Help is asked for with "?" or "h" as the
 * letter, the form of the DOS prompt and of Unix alike, or with --help; the
 * other long switches are --version and --json, each written out whole.
 */
#include "run/switches.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "char_classes.h"
#include "cp932.h"
#include "period_log/period.h"
#include "output.h"
#include "platform.h"
#include "usage_texts.h"

namespace {

const char HELP_SWITCH[] = "--help";
const char VERSION_SWITCH[] = "--version";
const char JSON_SWITCH[] = "--json";   /* the figures for scripts instead of the report */
/* The looking-back views, each instead of the report. */
const char HISTORY_SWITCH[] = "--history";
const char DAYS_SWITCH[] = "--days";
const char NETS_SWITCH[] = "--nets";
const char VERSION_LINE[] = "zavcalc " ZAVCALC_VERSION "\n";

SwitchOutcome reject(const char* message)
{
    write_text(message);
    return SWITCH_REJECTED;
}

/* /d: the digits from the start of value in unsigned 16-bit arithmetic. */
SwitchOutcome set_start_day(const char* value, AccountingPeriod* period)
{
    uint16_t day = 0;
    for (const char* p = value; is_digit(static_cast<unsigned char>(*p)); p++)
        day = static_cast<uint16_t>(day * 10u + static_cast<unsigned>(*p - '0'));   /* wraps mod 65536 */
    if (!start_day_allowed(period, day))
        return reject(TEXT_BAD_START_DAY);
    period->startDay = day;
    return SWITCH_APPLIED;
}

/* A name longer than the field is cut at a character boundary, walking
 * from its start, so that it never ends on half a double-byte character. */
void keep_net_name(const char* name, size_t length, char* field)
{
    if (length > NET_NAME_MAX) {
        size_t cut = 0;
        while (cut < length) {
            size_t width = is_cp932_lead_byte(static_cast<unsigned char>(name[cut])) ? 2 : 1;
            if (cut + width > NET_NAME_MAX)
                break;
            cut += width;
        }
        length = cut;
    }
    memcpy(field, name, length);
    field[length] = '\0';
}

bool is_ascii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

/* /n: the name typed in the locale's character set, turned into code page
 * 932 to match the log's names; as typed when it cannot be (ASCII is the
 * same in both).  A name whose bytes as typed are code page 932 text of
 * their own, other than the converted ones (copied out of the log by a
 * script, say), matches as typed too; the report shows the converted one. */
void set_net_name(const char* value, RunOptions* options)
{
    size_t length = strlen(value);
    options->showNet = 1;
    options->netNameAsTyped[0] = '\0';
    /* No character grows to more than two bytes in code page 932. */
    size_t room = 2 * length;
    char* converted = is_ascii(value, length) ? nullptr : static_cast<char*>(malloc(room));
    size_t convertedLength = 0;
    if (converted == nullptr || !platform_locale_text_to_cp932(value, length, converted, room, &convertedLength)) {
        keep_net_name(value, length, options->netName);
        free(converted);
        return;
    }
    keep_net_name(converted, convertedLength, options->netName);
    free(converted);
    if (is_cp932_text(value, length)) {
        keep_net_name(value, length, options->netNameAsTyped);
        if (strcmp(options->netNameAsTyped, options->netName) == 0)
            options->netNameAsTyped[0] = '\0';
    }
}

/* /y: white space, one sign, digits up to the first non-digit, held at the
 * ends of the 64-bit range rather than wrapped. */
int64_t read_limit(const char* value)
{
    const char* p = value;
    while (is_white_space(static_cast<unsigned char>(*p)))
        p++;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    /* The magnitude stops at the largest one its sign allows. */
    const uint64_t cap = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (; is_digit(static_cast<unsigned char>(*p)); p++) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        magnitude = magnitude > (cap - digit) / 10 ? cap : magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<int64_t>(magnitude);
    return magnitude == cap ? INT64_MIN : -static_cast<int64_t>(magnitude);
}

/* A switch that begins with "--": only the whole names count. */
SwitchOutcome parse_long_switch(const char* argument, RunOptions* options)
{
    struct ViewSwitch {
        const char* name;
        int16_t* flag;
    };
    const ViewSwitch views[] = {
        {HISTORY_SWITCH, &options->showHistory},
        {DAYS_SWITCH, &options->showDays},
        {NETS_SWITCH, &options->showNets},
    };
    for (const ViewSwitch& view : views) {
        if (strcmp(argument, view.name) == 0) {
            *view.flag = 1;
            return SWITCH_APPLIED;
        }
    }
    if (strcmp(argument, HELP_SWITCH) == 0)
        return SWITCH_HELP;
    if (strcmp(argument, VERSION_SWITCH) == 0)
        return SWITCH_VERSION;
    if (strcmp(argument, JSON_SWITCH) == 0)
        return SWITCH_APPLIED;
    return reject(TEXT_BAD_SWITCH);
}

}  // namespace

bool is_end_of_switches(const char* argument)
{
    return strcmp(argument, END_OF_SWITCHES) == 0;
}

bool asks_for_json(int argc, char* const* argv)
{
    for (int i = 1; i < argc && !is_end_of_switches(argv[i]); i++) {
        if (strcmp(argv[i], JSON_SWITCH) == 0)
            return true;
    }
    return false;
}

SwitchOutcome parse_switch(const char* argument, RunOptions* options, AccountingPeriod* period)
{
    char letter = argument[1];
    const char* value = letter != '\0' ? argument + 2 : argument + 1;
    switch (letter) {
    case 'a':
        options->showDailyAverage = 1;
        return SWITCH_APPLIED;
    case 'l':
        options->showLastTen = 1;
        return SWITCH_APPLIED;
    case 'o':
        options->netOnly = 1;
        return SWITCH_APPLIED;
    case 'w':
        options->waitAtEnd = 1;
        return SWITCH_APPLIED;
    case 'd':
        return set_start_day(value, period);
    case 'n':
        set_net_name(value, options);
        return SWITCH_APPLIED;
    case 'y':
        options->useLimit = 1;
        options->limitYen = read_limit(value);
        return SWITCH_APPLIED;
    case '?':
    case 'h':
        return SWITCH_HELP;
    case '-':
        return parse_long_switch(argument, options);
    default:
        return reject(TEXT_BAD_SWITCH);
    }
}

void print_usage()
{
    write_text(TEXT_USAGE);
}

void print_help()
{
    write_text(TEXT_USAGE);
    write_text(TEXT_LONG_SWITCHES);
}

void print_version()
{
    write_text(VERSION_LINE);
}
