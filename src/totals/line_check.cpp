/*
 * The layout's fields judged by their own readers: the date's digit runs,
 * the connection time's fields, the fee's digits and the net's name.
 */
#include "totals/line_check.h"

#include "char_classes.h"
#include "fast/processor_check.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/totals.h"
#if ZAVCALC_VECTOR
#include "totals/fast/plain_fits.h"
#endif

namespace {

bool digit_at(LineText text, size_t column)
{
    return column < text.length && is_digit(static_cast<unsigned char>(text.bytes[column]));
}

/* The index of the batch's next cut line from index on, or end if none
 * comes before end. */
size_t next_long_line(LongLineCursor* cursor, size_t index, size_t end)
{
    const LongLines* notes = cursor->longLines;
    while (cursor->next < notes->count && notes->at[cursor->next] < index)
        cursor->next++;
    return cursor->next < notes->count && notes->at[cursor->next] < end ? notes->at[cursor->next] : end;
}

bool time_field_fits(LineText text, size_t column)
{
    TimeFieldRead field = read_time_field(text, column);
    return field.hasDigit && field.whole;
}

}  // namespace

LineFault line_fault(LineText text, bool longer)
{
    if (text.length == 0)
        return LINE_EMPTY;
    if (!digit_at(text, COLUMN_MONTH) || !digit_at(text, COLUMN_DAY))
        return LINE_NO_DATE;
    if (digit_run_length(text, COLUMN_MONTH) > DATE_FIELD_DIGITS_MAX ||
        digit_run_length(text, COLUMN_DAY) > DATE_FIELD_DIGITS_MAX)
        return LINE_LONG_DATE_FIELD;
    if (!is_possible_date(LineDate{read_digit_run(text, COLUMN_MONTH), read_digit_run(text, COLUMN_DAY), false}))
        return LINE_NO_SUCH_DAY;
    if (!time_field_fits(text, COLUMN_HOURS) || !time_field_fits(text, COLUMN_MINUTES) ||
        !time_field_fits(text, COLUMN_SECONDS))
        return LINE_TIME_ASTRAY;
    if (!digit_at(text, fee_digits_column(text)))
        return LINE_NO_FEE;
    if (net_name(text).length == 0)
        return LINE_NO_NET_NAME;
    return longer ? LINE_TOO_LONG : LINE_FITS;
}

size_t plainly_fitting_run_plain(const LineText* lines, size_t count, FittingPeriod period)
{
    size_t n = 0;
    while (n < count && fits_plainly(lines[n], false) &&
           (period.periodMonth == 0 ||
            line_period_month(read_line_date(lines[n].bytes, lines[n].length), period.startDay) == period.periodMonth) &&
           !is_after_today(read_line_date(lines[n].bytes, lines[n].length), period.startDay, period.notAfter))
        n++;
    return n;
}

size_t plainly_fitting_run(const LineText* lines, size_t count, FittingPeriod period)
{
#if ZAVCALC_VECTOR
    if (fast_loops_in_use())
        return plainly_fitting_run_avx2(lines, count, period);
#endif
    return plainly_fitting_run_plain(lines, count, period);
}

size_t latest_fitting_run(const YearRule* rule, const LineText* lines, size_t first, size_t end,
                          LongLineCursor* cursor, TodayLimit notAfter)
{
    /* A line that fits plainly is dated, so only the latest period's own
     * lines go on in it: undated ones are no part of such a run. */
    if (!year_rule_runs_in_latest(rule))
        return 0;
    size_t stop = next_long_line(cursor, first, end);
    return plainly_fitting_run(lines + first, stop - first, FittingPeriod{rule->walk.startDay, rule->walk.month, notAfter});
}

uint64_t count_misfits(const LineText* lines, size_t first, size_t end, LongLineCursor* cursor)
{
    uint64_t misfits = 0;
    size_t i = first;
    while (i < end) {
        size_t stop = next_long_line(cursor, i, end);
        i += plainly_fitting_run(lines + i, stop - i);
        if (i < end) {
            misfits += !line_fits(lines[i], is_long_line(cursor, i));
            i++;
        }
    }
    return misfits;
}
