/*
 * Usage totals: the plain rules of the fields that are summed.  Every
 * kept line counts, also one dated outside the period after the first one
 * inside it.  Fees, counts and second sums are kept whole: a month's
 * bill that no longer fits 16 bits must still be printed right, not wrapped
 * into a plausible wrong number.
 */
#include "totals/totals.h"

#include "saturate.h"

size_t fee_digits_column(LineText text)
{
    size_t i = COLUMN_FEE;
    while (i < text.length && is_white_space(static_cast<unsigned char>(text.bytes[i])))
        i++;
    return i;
}

int64_t parse_fee(LineText text)
{
    int64_t fee = 0;
    for (size_t i = fee_digits_column(text); i < text.length && is_digit(static_cast<unsigned char>(text.bytes[i])); i++)
        fee = saturating_append_digit(fee, text.bytes[i] - '0');
    return fee;
}

int32_t parse_duration(LineText text)
{
    return read_time_field(text, COLUMN_HOURS).value * 3600 + read_time_field(text, COLUMN_MINUTES).value * 60 +
           read_time_field(text, COLUMN_SECONDS).value;
}

HmsTime split_seconds(int64_t seconds)
{
    int64_t rest = seconds % 3600;
    return HmsTime{seconds / 3600, rest / 60, rest % 60};
}

bool net_matches(LineText text, const char* netName)
{
    LineText name = net_name(text);
    size_t k = 0;
    for (; netName[k] != '\0' && k < name.length; k++) {
        if (name.bytes[k] != netName[k])
            return false;
    }
    if (netName[k] == '\0')
        return k > 0;   /* the start of the name; an empty netName chooses nothing */
    /* Past the name only the space that ends it, which closes netName: a
     * netName ending in a space matches only a whole name. */
    bool spaceFollows = name.bytes + name.length < text.bytes + text.length;
    return netName[k] == ' ' && netName[k + 1] == '\0' && spaceFollows;
}

void add_to_totals(LineText text, NetNames net, UsageTotals* totals)
{
    add_read_to_totals(text, LineFigures{parse_fee(text), parse_duration(text)}, net, totals);
}

void add_read_to_totals(LineText text, LineFigures figures, NetNames net, UsageTotals* totals)
{
    int64_t fee = figures.fee;
    int64_t time = figures.seconds;
    totals->totalFee = saturating_add(totals->totalFee, fee);
    totals->totalSeconds = saturating_add(totals->totalSeconds, time);
    if (belongs_to_net(text, net)) {
        totals->netAccessCount++;
        totals->netFee = saturating_add(totals->netFee, fee);
        totals->netSeconds = saturating_add(totals->netSeconds, time);
    }
}

void read_line_figures_plain(const LineText* lines, size_t count, LineFigures* figures)
{
    for (size_t i = 0; i < count; i++)
        figures[i] = LineFigures{parse_fee(lines[i]), parse_duration(lines[i])};
}

void add_lines_plain(const LineText* lines, size_t count, NetNames net, UsageTotals* totals)
{
    for (size_t i = 0; i < count; i++)
        add_to_totals(lines[i], net, totals);
}
