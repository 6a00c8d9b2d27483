/*
 * The command line: which arguments are switches and which name the logs,
 * each switch applied in order, and the run's end when a switch asks for
 * help or the version or is not understood.  A switch given again replaces
 * what the earlier one set; a flag, once set, stays set.  Help is asked for
 * with "?" or "h" as the letter, the form of the DOS prompt and of Unix
 * alike, or with --help.
 */
#include "run/switches.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "char_classes.h"
#include "cp932.h"
#include "period_log/read/log_load.h"
#include "period_log/calendar/period.h"
#include "period_log/several/rotated_names.h"
#include "output.h"
#include "platform.h"
#include "usage_texts.h"
#include "period_log/calendar/chosen_period.h"

namespace {

const char LOG_DIRECTORY_VARIABLE[] = "ZAVADUV";
const char LOG_FILE_NAME[] = "ZAV.LOG";
const char PROGRAM_NAME[] = "zavcalc";   /* as a shown command begins */
const char VERSION_LINE[] = "zavcalc " ZAVCALC_VERSION "\n";

/* /d: the digits from the start of value in unsigned 16-bit arithmetic. */
CommandLineOutcome set_start_day(const char* value, AccountingPeriod* period)
{
    uint16_t day = 0;
    for (const char* p = value; is_digit(static_cast<unsigned char>(*p)); p++)
        day = static_cast<uint16_t>(day * 10u + static_cast<unsigned>(*p - '0'));   /* wraps mod 65536 */
    if (!start_day_allowed(period, day))
        return COMMAND_LINE_BAD_START_DAY;
    period->startDay = day;
    return COMMAND_LINE_RUN;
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
 * script, say), matches as typed too; the report shows the converted one.
 * Without memory for the conversion the run ends. */
CommandLineOutcome set_net_name(const char* value, RunOptions* options)
{
    size_t length = strlen(value);
    options->showNet = 1;
    options->netNameAsTyped[0] = '\0';
    if (is_ascii(value, length)) {
        keep_net_name(value, length, options->netName);
        return COMMAND_LINE_RUN;
    }
    /* No character grows to more than two bytes in code page 932. */
    size_t room = 2 * length;
    char* converted = static_cast<char*>(platform_allocate(room));
    if (converted == nullptr)
        return COMMAND_LINE_NO_MEMORY;
    size_t convertedLength = 0;
    if (!platform_locale_text_to_cp932(value, length, converted, room, &convertedLength)) {
        keep_net_name(value, length, options->netName);
        platform_free(converted);
        return COMMAND_LINE_RUN;
    }
    keep_net_name(converted, convertedLength, options->netName);
    platform_free(converted);
    if (is_cp932_text(value, length)) {
        keep_net_name(value, length, options->netNameAsTyped);
        if (strcmp(options->netNameAsTyped, options->netName) == 0)
            options->netNameAsTyped[0] = '\0';
    }
    return COMMAND_LINE_RUN;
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

/* A /y value as the user most likely meant it: digits and nothing else.
 * Any other is still read by the rule above, but said how. */
bool limit_in_digits(const char* value)
{
    if (*value == '\0')
        return false;
    for (const char* p = value; *p != '\0'; p++) {
        if (!is_digit(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

/* A long switch's value: false when it is none that the switch takes, and
 * the run then ends with an error that names the value and the switch. */
typedef bool (*TakeValue)(const char* value, RunOptions* options, AccountingPeriod* period);

/* --period: whether it names a period at all is decided here; whether
 * that one lies after the current period, once the start day is known. */
bool take_period(const char* value, RunOptions* options, AccountingPeriod*)
{
    options->periodTyped = value;
    return read_period_value(value, &options->periodChoice);
}

/* One long switch: what it does is a flag of RunOptions set to 1, a value
 * taken, the end of the run it asks for, or a flag and a value together. */
struct LongSwitch {
    const char* name;             /* whole, with its "--" */
    int16_t RunOptions::*flag;    /* set to 1; null: none */
    TakeValue takeValue;          /* null: the switch takes no value */
    CommandLineOutcome outcome;   /* COMMAND_LINE_RUN, or the end it asks for */
    const char* helpLine;         /* its line of --help, from usage_texts.h.in */
};

/* Named where a bad value is explained as well. */
const char PERIOD_SWITCH[] = "--period";

/* Every long switch, in the order --help lists them.  A new switch is a
 * new row (and its help line in usage_texts.h.in); nothing else reads the
 * names. */
const LongSwitch LONG_SWITCHES[] = {
    {"--json", &RunOptions::jsonOutput, nullptr, COMMAND_LINE_RUN, TEXT_HELP_JSON},
    {"--csv", &RunOptions::csvOutput, nullptr, COMMAND_LINE_RUN, TEXT_HELP_CSV},
    {"--utf8", &RunOptions::utf8Output, nullptr, COMMAND_LINE_RUN, TEXT_HELP_UTF8},
    {"--history", &RunOptions::showHistory, nullptr, COMMAND_LINE_RUN, TEXT_HELP_HISTORY},
    {"--days", &RunOptions::showDays, nullptr, COMMAND_LINE_RUN, TEXT_HELP_DAYS},
    {"--nets", &RunOptions::showNets, nullptr, COMMAND_LINE_RUN, TEXT_HELP_NETS},
    {"--nets-by-period", &RunOptions::showNetsByPeriod, nullptr, COMMAND_LINE_RUN, TEXT_HELP_NETS_BY_PERIOD},
    {PERIOD_SWITCH, &RunOptions::choosePeriod, take_period, COMMAND_LINE_RUN, TEXT_HELP_PERIOD},
    {"--alert", &RunOptions::alertOnLimit, nullptr, COMMAND_LINE_RUN, TEXT_HELP_ALERT},
    {"--every-year", &RunOptions::everyYear, nullptr, COMMAND_LINE_RUN, TEXT_HELP_EVERY_YEAR},
    {"--check", &RunOptions::checkLog, nullptr, COMMAND_LINE_RUN, TEXT_HELP_CHECK},
    {"--as-given", &RunOptions::readAsGiven, nullptr, COMMAND_LINE_RUN, TEXT_HELP_AS_GIVEN},
    {"--oneline", &RunOptions::onelineOutput, nullptr, COMMAND_LINE_RUN, TEXT_HELP_ONELINE},
    {"--watch", &RunOptions::watchLog, nullptr, COMMAND_LINE_RUN, TEXT_HELP_WATCH},
    {"--version", nullptr, nullptr, COMMAND_LINE_VERSION, TEXT_HELP_VERSION},
    {"--help", nullptr, nullptr, COMMAND_LINE_HELP, TEXT_HELP_HELP},
};

/* The row whose whole name the argument is, or, for a switch that takes a
 * value, whose name and "=" begin it (*value is then what follows); null
 * when there is none. */
const LongSwitch* find_long_switch(const char* argument, const char** value)
{
    *value = nullptr;
    for (const LongSwitch& row : LONG_SWITCHES) {
        size_t length = strlen(row.name);
        if (strncmp(argument, row.name, length) != 0)
            continue;
        if (argument[length] == '\0')
            return &row;
        if (argument[length] == '=' && row.takeValue != nullptr) {
            *value = argument + length + 1;
            return &row;
        }
    }
    return nullptr;
}

/* Two switches that do not go together, where the third flag, when
 * named, is set as well; the words that say why close the explanation.
 * --check writes its list as it reads the log: no JSON object can be
 * begun before the log is known to be readable, and no view or chosen
 * period goes with it, as it checks the whole log.  --every-year is the
 * report's old rule for its current period, and a chosen period is
 * counted by the year rule alone.  --csv writes one table a run: the
 * report's row or one view's rows, never the JSON object or --check's
 * list; a view added later is a row for each view it may not go with.
 * The one line of --oneline is the report's alone: no object, table or
 * view goes with it.  --watch draws the report or a view again and again
 * for a reader's eyes or a status bar: an object or a table for scripts
 * is written once, and --check's list is of the log as it stands. */
struct SwitchesApart {
    int16_t RunOptions::*first;
    int16_t RunOptions::*second;
    int16_t RunOptions::*onlyWith;   /* null: always */
    const char* why;
};

const SwitchesApart SWITCHES_APART[] = {
    {&RunOptions::csvOutput, &RunOptions::jsonOutput, nullptr, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::csvOutput, &RunOptions::checkLog, nullptr, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::showHistory, &RunOptions::showDays, &RunOptions::csvOutput, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::showHistory, &RunOptions::showNets, &RunOptions::csvOutput, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::showDays, &RunOptions::showNets, &RunOptions::csvOutput, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::showHistory, &RunOptions::showNetsByPeriod, &RunOptions::csvOutput, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::showDays, &RunOptions::showNetsByPeriod, &RunOptions::csvOutput, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::showNets, &RunOptions::showNetsByPeriod, &RunOptions::csvOutput, TEXT_EXPLAIN_ONE_TABLE},
    {&RunOptions::checkLog, &RunOptions::jsonOutput, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::checkLog, &RunOptions::showHistory, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::checkLog, &RunOptions::showDays, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::checkLog, &RunOptions::showNets, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::checkLog, &RunOptions::showNetsByPeriod, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::checkLog, &RunOptions::choosePeriod, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::everyYear, &RunOptions::choosePeriod, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::onelineOutput, &RunOptions::jsonOutput, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::onelineOutput, &RunOptions::csvOutput, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::onelineOutput, &RunOptions::showHistory, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::onelineOutput, &RunOptions::showDays, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::onelineOutput, &RunOptions::showNets, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::onelineOutput, &RunOptions::showNetsByPeriod, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::onelineOutput, &RunOptions::checkLog, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::watchLog, &RunOptions::checkLog, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::watchLog, &RunOptions::jsonOutput, nullptr, TEXT_EXPLAIN_APART_AFTER},
    {&RunOptions::watchLog, &RunOptions::csvOutput, nullptr, TEXT_EXPLAIN_APART_AFTER},
};

/* The whole name of the long switch that sets flag. */
const char* switch_name(int16_t RunOptions::*flag)
{
    for (const LongSwitch& row : LONG_SWITCHES) {
        if (row.flag == flag)
            return row.name;
    }
    return "";   /* cannot happen: every flag of the pairs is a row's */
}

/* The first pair that the switches given both set: the run ends naming it. */
void keep_switches_apart(CommandLine* line)
{
    for (const SwitchesApart& pair : SWITCHES_APART) {
        bool onlyWith = pair.onlyWith == nullptr || line->options.*pair.onlyWith;
        if (line->options.*pair.first && line->options.*pair.second && onlyWith) {
            line->outcome = COMMAND_LINE_SWITCHES_APART;
            line->rejected = switch_name(pair.first);
            line->rejectedWith = switch_name(pair.second);
            line->apartBecause = pair.why;
            return;
        }
    }
}

/* A switch where an argument stands: for a long one its row and value,
 * and how many arguments it takes, 2 where its value is the next one. */
struct SwitchArgument {
    const char* argument;
    const LongSwitch* row;   /* null: a short switch, or a long one not known */
    const char* value;       /* a long switch's value; null when none is given */
    int span;
};

bool is_switch(const char* argument)
{
    return argument[0] == '-' || argument[0] == '/';
}

bool is_long_switch(const char* argument)
{
    return argument[1] == '-';
}

bool is_end_of_switches(const char* argument)
{
    return strcmp(argument, END_OF_SWITCHES) == 0;
}

/* Argument i, which is a switch; end is where the switches' arguments end. */
SwitchArgument switch_argument(char* const* argv, int i, int end)
{
    SwitchArgument taken{argv[i], nullptr, nullptr, 1};
    if (!is_long_switch(taken.argument))
        return taken;
    taken.row = find_long_switch(taken.argument, &taken.value);
    if (taken.row != nullptr && taken.row->takeValue != nullptr && taken.value == nullptr && i + 1 < end) {
        taken.value = argv[i + 1];
        taken.span = 2;
    }
    return taken;
}

CommandLineOutcome apply_long_switch(const SwitchArgument* taken, RunOptions* options, AccountingPeriod* period)
{
    const LongSwitch* row = taken->row;
    if (row == nullptr)
        return COMMAND_LINE_BAD_SWITCH;
    if (row->takeValue != nullptr &&
        (taken->value == nullptr || !row->takeValue(taken->value, options, period)))
        return COMMAND_LINE_BAD_VALUE;
    if (row->flag != nullptr)
        options->*row->flag = 1;
    return row->outcome;
}

/* A short switch: its letter, and its value written straight after it. */
CommandLineOutcome apply_short_switch(const char* argument, RunOptions* options, AccountingPeriod* period)
{
    char letter = argument[1];
    const char* value = letter != '\0' ? argument + 2 : argument + 1;
    switch (letter) {
    case 'a':
        options->showDailyAverage = 1;
        return COMMAND_LINE_RUN;
    case 'l':
        options->showLastTen = 1;
        return COMMAND_LINE_RUN;
    case 'o':
        options->netOnly = 1;
        return COMMAND_LINE_RUN;
    case 'w':
        options->waitAtEnd = 1;
        return COMMAND_LINE_RUN;
    case 'd':
        return set_start_day(value, period);
    case 'n':
        return set_net_name(value, options);
    case 'y':
        options->useLimit = 1;
        options->limitYen = read_limit(value);
        return COMMAND_LINE_RUN;
    case '?':
    case 'h':
        return COMMAND_LINE_HELP;
    default:
        return COMMAND_LINE_BAD_SWITCH;
    }
}

/* A "/" with a further "/" after it: an absolute path such as
 * /home/me/ZAV.LOG.  No switch takes a path as its value, so a log named
 * so is never a switch that anyone meant. */
bool is_rooted_path(const char* argument)
{
    return argument[0] == '/' && strchr(argument + 1, '/') != nullptr;
}

/* A lone "-": standard input, as a log's name, where it is the last
 * argument; no switch is written so. */
bool is_standard_input(const char* argument)
{
    return strcmp(argument, STANDARD_INPUT_NAME) == 0;
}

/* The arguments that may be switches end before the log's name when that
 * is a rooted path (without ZAVADUV the last argument names the log) or a
 * lone "-". */
int switch_arguments_end(int argc, char* const* argv, bool logFromVariable)
{
    const char* last = argv[argc - 1];
    return (!logFromVariable && is_rooted_path(last)) || is_standard_input(last) ? argc - 1 : argc;
}

/* The flags that set the form of the run's text: each is set wherever
 * its switch stands among the switches, before any switch is applied, so
 * that an error line after a bad switch is in that form too. */
int16_t RunOptions::* const TEXT_FORM_FLAGS[] = {&RunOptions::jsonOutput, &RunOptions::utf8Output};

bool sets_text_form(const LongSwitch* row)
{
    for (int16_t RunOptions::*flag : TEXT_FORM_FLAGS) {
        if (row != nullptr && row->flag == flag)
            return true;
    }
    return false;
}

void set_text_form(int end, char* const* argv, RunOptions* options)
{
    for (int i = 1; i < end && !is_end_of_switches(argv[i]);) {
        if (!is_switch(argv[i])) {
            i++;
            continue;
        }
        SwitchArgument taken = switch_argument(argv, i, end);
        if (sets_text_form(taken.row))
            options->*taken.row->flag = 1;
        i += taken.span;
    }
}

/* /y: the limit, whose value is told on standard error unless it is in
 * digits alone. */
bool is_limit_switch(const char* argument)
{
    return !is_long_switch(argument) && argument[1] == 'y';
}

/* Applies the switches among arguments 1 to end - 1 in order, up to "--";
 * one that ends the run stops it, with line->outcome saying how.  Gives
 * the index of the argument after "--", or 0 when there is none. */
int read_switches(int end, char* const* argv, CommandLine* line, AccountingPeriod* period)
{
    for (int i = 1; i < end;) {
        if (is_end_of_switches(argv[i]))
            return i + 1;
        if (!is_switch(argv[i])) {
            i++;
            continue;
        }
        SwitchArgument taken = switch_argument(argv, i, end);
        line->outcome = is_long_switch(taken.argument) ? apply_long_switch(&taken, &line->options, period)
                                                       : apply_short_switch(taken.argument, &line->options, period);
        if (line->outcome != COMMAND_LINE_RUN) {
            line->rejected = taken.argument;
            line->rejectedValue = taken.value;
            line->rejectedSwitch = taken.row != nullptr ? taken.row->name : nullptr;
            return 0;
        }
        if (is_limit_switch(taken.argument))
            line->limitTyped = limit_in_digits(taken.argument + 2) ? nullptr : taken.argument;
        i += taken.span;
    }
    return 0;
}

/* ZAV.LOG in ZAVADUV's folder, where the variable names the log: the
 * list of one name that the command line's result points to. */
const char* variable_log_name[1];

/* The logs: ZAVADUV's ZAV.LOG, else every argument after "--", else the
 * last argument (also when "--" is that last one). */
void name_logs(int argc, char* const* argv, int afterEnd, CommandLine* line)
{
    line->logCount = 1;
    if (line->logDirectory != nullptr) {
        variable_log_name[0] = platform_path_in(line->logDirectory, LOG_FILE_NAME);
        if (variable_log_name[0] == nullptr)
            line->outcome = COMMAND_LINE_NO_MEMORY;
        line->logNames = variable_log_name;
    } else if (afterEnd > 0 && afterEnd < argc) {
        line->logNames = argv + afterEnd;
        line->logCount = argc - afterEnd;
    } else {
        line->logNames = argv + argc - 1;
    }
}

/* The arguments as the run takes them: switches (with their values) and
 * names.  Each goes into its list where the list is given; the counts are
 * kept either way, and the names before "--". */
struct SortedArguments {
    const char** switches;   /* may be null */
    const char** names;      /* may be null */
    int switchCount;
    int nameCount;
    int namesBeforeEnd;
    bool lastIsName;
};

/* The name at argv[i]; whether it is the last argument is known by its
 * place, as two arguments may be the same text. */
void add_name(SortedArguments* sorted, char* const* argv, int i, int argc)
{
    if (sorted->names != nullptr)
        sorted->names[sorted->nameCount] = argv[i];
    sorted->nameCount++;
    sorted->lastIsName = i == argc - 1;
}

void sort_into(int argc, char* const* argv, int end, int afterEnd, SortedArguments* sorted)
{
    sorted->switchCount = 0;
    sorted->nameCount = 0;
    sorted->lastIsName = false;
    int switchesEnd = afterEnd > 0 ? afterEnd - 1 : end;
    for (int i = 1; i < switchesEnd;) {
        if (!is_switch(argv[i])) {
            add_name(sorted, argv, i++, argc);
            continue;
        }
        SwitchArgument taken = switch_argument(argv, i, end);
        for (int k = 0; k < taken.span; k++, sorted->switchCount++) {
            if (sorted->switches != nullptr)
                sorted->switches[sorted->switchCount] = argv[i + k];
        }
        i += taken.span;
    }
    sorted->namesBeforeEnd = sorted->nameCount;
    for (int i = afterEnd > 0 ? afterEnd : end; i < argc; i++)
        add_name(sorted, argv, i, argc);
}

/* Of the names, those that name no log read: every one with ZAVADUV set;
 * those before "--" where logs follow it; else all but the last argument.
 * Where the last argument is the log but no name, no log was named.  The
 * lists are made only where a note or an error will show them, and stay
 * for the run (command_line_release frees them). */
void sort_arguments(int argc, char* const* argv, int end, int afterEnd, CommandLine* line)
{
    SortedArguments sorted{nullptr, nullptr, 0, 0, 0, false};
    sort_into(argc, argv, end, afterEnd, &sorted);
    bool logsAfterEnd = afterEnd > 0 && afterEnd < argc;
    int notReadCount = sorted.lastIsName ? sorted.nameCount - 1 : sorted.nameCount;
    if (line->logDirectory != nullptr)
        notReadCount = sorted.nameCount;
    else if (logsAfterEnd)
        notReadCount = sorted.namesBeforeEnd;
    line->logIsSwitch = line->logDirectory == nullptr && !logsAfterEnd && !sorted.lastIsName;
    if (notReadCount == 0 && !line->logIsSwitch)
        return;
    size_t count = static_cast<size_t>(argc);
    const char** lists = static_cast<const char**>(platform_allocate(2 * count * sizeof(const char*)));
    if (lists == nullptr) {
        line->outcome = COMMAND_LINE_NO_MEMORY;
        return;
    }
    sorted.switches = lists;
    sorted.names = lists + count;
    sort_into(argc, argv, end, afterEnd, &sorted);
    line->switchesGiven = sorted.switches;
    line->switchCount = sorted.switchCount;
    line->namesGiven = sorted.names;
    line->nameCount = sorted.nameCount;
    /* Those not read come first among the names in every case. */
    line->options.notRead = sorted.names;
    line->options.notReadCount = notReadCount;
}

/* Text that the user gave (an argument, a path, ZAVADUV's value) on
 * standard error: typed in the locale's character set, it is turned into
 * the program's text where it can be, as the net's name is; else it goes as
 * it is. */
void write_error_given(const char* text)
{
    size_t length = strlen(text);
    /* No character grows to more than two bytes in code page 932. */
    char* converted = is_ascii(text, length) ? nullptr : static_cast<char*>(platform_allocate(2 * length));
    size_t convertedLength = 0;
    if (converted != nullptr && platform_locale_text_to_cp932(text, length, converted, 2 * length, &convertedLength))
        platform_write_error(converted, convertedLength);
    else
        platform_write_error(text, length);
    platform_free(converted);
}

void write_error_text(const char* text)
{
    platform_write_error(text, strlen(text));
}

/* One line of standard error: before, the text given, after. */
void explain(const char* before, const char* given, const char* after)
{
    write_error_text(before);
    write_error_given(given);
    write_error_text(after);
}

void explain_start_day(const CommandLine* line)
{
    char after[FORMAT_LINE_MAX];
    snprintf(after, sizeof after, TEXT_EXPLAIN_BAD_START_DAY, static_cast<unsigned>(line->latestStartDay));
    explain(TEXT_EXPLAIN_BEFORE, line->rejected, after);
}

/* One word of a shown command as a shell takes it: as it is where it
 * holds nothing that a shell reads apart, else in double quotes, inside
 * which only three characters are still read apart and so go behind a
 * backslash.  Without memory for the quoted word it goes as it is. */
void write_shell_word(const char* word)
{
    const char SPECIAL[] = " \t\n\"'$`|&;<>()*?[]{}#~!";
    const char READ_APART[] = "\"$`";
    write_error_text(" ");
    size_t length = strlen(word);
    if (length > 0 && strpbrk(word, SPECIAL) == nullptr) {
        write_error_given(word);
        return;
    }
    /* Each byte escaped at most, the two quotes and the terminator. */
    char* quoted = static_cast<char*>(platform_allocate(2 * length + 3));
    if (quoted == nullptr) {
        write_error_given(word);
        return;
    }
    size_t used = 0;
    quoted[used++] = '"';
    for (const char* p = word; *p != '\0'; p++) {
        if (strchr(READ_APART, *p) != nullptr)
            quoted[used++] = '\\';
        quoted[used++] = *p;
    }
    quoted[used++] = '"';
    quoted[used] = '\0';
    write_error_given(quoted);
    platform_free(quoted);
}

/* The command of the user's own switches, then "--" and names, on a line
 * after before. */
void write_command(const char* before, const CommandLine* line, const char* const* names, int nameCount)
{
    write_error_text(before);
    write_error_text(PROGRAM_NAME);
    for (int i = 0; i < line->switchCount; i++)
        write_shell_word(line->switchesGiven[i]);
    write_shell_word(END_OF_SWITCHES);
    for (int i = 0; i < nameCount; i++)
        write_shell_word(names[i]);
    write_error_text("\n");
}

/* The names of no log read, and how all of them are read: with ZAVADUV
 * set, its log is read whatever is named, which the line says instead. */
void note_not_read(const CommandLine* line)
{
    const RunOptions* options = &line->options;
    write_error_text(TEXT_NOTE_NOT_READ);
    for (int i = 0; i < options->notReadCount; i++) {
        write_error_text(TEXT_NAME_OPEN);
        write_error_given(options->notRead[i]);
        write_error_text(TEXT_NAME_CLOSE);
    }
    write_error_text("\n");
    if (line->logDirectory != nullptr)
        explain(TEXT_NOTE_VARIABLE_LOG_BEFORE, line->logNames[0], TEXT_NOTE_VARIABLE_LOG_AFTER);
    else
        write_command(TEXT_NOTE_READ_ALL, line, line->namesGiven, line->nameCount);
}

/* A /y value not in digits alone, and the limit it was read as: after is
 * a text with a %s where the limit stands. */
void explain_limit(const CommandLine* line, const char* after)
{
    char yen[24];
    snprintf(yen, sizeof yen, "%" PRId64, line->options.limitYen);
    char text[FORMAT_LINE_MAX];
    snprintf(text, sizeof text, after, yen);
    explain(TEXT_EXPLAIN_BEFORE, line->limitTyped, text);
}

/* A long switch's value that is none it takes, or that is missing; for
 * --period, the forms it takes. */
void explain_bad_value(const CommandLine* line)
{
    if (line->rejectedValue == nullptr) {
        explain(TEXT_EXPLAIN_BEFORE, line->rejected, TEXT_EXPLAIN_NO_VALUE);
    } else {
        explain(TEXT_EXPLAIN_BEFORE, line->rejectedValue, TEXT_EXPLAIN_BAD_VALUE_MIDDLE);
        write_error_text(line->rejectedSwitch);
        write_error_text(TEXT_EXPLAIN_BAD_VALUE_AFTER);
    }
    if (strcmp(line->rejectedSwitch, PERIOD_SWITCH) == 0)
        write_error_text(TEXT_EXPLAIN_PERIOD_FORMS);
}

const char* log_failure_text(int failure)
{
    switch (failure) {
    case LOG_OPEN_MISSING:
        return TEXT_EXPLAIN_LOG_MISSING;
    case LOG_OPEN_FOLDER:
        return TEXT_EXPLAIN_LOG_FOLDER;
    case LOG_OPEN_NO_PERMISSION:
        return TEXT_EXPLAIN_LOG_NO_PERMISSION;
    default:
        return TEXT_EXPLAIN_LOG_FAILED;
    }
}

void print_help()
{
    write_text(TEXT_HELP_PAGER);
    write_text(TEXT_USAGE);
    for (const LongSwitch& row : LONG_SWITCHES)
        write_text(row.helpLine);
    write_text(TEXT_HELP_LOG_NAMES);
}

}  // namespace

const char* find_environment_value(char* const* environment, const char* name)
{
    size_t length = strlen(name);
    for (char* const* entry = environment; entry != nullptr && *entry != nullptr; entry++) {
        if (strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
            return *entry + length + 1;
    }
    return nullptr;
}

void read_command_line(int argc, char* const* argv, char* const* environment, AccountingPeriod* period,
                       CommandLine* line)
{
    *line = CommandLine{};
    line->outcome = COMMAND_LINE_RUN;
    if (argc <= 1) {
        /* Nothing else is looked at, the environment neither. */
        line->outcome = COMMAND_LINE_USAGE;
        return;
    }
    line->latestStartDay = latest_start_day(period);
    line->logDirectory = find_environment_value(environment, LOG_DIRECTORY_VARIABLE);
    int end = switch_arguments_end(argc, argv, line->logDirectory != nullptr);
    set_text_form(end, argv, &line->options);
    int afterEnd = read_switches(end, argv, line, period);
    if (line->outcome == COMMAND_LINE_RUN)
        keep_switches_apart(line);
    /* A limit mistyped would otherwise end a script's run as over it. */
    if (line->outcome == COMMAND_LINE_RUN && line->options.alertOnLimit && line->limitTyped != nullptr) {
        line->outcome = COMMAND_LINE_BAD_ALERT_LIMIT;
        line->rejected = line->limitTyped;
    }
    if (line->outcome == COMMAND_LINE_RUN)
        name_logs(argc, argv, afterEnd, line);
    if (line->outcome == COMMAND_LINE_RUN)
        sort_arguments(argc, argv, end, afterEnd, line);
}

void command_line_release(CommandLine* line)
{
    /* The switches' list begins the one block that holds both lists. */
    platform_free(const_cast<const char**>(line->switchesGiven));
    line->switchesGiven = nullptr;
    line->namesGiven = nullptr;
    line->options.notRead = nullptr;
    line->options.notReadCount = 0;
}

void write_command_line_end(const CommandLine* line)
{
    switch (line->outcome) {
    case COMMAND_LINE_RUN:
        break;
    case COMMAND_LINE_USAGE:
        write_text(TEXT_USAGE);
        break;
    case COMMAND_LINE_HELP:
        print_help();
        break;
    case COMMAND_LINE_VERSION:
        write_text(VERSION_LINE);
        break;
    case COMMAND_LINE_BAD_SWITCH:
        write_text(TEXT_BAD_SWITCH);
        explain(TEXT_EXPLAIN_BEFORE, line->rejected, TEXT_EXPLAIN_BAD_SWITCH);
        write_error_text(TEXT_SEE_HELP);
        break;
    case COMMAND_LINE_BAD_PERIOD:
        write_text(TEXT_BAD_SWITCH);
        explain(TEXT_EXPLAIN_BEFORE, line->rejected, TEXT_EXPLAIN_BAD_PERIOD);
        write_error_text(TEXT_EXPLAIN_PERIOD_FORMS);
        write_error_text(TEXT_SEE_HELP);
        break;
    case COMMAND_LINE_BAD_VALUE:
        write_text(TEXT_BAD_SWITCH);
        explain_bad_value(line);
        write_error_text(TEXT_SEE_HELP);
        break;
    case COMMAND_LINE_SWITCHES_APART:
        write_text(TEXT_BAD_SWITCH);
        explain(TEXT_EXPLAIN_BEFORE, line->rejected, TEXT_EXPLAIN_APART_MIDDLE);
        write_error_text(line->rejectedWith);
        write_error_text(line->apartBecause);
        write_error_text(TEXT_SEE_HELP);
        break;
    case COMMAND_LINE_BAD_ALERT_LIMIT:
        write_text(TEXT_BAD_SWITCH);
        explain_limit(line, TEXT_EXPLAIN_ALERT_LIMIT);
        write_error_text(TEXT_SEE_HELP);
        break;
    case COMMAND_LINE_BAD_START_DAY:
        write_text(TEXT_BAD_START_DAY);
        explain_start_day(line);
        write_error_text(TEXT_SEE_HELP);
        break;
    case COMMAND_LINE_NO_MEMORY:
        write_out_of_memory();
        break;
    }
}

void write_command_line_notes(const CommandLine* line)
{
    if (line->options.notReadCount > 0)
        note_not_read(line);
    if (line->limitTyped != nullptr)
        explain_limit(line, TEXT_NOTE_LIMIT_READ);
}

void explain_log_not_opened(const CommandLine* line, const char* path, int failure)
{
    if (line->logIsSwitch) {
        /* Its name would only say that no such file exists. */
        explain(TEXT_EXPLAIN_NO_LOG_NAMED_BEFORE, path, TEXT_EXPLAIN_NO_LOG_NAMED_AFTER);
        const char* example[] = {LOG_FILE_NAME};
        if (line->nameCount > 0)
            write_command(TEXT_EXPLAIN_NAME_A_LOG, line, line->namesGiven, line->nameCount);
        else
            write_command(TEXT_EXPLAIN_NAME_A_LOG, line, example, 1);
        write_error_text(TEXT_SEE_HELP);
        return;
    }
    explain(TEXT_EXPLAIN_BEFORE, path, log_failure_text(failure));
    const char* directory = line->logDirectory;
    if (directory != nullptr && directory[0] != '\0' && !platform_ends_in_separator(directory))
        explain(TEXT_EXPLAIN_VARIABLE_BEFORE, directory, TEXT_EXPLAIN_NO_SEPARATOR);
    write_error_text(TEXT_SEE_HELP);
}

void explain_order_against_marks(const CommandLine* line)
{
    size_t earlier = 0, later = 0;
    const char* const* names = line->logNames;
    if (!given_against_marks(names, static_cast<size_t>(line->logCount), &earlier, &later))
        return;
    explain(TEXT_EXPLAIN_BEFORE, names[earlier], TEXT_EXPLAIN_AS_GIVEN_BETWEEN);
    write_error_given(names[later]);
    write_error_text(TEXT_EXPLAIN_AS_GIVEN_AFTER);
}
