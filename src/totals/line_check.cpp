/*
 * The layout's fields judged by their own readers: the date's digit runs,
 * the connection time's fields, the fee's digits and the net's name.
 */
#include "totals/line_check.h"

#include "char_classes.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/totals.h"

namespace {

// The length is compared first, so a column past the line's end gives false and its byte is never
// read.
bool digit_at(LineText text, size_t column)
{
    return column < text.length && is_digit(static_cast<unsigned char>(text.bytes[column]));
}

bool time_field_fits(LineText text, size_t column)
{
    TimeFieldRead field = read_time_field(text, column);
    return field.hasDigit && field.whole;
}

}  // namespace

// The first test to fail names the fault, so a line with several reports only the earliest; longer
// matters only once every field has passed.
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

// Stopping at a line means only that the quick test did not vouch for it or its period differs:
// count_misfits still judges that line in full.
size_t plainly_fitting_run_plain(const LineText* lines, size_t count, FittingPeriod period)
{
    size_t n = 0;
    // The date is read only after fits_plainly has passed the line. With startDay 10 and
    // periodMonth 3, April 9 continues the run and April 10 ends it.
    while (n < count && fits_plainly(lines[n], false) &&
           (period.periodMonth == 0 ||
            line_period_month(read_line_date(lines[n].bytes, lines[n].length), period.startDay) == period.periodMonth) &&
           !is_after_today(read_line_date(lines[n].bytes, lines[n].length), period.startDay, period.notAfter))
        n++;
    return n;
}

