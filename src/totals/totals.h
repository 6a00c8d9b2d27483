/*
 * The fields of a line that are summed, and the sums over the kept lines
 * (stored or only handed on): the total fee and connection time, and the
 * accesses, fee and time of the net chosen with /n.  The views read each
 * line's figures with the same readers.
 */
#ifndef ZAVCALC_TOTALS_H
#define ZAVCALC_TOTALS_H

#include <cstring>

#include "char_classes.h"
#include "period_log/read/log_line.h"
#include "run_options.h"
#include "usage_totals.h"

/* Where the fee's digits begin: the first column from the fee's on that is
 * not white space (the text's length when there is none). */
size_t fee_digits_column(LineText text);

/* The fee of a line in yen: white space skipped from the fee column, then
 * digits, without a sign.  Never wraps: absurd digit runs saturate. */
int64_t parse_fee(LineText text);

/* The connection time of a line in seconds: the three two-character fields
 * from the hours' column on, each white space, one sign and digits. */
int32_t parse_duration(LineText text);

/* One two-character field of the connection time as it is read: white
 * space, one sign, digits, within the field's columns of the text.  Inline,
 * as the summing of every line that the fast loops leave reads it. */
struct TimeFieldRead {
    int32_t value;
    bool hasDigit;
    bool whole;   /* nothing of the field's columns in the text is left unread */
};
inline TimeFieldRead read_time_field(LineText text, size_t column)
{
    size_t end = column + TIME_FIELD_WIDTH;
    if (end > text.length)
        end = text.length;
    size_t i = column;
    while (i < end && is_white_space(static_cast<unsigned char>(text.bytes[i])))
        i++;
    bool negative = false;
    if (i < end && (text.bytes[i] == '+' || text.bytes[i] == '-')) {
        negative = text.bytes[i] == '-';
        i++;
    }
    size_t digits = i;
    int32_t value = 0;
    for (; i < end && is_digit(static_cast<unsigned char>(text.bytes[i])); i++)
        value = value * 10 + (text.bytes[i] - '0');   /* two digits at most */
    return TimeFieldRead{negative ? -value : value, i > digits, i >= end};
}

/* A line's fee and connection time, as parse_fee and parse_duration read
 * them. */
struct LineFigures {
    int64_t fee;
    int32_t seconds;
};

/* The figures of each of count lines into figures (with AVX2, read two
 * lines at a time by the pair reader of fast/, which gives the same). */
void read_line_figures(const LineText* lines, size_t count, LineFigures* figures);

/* read_line_figures by parse_fee and parse_duration alone. */
void read_line_figures_plain(const LineText* lines, size_t count, LineFigures* figures);

/* A second count as hours, minutes and seconds, truncating toward zero. */
HmsTime split_seconds(int64_t seconds);

/* A line's net name: the bytes from its column up to, not including, the
 * first space, or to the end of the text; empty where the text ends first.
 * Inline, as the nets view reads it for every line it counts. */
inline LineText net_name(LineText text)
{
    if (text.length <= COLUMN_NET_NAME)
        return LineText{text.bytes + text.length, 0};
    const char* from = text.bytes + COLUMN_NET_NAME;
    size_t rest = text.length - COLUMN_NET_NAME;
    const char* space = static_cast<const char*>(memchr(from, ' ', rest));
    return LineText{from, space != nullptr ? static_cast<size_t>(space - from) : rest};
}

/* Whether the line's net name (net_name) begins with netName, never for
 * an empty one; a netName that ends in a space is the whole name. */
bool net_matches(LineText text, const char* netName);

/* The net chosen with /n: its name, and its name as typed where that is
 * other code page 932 text (else empty).  A line belongs to the net when
 * its name begins with either. */
struct NetNames {
    const char* name;
    const char* asTyped;
};

inline NetNames chosen_net(const RunOptions* options)
{
    return NetNames{options->netName, options->netNameAsTyped};
}

inline bool belongs_to_net(LineText text, NetNames net)
{
    return net_matches(text, net.name) || net_matches(text, net.asTyped);
}

/* Whether a net is chosen at all: no line belongs to none. */
inline bool net_chosen(NetNames net)
{
    return net.name[0] != '\0' || net.asTyped[0] != '\0';
}

/* Adds one summed line to the totals: its fee and time, and to the net's
 * figures when it belongs to the net. */
void add_to_totals(LineText text, NetNames net, UsageTotals* totals);

/* The same for a line whose figures are already read. */
void add_read_to_totals(LineText text, LineFigures figures, NetNames net, UsageTotals* totals);

/* The sums are made as loading stores the lines, each while it is still in
 * the cache: every kept line counts, from the first one dated in the period
 * to the end of the log, in file order.  This is the program's one way of
 * summing. */
struct RunningTotals {
    NetNames net;
    UsageTotals* totals;
};

/* add_to_totals for each line, in batches as loading hands them on (with
 * AVX2, through the pair loop of fast/, which gives the same sums). */
void add_kept_lines(void* runningTotals, const LineText* lines, size_t count);

/* add_to_totals for each line in turn: the rule that the pair loop must
 * agree with. */
void add_lines_plain(const LineText* lines, size_t count, NetNames net, UsageTotals* totals);

#endif
