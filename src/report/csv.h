/*
 * --csv: a table of figures for spreadsheets, by RFC 4180.  A header row
 * names the members of the rows' JSON objects (nested ones as
 * "parent.member", arrays left out), each row gives their values, written
 * as the JSON writes them, and a member that a row lacks is an empty
 * field.  A field is quoted where it holds a comma or a quote, a quote
 * doubled; a control byte of a log is "?", as the views show it, so no
 * field holds a line end or an escape.  Every line ends in CR LF.  The
 * text is the program's own (code page 932; UTF-8 with --utf8).
 *
 * A table is one kind of row (members.h) and the rows a view walks: a new
 * table is one more row kind and the loop that writes its rows.
 */
#ifndef ZAVCALC_REPORT_CSV_H
#define ZAVCALC_REPORT_CSV_H

#include "report/members.h"

/* The header row: the names of the members that row's switches ask for. */
void write_csv_header(const RowKind* kind, const void* row);

/* One row of values in the header's order. */
void write_csv_row(const RowKind* kind, const void* row);

/* The pieces of a table whose columns are not members (a view's column
 * for each of the log's names): a field of text or of a value, the comma
 * between two fields and the end of a row. */
void write_csv_text(const char* text, size_t length);
void write_csv_value(const MemberValue* value);
void write_csv_separator();
void write_csv_line_end();

#endif
