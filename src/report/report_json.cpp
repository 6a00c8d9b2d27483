/*
 * The report's figures for scripts: one JSON object on one line, in UTF-8,
 * with what the screen shows for the same switches, log and date.  Every
 * figure is worked out before the first byte is written, so a log that
 * cannot be read leaves no half object.  The report's members are put
 * together whole and written at once; the views' members, when asked for,
 * follow them, and the closing brace comes last (print_json_open and
 * print_json_close).  The screen rounds; the object keeps the values
 * as computed, in the shortest form that reads back to the same value.
 */
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "cp932.h"
#include "period_log/read/log_line.h"
#include "period_log/read/log_load.h"
#include "platform.h"
#include "report/members.h"
#include "report/report.h"

namespace {

constexpr size_t UTF8_PER_BYTE = 3;     /* the most UTF-8 bytes one code page 932 byte becomes */
constexpr size_t ESCAPED_PER_BYTE = 6;  /* "\u00XX", the longest escape of one byte */
/* The shape of the object: raised when a member changes its meaning or
 * its form, so that a script can tell. */
constexpr int64_t JSON_FORMAT = 2;
constexpr size_t FIGURES_MAX = 1024;    /* every key and figure, with room to spare */
/* The longest object: every text byte escaped. */
constexpr size_t JSON_MAX = FIGURES_MAX + (LAST_TEN * LOG_TEXT_MAX + NET_NAME_MAX) * ESCAPED_PER_BYTE;

/* Each member reads its value from the report's row. */
const ReportRow* report_of(const void* row)
{
    return static_cast<const ReportRow*>(row);
}

PeriodDates dates_of(const void* row)
{
    return period_dates(report_of(row)->period, report_of(row)->chosen);
}

bool with_limit(const void* row)
{
    return report_of(row)->options->useLimit != 0;
}

bool with_daily_average(const void* row)
{
    return report_of(row)->options->showDailyAverage != 0;
}

bool with_net(const void* row)
{
    return report_of(row)->options->showNet != 0;
}

bool with_last_ten(const void* row)
{
    return report_of(row)->options->showLastTen != 0;
}

DailyAverage average_of(const ReportRow* report)
{
    return daily_average(report->period, report->totals->accesses, report->totals, report->chosen);
}

/* The last ten lines counted, oldest first, each without its line feed:
 * the lines counted are the last of those kept. */
size_t write_last_ten(const void* row, char* out, size_t room)
{
    const ReportRow* report = report_of(row);
    const LastLines* lines = report->lines;
    uint64_t shown = last_ten_count(report->totals->accesses);
    uint64_t first = lines->count - shown;
    size_t used = 0;
    auto put = [&](const char* bytes, size_t count) {
        if (count > room - used)
            count = room - used;   /* cannot happen: JSON_MAX is the bound */
        memcpy(out + used, bytes, count);
        used += count;
    };
    put("[", 1);
    for (uint64_t i = first; i < lines->count; i++) {
        LineText text = record_text(&lines->ring[i % LAST_TEN]);
        if (i > first)
            put(", ", 2);
        char quoted[JSON_STRING_MAX];
        put(quoted, json_string(text.bytes, text.length, quoted));
    }
    put("]", 1);
    return used;
}

/* The report's lines that the year rule puts in earlier periods, or none,
 * are named only where there are some. */
MemberValue earlier_count(uint64_t value, const ReportRow* report)
{
    return report->totals->earlierAccesses > 0 ? count_value(value) : missing_value();
}

MemberValue earlier_yen(int64_t value, const ReportRow* report)
{
    return report->totals->earlierAccesses > 0 ? integer_value(value) : missing_value();
}

/* The lines before the report's first, which it never keeps, are named
 * only where there are some; of them, the lines before the first dated
 * line (in no period) likewise. */
MemberValue before_first_kept_count(uint64_t value, const ReportRow* report)
{
    return report->totals->passedAccesses > 0 ? count_value(value) : missing_value();
}

MemberValue before_first_kept_yen(int64_t value, const ReportRow* report)
{
    return report->totals->passedAccesses > 0 ? integer_value(value) : missing_value();
}

/* The report's members, in the object's order: the object's format
 * first, then the period, the same members with a chosen period and
 * without: its first and last day and the day counted to as full dates,
 * the days its averages are over and those of its projection, and, where
 * those count a February as the report's 28 days, that February's
 * length. */
const Member REPORT_MEMBERS[] = {
    {"format", [](const void*) { return integer_value(JSON_FORMAT); }, nullptr, false},
    {"period.start", [](const void* row) { return date_value(dates_of(row).first); }, nullptr, false},
    {"period.end", [](const void* row) { return date_value(dates_of(row).last); }, nullptr, false},
    {"period.to", [](const void* row) { return date_value(dates_of(row).to); }, nullptr, false},
    {"period.days",
     [](const void* row) { return integer_value(averaged_days(report_of(row)->period, report_of(row)->chosen)); },
     nullptr, false},
    {"period.monthDays",
     [](const void* row) { return integer_value(projected_days(report_of(row)->period, report_of(row)->chosen)); },
     nullptr, false},
    {"period.februaryDays",
     [](const void* row) {
         const ReportRow* report = report_of(row);
         return counts_short_february(report->period, report->chosen) ? integer_value(DAYS_IN_MONTH[FEBRUARY])
                                                                      : missing_value();
     },
     nullptr, false},
    {"accesses", [](const void* row) { return count_value(report_of(row)->totals->accesses); }, nullptr, false},
    {"fee", [](const void* row) { return integer_value(report_of(row)->totals->totalFee); }, nullptr, false},
    {"seconds", [](const void* row) { return integer_value(report_of(row)->totals->totalSeconds); }, nullptr,
     false},
    {"projectedFee", [](const void* row) { return float_value(report_of(row)->totals->projectedFee); }, nullptr,
     false},
    {"limit.yen", [](const void* row) { return integer_value(report_of(row)->options->limitYen); }, with_limit,
     false},
    {"limit.available",
     [](const void* row) { return integer_value(available_yen(report_of(row)->options, report_of(row)->totals)); },
     with_limit, false},
    {"limit.exceeded",
     [](const void* row) { return bool_value(limit_exceeded(report_of(row)->options, report_of(row)->totals)); },
     with_limit, false},
    {"dailyAverage.accesses", [](const void* row) { return double_value(average_of(report_of(row)).accesses); },
     with_daily_average, false},
    {"dailyAverage.fee", [](const void* row) { return float_value(average_of(report_of(row)).fee); },
     with_daily_average, false},
    {"net.name",
     [](const void* row) {
         const char* name = report_of(row)->options->netName;
         return text_value(name, strlen(name));
     },
     with_net, false},
    {"net.accesses", [](const void* row) { return count_value(report_of(row)->totals->netAccessCount); }, with_net,
     false},
    {"net.fee", [](const void* row) { return integer_value(report_of(row)->totals->netFee); }, with_net, false},
    {"net.seconds", [](const void* row) { return integer_value(report_of(row)->totals->netSeconds); }, with_net,
     false},
    {"lastTen", [](const void*) { return list_value(write_last_ten); }, with_last_ten, true},
    {"earlierPeriods.accesses",
     [](const void* row) { return earlier_count(report_of(row)->totals->earlierAccesses, report_of(row)); },
     nullptr, false},
    {"earlierPeriods.fee",
     [](const void* row) { return earlier_yen(report_of(row)->totals->earlierFee, report_of(row)); }, nullptr,
     false},
    {"earlierPeriods.seconds",
     [](const void* row) { return earlier_yen(report_of(row)->totals->earlierSeconds, report_of(row)); }, nullptr,
     false},
    {"beforeFirstKept.accesses",
     [](const void* row) { return before_first_kept_count(report_of(row)->totals->passedAccesses, report_of(row)); },
     nullptr, false},
    {"beforeFirstKept.fee",
     [](const void* row) { return before_first_kept_yen(report_of(row)->totals->passedFee, report_of(row)); },
     nullptr, false},
    {"beforeFirstDate.accesses",
     [](const void* row) {
         OutsideLines outside = outside_lines(report_of(row)->totals, true);
         return outside.noPeriodAccesses > 0 ? count_value(outside.noPeriodAccesses) : missing_value();
     },
     nullptr, false},
    {"beforeFirstDate.fee",
     [](const void* row) {
         OutsideLines outside = outside_lines(report_of(row)->totals, true);
         return outside.noPeriodAccesses > 0 ? integer_value(outside.noPeriodFee) : missing_value();
     },
     nullptr, false},
    {"afterTodayLines",
     [](const void* row) {
         uint64_t lines = report_of(row)->totals->afterTodayLines;
         return lines > 0 ? count_value(lines) : missing_value();
     },
     nullptr, false},
    {"misfitLines",
     [](const void* row) {
         uint64_t misfits = report_of(row)->totals->misfitLines;
         return misfits > 0 ? count_value(misfits) : missing_value();
     },
     nullptr, false},
};

const char JSON_OBJECT_END[] = "}\n";

template <typename Real>
size_t shortest_text(Real value, char* out)
{
    return static_cast<size_t>(std::to_chars(out, out + JSON_REAL_MAX, value).ptr - out);
}

/* Written last, by print_json_close. */
void print_not_read_json(const RunOptions* options);

}  // namespace

const RowKind REPORT_ROW = {REPORT_MEMBERS, sizeof REPORT_MEMBERS / sizeof REPORT_MEMBERS[0]};

size_t json_real(double value, char* out)
{
    return shortest_text(value, out);
}

size_t json_real(float value, char* out)
{
    return shortest_text(value, out);
}

/* Converted to UTF-8 first, since a second byte of a double-byte character
 * can be a backslash, then escaped where JSON asks (in UTF-8 no byte of a
 * longer character is below 0x80), and DEL as well, so that no control
 * byte of a log reaches a terminal that shows the object. */
size_t json_string(const char* text, size_t length, char* out)
{
    char utf8[JSON_TEXT_MAX * UTF8_PER_BYTE];
    if (length > JSON_TEXT_MAX)
        length = JSON_TEXT_MAX;   /* cannot happen: records and names are shorter */
    size_t utf8Length = platform_text_to_utf8(text, length, utf8);
    size_t used = 0;
    out[used++] = '"';
    for (size_t i = 0; i < utf8Length; i++) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\') {
            out[used++] = '\\';
            out[used++] = static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            snprintf(out + used, ESCAPED_PER_BYTE + 1, "\\u%04x", c);
            used += ESCAPED_PER_BYTE;
        } else {
            out[used++] = utf8[i];
        }
    }
    out[used++] = '"';
    return used;
}

void print_json_open(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                     const UsageTotals* totals, const ChosenPeriod* chosen)
{
    char object[JSON_MAX];
    ReportRow row{period, options, totals, chosen, lines};
    object[0] = '{';
    size_t used = 1 + json_members(&REPORT_ROW, &row, object + 1, sizeof object - 1);
    platform_write_utf8(object, used);
}

void print_json_close(const RunOptions* options)
{
    print_not_read_json(options);
    platform_write_utf8(JSON_OBJECT_END, sizeof JSON_OBJECT_END - 1);
}

void print_json(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                const UsageTotals* totals, const ChosenPeriod* chosen, const LogList* logs)
{
    print_json_open(period, options, lines, totals, chosen);
    if (logs != nullptr)
        print_logs_json(logs);
    print_json_close(options);
}

namespace {

/* A log's name as a JSON string, written in pieces that end on a
 * character's last byte, since a name is of any length. */
void write_json_name(const char* name)
{
    platform_write_utf8("\"", 1);
    size_t length = strlen(name);
    size_t at = 0;
    while (at < length) {
        size_t piece = 0;
        while (at + piece < length) {
            size_t bytes = cp932_character_bytes(name + at + piece, length - at - piece);
            if (piece + bytes > JSON_TEXT_MAX)
                break;
            piece += bytes;
        }
        char quoted[JSON_STRING_MAX];
        size_t used = json_string(name + at, piece, quoted);
        platform_write_utf8(quoted + 1, used - 2);   /* without the quotes of each piece */
        at += piece;
    }
    platform_write_utf8("\"", 1);
}

const char* const LEFT_OUT_JSON[] = {"null", "\"sameFile\"", "\"copy\""};

/* The arguments that name no log read, by their names as given, where
 * there are any: a script sees that the figures leave them out. */
void print_not_read_json(const RunOptions* options)
{
    if (options->notReadCount == 0)
        return;
    const char lead[] = ", \"notRead\": [";
    platform_write_utf8(lead, sizeof lead - 1);
    for (int i = 0; i < options->notReadCount; i++) {
        if (i > 0)
            platform_write_utf8(", ", 2);
        write_json_name(options->notRead[i]);
    }
    platform_write_utf8("]", 1);
}

}  // namespace

void print_logs_json(const LogList* logs)
{
    if (logs->readCount == 0)
        return;
    const char lead[] = ", \"logs\": [";
    platform_write_utf8(lead, sizeof lead - 1);
    for (size_t i = 0; i < logs->readCount; i++) {
        const LogRead* read = &logs->read[i];
        char figures[FIGURES_MAX];
        int length = snprintf(figures, sizeof figures, "%s{\"name\": ", i > 0 ? ", " : "");
        platform_write_utf8(figures, static_cast<size_t>(length));
        write_json_name(read->name);
        length = snprintf(figures, sizeof figures, ", \"lines\": %" PRIu64 ", \"countedOnce\": %" PRIu64
                          ", \"leftOut\": %s}", read->lines, read->countedOnce, LEFT_OUT_JSON[read->leftOut]);
        platform_write_utf8(figures, static_cast<size_t>(length));
    }
    platform_write_utf8("]", 1);
}
