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
#include <cstring>

#include "period_log/read/log_line.h"
#include "period_log/read/log_load.h"
#include "platform.h"
#include "report/json_text.h"
#include "report/members.h"
#include "report/report.h"

namespace {

/* The shape of the object: raised when a member changes its meaning or
 * its form, so that a script can tell. */
constexpr int64_t JSON_FORMAT = 2;
constexpr size_t FIGURES_MAX = 1024;    /* every key and figure, with room to spare */
/* The longest object: every text byte escaped. */
constexpr size_t JSON_MAX = FIGURES_MAX + (LAST_TEN * LOG_TEXT_MAX + NET_NAME_MAX) * JSON_ESCAPED_PER_BYTE;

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
void write_last_ten(const void* row, JsonText* text)
{
    const ReportRow* report = report_of(row);
    const LastLines* lines = report->lines;
    uint64_t shown = last_ten_count(report->totals->accesses);
    uint64_t first = lines->count - shown;
    json_put_literal(text, "[");
    for (uint64_t i = first; i < lines->count; i++) {
        LineText line = record_text(&lines->ring[i % LAST_TEN]);
        if (i > first)
            json_put_literal(text, ", ");
        json_put_string(text, line.bytes, line.length);
    }
    json_put_literal(text, "]");
}

/* The report's lines that the year rule puts in earlier periods, or none,
 * are named only where there are some. */
MemberValue earlier_figures(const void* row)
{
    const UsageTotals* totals = report_of(row)->totals;
    return totals->earlierAccesses > 0
               ? figures_value(Figures{totals->earlierAccesses, totals->earlierFee, totals->earlierSeconds})
               : missing_value();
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
    {"",
     [](const void* row) {
         const UsageTotals* totals = report_of(row)->totals;
         return figures_value(Figures{totals->accesses, totals->totalFee, totals->totalSeconds});
     },
     nullptr, false, true},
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
    {"net",
     [](const void* row) {
         const UsageTotals* totals = report_of(row)->totals;
         return figures_value(Figures{totals->netAccessCount, totals->netFee, totals->netSeconds});
     },
     with_net, false, true},
    {"lastTen", [](const void*) { return list_value(write_last_ten); }, with_last_ten, true},
    {"earlierPeriods", earlier_figures, nullptr, false, true},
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

/* Written last, by print_json_close. */
void print_not_read_json(const RunOptions* options);

}  // namespace

const RowKind REPORT_ROW = {REPORT_MEMBERS, sizeof REPORT_MEMBERS / sizeof REPORT_MEMBERS[0]};

void print_json_open(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                     const UsageTotals* totals, const ChosenPeriod* chosen)
{
    char object[JSON_MAX];
    ReportRow row{period, options, totals, chosen, lines};
    JsonText text{object, sizeof object, 0};
    json_put_literal(&text, "{");
    json_put_members(&text, &REPORT_ROW, &row);
    json_write(&text);
}

void print_json_close(const RunOptions* options)
{
    print_not_read_json(options);
    json_write_literal(JSON_OBJECT_END);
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

/* The arguments that name no log read, by their names as given, where
 * there are any: a script sees that the figures leave them out. */
void print_not_read_json(const RunOptions* options)
{
    if (options->notReadCount == 0)
        return;
    json_write_literal(", \"notRead\": [");
    for (int i = 0; i < options->notReadCount; i++) {
        if (i > 0)
            json_write_literal(", ");
        json_write_name(options->notRead[i]);
    }
    json_write_literal("]");
}

const LogRead* log_read_of(const void* row)
{
    return static_cast<const LogRead*>(row);
}

const char* const LEFT_OUT_NAMES[] = {nullptr, "sameFile", "copy"};

/* A log's members after its name, which is of any length: the lines it
 * holds, those counted once and why it was left out (null: it was not). */
const Member LOG_MEMBERS[] = {
    {"lines", [](const void* row) { return count_value(log_read_of(row)->lines); }, nullptr, false},
    {"countedOnce", [](const void* row) { return count_value(log_read_of(row)->countedOnce); }, nullptr, false},
    {"leftOut",
     [](const void* row) {
         const char* name = LEFT_OUT_NAMES[log_read_of(row)->leftOut];
         return name != nullptr ? text_value(name, strlen(name)) : null_value();
     },
     nullptr, false},
};

const RowKind LOG_ROW = {LOG_MEMBERS, sizeof LOG_MEMBERS / sizeof LOG_MEMBERS[0]};

}  // namespace

void print_logs_json(const LogList* logs)
{
    if (logs->readCount == 0)
        return;
    json_write_literal(", \"logs\": [");
    for (size_t i = 0; i < logs->readCount; i++) {
        const LogRead* read = &logs->read[i];
        json_write_literal(i > 0 ? ", {\"name\": " : "{\"name\": ");
        json_write_name(read->name);
        char piece[JSON_ELEMENT_MAX];
        JsonText text{piece, sizeof piece, 0};
        json_put_literal(&text, ", ");
        json_put_members(&text, &LOG_ROW, read);
        json_put_literal(&text, "}");
        json_write(&text);
    }
    json_write_literal("]");
}
