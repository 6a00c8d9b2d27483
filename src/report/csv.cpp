/*
 * The rows of --csv, written from the members that the JSON object is
 * written from, and the report's own table: a header and one row.
 */
#include "report/csv.h"

#include <cstring>

#include "cp932.h"
#include "platform.h"
#include "report/json_text.h"
#include "report/report.h"

namespace {

const char CSV_LINE_END[] = "\r\n";
const char CSV_SEPARATOR = ',';
const char CSV_QUOTE = '"';

/* A text field: quoted when it holds a separator or a quote, each quote
 * doubled.  Control bytes are shown as the views show them first, so a
 * line end never needs a quoted field. */
void write_text_field(const char* text, size_t length)
{
    char shown[JSON_TEXT_MAX];
    if (length > sizeof shown)
        length = sizeof shown;   /* cannot happen: names and lines are shorter */
    copy_shown_text(text, length, shown);
    /* No trail byte of a double-byte character is a comma or a quote, so
     * the bytes can be judged one by one. */
    bool quoted = memchr(shown, CSV_SEPARATOR, length) != nullptr || memchr(shown, CSV_QUOTE, length) != nullptr;
    if (!quoted) {
        platform_write(shown, length);
        return;
    }
    char field[2 * JSON_TEXT_MAX + 2];
    size_t used = 0;
    field[used++] = CSV_QUOTE;
    for (size_t i = 0; i < length; i++) {
        if (shown[i] == CSV_QUOTE)
            field[used++] = CSV_QUOTE;
        field[used++] = shown[i];
    }
    field[used++] = CSV_QUOTE;
    platform_write(field, used);
}

void write_field(const MemberValue* value)
{
    if (value->kind == VALUE_TEXT) {
        write_text_field(value->text, value->length);
        return;
    }
    char number[NUMBER_TEXT_MAX];
    platform_write(number, number_text(value, number));   /* nothing where it is missing or null */
}

/* One line of the table being written: the header's names, or the row's
 * values. */
struct CsvLine {
    bool header;
    bool first;
};

/* A member of the table: one asked for, not an array. */
void write_part(void* context, const MemberPart* part, const void*)
{
    CsvLine* line = static_cast<CsvLine*>(context);
    if (part->member->isList)
        return;
    if (!line->first)
        platform_write(&CSV_SEPARATOR, 1);
    line->first = false;
    if (line->header) {
        if (part->parent[0] != '\0') {
            platform_write(part->parent, strlen(part->parent));
            platform_write(".", 1);
        }
        platform_write(part->name, strlen(part->name));
        return;
    }
    write_field(part->value);
}

void write_csv_line(const RowKind* kind, const void* row, bool header)
{
    CsvLine line{header, true};
    each_member_part(kind, row, write_part, &line);
    platform_write(CSV_LINE_END, sizeof CSV_LINE_END - 1);
}

}  // namespace

void write_csv_header(const RowKind* kind, const void* row)
{
    write_csv_line(kind, row, true);
}

void write_csv_row(const RowKind* kind, const void* row)
{
    write_csv_line(kind, row, false);
}

void write_csv_text(const char* text, size_t length)
{
    write_text_field(text, length);
}

void write_csv_value(const MemberValue* value)
{
    write_field(value);
}

void write_csv_separator()
{
    platform_write(&CSV_SEPARATOR, 1);
}

void write_csv_line_end()
{
    platform_write(CSV_LINE_END, sizeof CSV_LINE_END - 1);
}

void print_report_csv(const AccountingPeriod* period, const RunOptions* options, const UsageTotals* totals,
                      const ChosenPeriod* chosen)
{
    LastLines none{};   /* the last ten are an array, which a table leaves out */
    ReportRow row{period, options, totals, chosen, &none};
    write_csv_header(&REPORT_ROW, &row);
    write_csv_row(&REPORT_ROW, &row);
}
