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
#include "period_log/log_line.h"
#include "period_log/log_load.h"
#include "platform.h"
#include "report/report.h"

namespace {

constexpr size_t UTF8_PER_BYTE = 3;     /* the most UTF-8 bytes one code page 932 byte becomes */
constexpr size_t ESCAPED_PER_BYTE = 6;  /* "\u00XX", the longest escape of one byte */
constexpr size_t FIGURES_MAX = 1024;    /* every key and figure, with room to spare */
/* The longest object: every text byte escaped. */
constexpr size_t JSON_MAX = FIGURES_MAX + (LAST_TEN * LOG_TEXT_MAX + NET_NAME_MAX) * ESCAPED_PER_BYTE;

struct JsonText {
    char bytes[JSON_MAX];
    size_t used;
};

void put_bytes(JsonText* json, const char* bytes, size_t count)
{
    if (count > sizeof json->bytes - json->used)
        count = sizeof json->bytes - json->used;   /* cannot happen: JSON_MAX is the bound */
    memcpy(json->bytes + json->used, bytes, count);
    json->used += count;
}

void put(JsonText* json, const char* literal)
{
    put_bytes(json, literal, strlen(literal));
}

/* Each value comes after lead, the JSON text before it. */
void put_integer(JsonText* json, const char* lead, int64_t value)
{
    put(json, lead);
    char digits[24];
    int length = snprintf(digits, sizeof digits, "%" PRId64, value);
    put_bytes(json, digits, static_cast<size_t>(length));
}

void put_count(JsonText* json, const char* lead, uint64_t value)
{
    put(json, lead);
    char digits[24];
    int length = snprintf(digits, sizeof digits, "%" PRIu64, value);
    put_bytes(json, digits, static_cast<size_t>(length));
}

/* The values here are always finite (a period has one day at least). */
template <typename Real>
void put_real(JsonText* json, const char* lead, Real value)
{
    put(json, lead);
    char digits[JSON_REAL_MAX];
    put_bytes(json, digits, json_real(value, digits));
}

template <typename Real>
size_t shortest_text(Real value, char* out)
{
    return static_cast<size_t>(std::to_chars(out, out + JSON_REAL_MAX, value).ptr - out);
}

void put_bool(JsonText* json, const char* lead, bool value)
{
    put(json, lead);
    put(json, value ? "true" : "false");
}

void put_string(JsonText* json, const char* lead, const char* text, size_t length)
{
    put(json, lead);
    char quoted[JSON_STRING_MAX];
    put_bytes(json, quoted, json_string(text, length, quoted));
}

void put_period(JsonText* json, const AccountingPeriod* period)
{
    put_integer(json, "{\"period\": {\"start\": {\"month\": ", period->startMonth);
    put_integer(json, ", \"day\": ", period->startDay);
    put_integer(json, "}, \"today\": {\"month\": ", period->todayMonth);
    put_integer(json, ", \"day\": ", period->todayDay);
    put_integer(json, "}, \"days\": ", period->dayCount);
    put_integer(json, ", \"monthDays\": ", projection_month_length(period));
    put(json, "}");
}

void put_date(JsonText* json, const char* lead, CalendarDay date)
{
    put(json, lead);
    char text[DATE_TEXT_MAX];
    put(json, "\"");
    put_bytes(json, text, write_date(date, '-', text));
    put(json, "\"");
}

/* A chosen period: its first and last day (today for the current one) as
 * full dates, the days its averages are over and those of its projection. */
void put_chosen_period(JsonText* json, const AccountingPeriod* period, const ChosenPeriod* chosen)
{
    put_date(json, "{\"period\": {\"start\": ", chosen->first);
    put_date(json, ", \"end\": ", chosen->last);
    put_integer(json, ", \"days\": ", averaged_days(period, chosen));
    put_integer(json, ", \"monthDays\": ", projected_days(period, chosen));
    put(json, "}");
}

void put_totals(JsonText* json, const UsageTotals* totals)
{
    put_count(json, ", \"accesses\": ", totals->accesses);
    put_integer(json, ", \"fee\": ", totals->totalFee);
    put_integer(json, ", \"seconds\": ", totals->totalSeconds);
    put_real(json, ", \"projectedFee\": ", totals->projectedFee);
}

void put_limit(JsonText* json, const RunOptions* options, const UsageTotals* totals)
{
    int64_t available = available_yen(options, totals);
    put_integer(json, ", \"limit\": {\"yen\": ", options->limitYen);
    put_integer(json, ", \"available\": ", available);
    put_bool(json, ", \"exceeded\": ", limit_exceeded(options, totals));
    put(json, "}");
}

void put_daily_average(JsonText* json, const AccountingPeriod* period, const UsageTotals* totals,
                       const ChosenPeriod* chosen)
{
    DailyAverage average = daily_average(period, totals->accesses, totals, chosen);
    put_real(json, ", \"dailyAverage\": {\"accesses\": ", average.accesses);
    put_real(json, ", \"fee\": ", average.fee);
    put(json, "}");
}

void put_net(JsonText* json, const RunOptions* options, const UsageTotals* totals)
{
    put_string(json, ", \"net\": {\"name\": ", options->netName, strlen(options->netName));
    put_count(json, ", \"accesses\": ", totals->netAccessCount);
    put_integer(json, ", \"fee\": ", totals->netFee);
    put_integer(json, ", \"seconds\": ", totals->netSeconds);
    put(json, "}");
}

/* The last ten lines counted, oldest first, each without its line feed:
 * the lines counted are the last of those kept. */
void put_last_ten(JsonText* json, const LastLines* lines, const UsageTotals* totals)
{
    uint64_t shown = last_ten_count(totals->accesses);
    uint64_t first = lines->count - shown;
    put(json, ", \"lastTen\": [");
    for (uint64_t i = first; i < lines->count; i++) {
        LineText text = record_text(&lines->ring[i % LAST_TEN]);
        put_string(json, i > first ? ", " : "", text.bytes, text.length);
    }
    put(json, "]");
}

/* The report's lines that the year rule puts in earlier periods, or none. */
void put_earlier_periods(JsonText* json, const UsageTotals* totals)
{
    put_count(json, ", \"earlierPeriods\": {\"accesses\": ", totals->earlierAccesses);
    put_integer(json, ", \"fee\": ", totals->earlierFee);
    put_integer(json, ", \"seconds\": ", totals->earlierSeconds);
    put(json, "}");
}

/* The lines before the report's first, which it never keeps. */
void put_before_first_kept(JsonText* json, const UsageTotals* totals)
{
    put_count(json, ", \"beforeFirstKept\": {\"accesses\": ", totals->passedAccesses);
    put_integer(json, ", \"fee\": ", totals->passedFee);
    put(json, "}");
}

/* Of the lines in the two members above, those before the first dated
 * line, in no period. */
void put_before_first_date(JsonText* json, const OutsideLines* lines)
{
    put_count(json, ", \"beforeFirstDate\": {\"accesses\": ", lines->noPeriodAccesses);
    put_integer(json, ", \"fee\": ", lines->noPeriodFee);
    put(json, "}");
}

const char JSON_OBJECT_END[] = "}\n";

}  // namespace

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

void last_lines_add(void* lastLines, const LineText* lines, size_t count)
{
    LastLines* last = static_cast<LastLines*>(lastLines);
    /* Of a batch, only the last ten can be among the last ten. */
    size_t from = count > LAST_TEN ? count - LAST_TEN : 0;
    last->count += from;
    for (size_t i = from; i < count; i++, last->count++) {
        char* text = last->ring[last->count % LAST_TEN].text;
        memcpy(text, lines[i].bytes, lines[i].length);   /* at most LOG_TEXT_MAX */
        text[lines[i].length] = '\0';
    }
}

LastLines last_lines_of(const LogTable* table)
{
    LastLines lines{};
    lines.count = first_of_last_ten(table);
    for (uint64_t i = lines.count; i < table->recordCount; i++) {
        LineText text = record_text(log_record(table, i));
        last_lines_add(&lines, &text, 1);
    }
    return lines;
}

void print_json_open(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                     const UsageTotals* totals, const ChosenPeriod* chosen)
{
    JsonText object;
    JsonText* json = &object;
    json->used = 0;
    if (chosen != nullptr)
        put_chosen_period(json, period, chosen);
    else
        put_period(json, period);
    put_totals(json, totals);
    if (options->useLimit)
        put_limit(json, options, totals);
    if (options->showDailyAverage)
        put_daily_average(json, period, totals, chosen);
    if (options->showNet)
        put_net(json, options, totals);
    if (options->showLastTen)
        put_last_ten(json, lines, totals);
    if (totals->earlierAccesses > 0)
        put_earlier_periods(json, totals);
    if (totals->passedAccesses > 0)
        put_before_first_kept(json, totals);
    OutsideLines outside = outside_lines(totals, true);
    if (outside.noPeriodAccesses > 0)
        put_before_first_date(json, &outside);
    if (totals->afterTodayLines > 0)
        put_count(json, ", \"afterTodayLines\": ", totals->afterTodayLines);
    if (totals->misfitLines > 0)
        put_count(json, ", \"misfitLines\": ", totals->misfitLines);
    platform_write_utf8(json->bytes, json->used);
}

void print_json_close()
{
    platform_write_utf8(JSON_OBJECT_END, sizeof JSON_OBJECT_END - 1);
}

void print_json(const AccountingPeriod* period, const RunOptions* options, const LogTable* table,
                const UsageTotals* totals, const ChosenPeriod* chosen, const LogList* logs)
{
    LastLines lines = last_lines_of(table);
    print_json_open(period, options, &lines, totals, chosen);
    if (logs != nullptr)
        print_logs_json(logs);
    print_json_close();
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
