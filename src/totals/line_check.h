/*
 * Whether a log line fits the layout: what --check lists, and what the
 * report's note counts among its lines.  Each field is judged by what its
 * own reader makes of the columns the layout gives it, and a line is
 * flagged only where that reading cannot be what the line meant:
 *
 *   empty        no byte at all (carriage returns are no part of a line);
 *   no date      no digit at the Month's column or at the Day's;
 *   long field   a Month or Day of more than two digits, which the year
 *                rule takes as undated (the period's test reads it wrapped);
 *   no such day  a Month and Day that no year has (is_possible_date: 02/29
 *                is one a leap year has);
 *   time         one of the connection time's two-column fields that its
 *                reader does not take whole (white space, one sign, at
 *                least one digit, and nothing else in its columns);
 *   no fee       no digit after the white space from the fee's column;
 *   no net name  nothing at the name's column, or a space there;
 *   too long     more than 78 bytes, of which the rest is never read.
 *
 * Columns that no reader looks at are never judged, so a net name with a
 * space in it, or the separators between the time's fields, fit whatever
 * they hold.  A line gets the first of these, in the order of its columns;
 * a line that fits them all may still be one that the year rule takes as
 * out of order, which its neighbours decide.
 */
#ifndef ZAVCALC_TOTALS_LINE_CHECK_H
#define ZAVCALC_TOTALS_LINE_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "period_log/read/log_line.h"
#include "period_log/read/log_load.h"
#include "period_log/year_walk/year_walk.h"

enum LineFault {
    LINE_FITS,
    LINE_EMPTY,
    LINE_NO_DATE,
    LINE_LONG_DATE_FIELD,
    LINE_NO_SUCH_DAY,
    LINE_TIME_ASTRAY,
    LINE_NO_FEE,
    LINE_NO_NET_NAME,
    LINE_TOO_LONG,
    LINE_OUT_OF_ORDER,   /* fits, but the year rule takes it as out of order: not line_fault's */
    LINE_AFTER_TODAY,    /* fits, and the year rule puts it in the current period after today: nor this */
    LINE_FAULT_KINDS,    /* the number of the above */
};

/* The first way in which the line does not fit, or LINE_FITS.  longer: it
 * had more than 78 bytes before loading cut it. */
LineFault line_fault(LineText text, bool longer);

/* Eight bytes of a text as one word, in the processor's byte order: a
 * pattern loaded the same way picks the same bytes on any processor. */
inline uint64_t eight_bytes(const char* bytes)
{
    uint64_t word;
    memcpy(&word, bytes, sizeof word);
    return word;
}

constexpr uint64_t EACH_BYTE = 0x0101010101010101u;

/* The top bit of each byte of word that is a digit, "0" to "9": of the
 * bytes below 128, those that adding 0x50 lifts to 128 or more (from "0"
 * on) and adding 0x46 does not (below ":").  No sum carries into the next
 * byte, since the top bits are cleared first. */
inline uint64_t digit_bytes(uint64_t word)
{
    uint64_t low = word & (0x7F * EACH_BYTE);
    return (low + 0x50 * EACH_BYTE) & ~(low + 0x46 * EACH_BYTE) & ~word & (0x80 * EACH_BYTE);
}

/* The top bit of each byte of word that is a space (32): of the bytes below
 * 128, those that adding 0x60 lifts to 128 or more and adding 0x5F does
 * not. */
inline uint64_t space_bytes(uint64_t word)
{
    uint64_t low = word & (0x7F * EACH_BYTE);
    return (low + 0x60 * EACH_BYTE) & ~(low + 0x5F * EACH_BYTE) & ~word & (0x80 * EACH_BYTE);
}

/* A quick test of the common line, for speed: true only for a line that
 * line_fault finds fitting (a test holds it against line_fault).  It
 * vouches for a line of 43 to 78 bytes, not cut, with two digits at the
 * Month's columns and two at the Day's, each ended by a non-digit, a Month
 * of 1 to 12 and a Day of 1 to 28, which every month has, 29 or 30
 * outside February, or 31 in a month of 31 days; digits in all
 * six columns of the connection time; a digit at column 36 and only
 * spaces or digits from the fee's column up to it; and no space at the
 * name's column.  Any other line is left to line_fault. */
inline bool fits_plainly(LineText text, bool longer)
{
    constexpr size_t SHORTEST = COLUMN_NET_NAME + 1;
    constexpr unsigned DAYS_EVERY_MONTH_HAS = 28;
    constexpr unsigned DAYS_EVERY_OTHER_MONTH_HAS = 30;   /* every month but February */
    constexpr unsigned DAYS_OF_LONG_MONTHS = 31;
    constexpr unsigned LONG_MONTHS = 1u << 1 | 1u << 3 | 1u << 5 | 1u << 7 | 1u << 8 | 1u << 10 | 1u << 12;
    static_assert(COLUMN_MONTH == 3 && COLUMN_DAY == 6 && COLUMN_HOURS == 22 && COLUMN_FEE == 30,
                  "the patterns below follow the layout's columns");
    if (text.length < SHORTEST || longer)
        return false;
    const char* b = text.bytes;
    /* Columns 1 to 8, 22 to 29 and 30 to 37, a top bit for each byte
     * that must be a digit, or a space or a digit, or no digit. */
    const uint64_t dateDigits = eight_bytes("\0\0\x80\x80\0\x80\x80\0");
    const uint64_t dateEnds = eight_bytes("\0\0\0\0\x80\0\0\x80");
    const uint64_t timeDigits = eight_bytes("\x80\x80\0\x80\x80\0\x80\x80");
    const uint64_t feeDigit = eight_bytes("\0\0\0\0\0\0\x80\0");
    const uint64_t feeLead = eight_bytes("\x80\x80\x80\x80\x80\x80\0\0");
    uint64_t date = digit_bytes(eight_bytes(b + 1));
    uint64_t time = digit_bytes(eight_bytes(b + COLUMN_HOURS));
    uint64_t feeWord = eight_bytes(b + COLUMN_FEE);
    uint64_t fee = digit_bytes(feeWord);
    bool plain = ((date & dateDigits) == dateDigits) & ((date & dateEnds) == 0) &
                 ((time & timeDigits) == timeDigits) & ((fee & feeDigit) == feeDigit) &
                 (((fee | space_bytes(feeWord)) & feeLead) == feeLead) & (b[COLUMN_NET_NAME] != ' ');
    unsigned month = (b[3] - '0') * 10u + (b[4] - '0');
    unsigned day = (b[6] - '0') * 10u + (b[7] - '0');
    /* Bitwise, not "||": one branch for the whole test. */
    bool everyYearHas = (day - 1u < DAYS_EVERY_MONTH_HAS) | ((day - 1u < DAYS_EVERY_OTHER_MONTH_HAS) & (month != 2)) |
                        ((day == DAYS_OF_LONG_MONTHS) & ((LONG_MONTHS >> (month & 15u)) & 1u));
    return plain & (month - 1u < 12u) & everyYearHas;
}

/* The date of a line that fits_plainly vouches for, from its two-digit
 * fields where they lie: read_line_date's, for speed.  A zero byte before
 * the Day's field would end the text that read_line_date reads: such a
 * line is left to it. */
inline LineDate plain_line_date(LineText text)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text.bytes);
    if ((b[0] == 0) | (b[1] == 0) | (b[2] == 0) | (b[5] == 0))
        return read_line_date(text.bytes, text.length);
    return LineDate{static_cast<uint16_t>((b[3] - '0') * 10 + (b[4] - '0')),
                    static_cast<uint16_t>((b[6] - '0') * 10 + (b[7] - '0')), false};
}

/* Walks a batch's lines with the loader's note of its long ones. */
struct LongLineCursor {
    const LongLines* longLines;
    size_t next;   /* the next note not yet reached */
};

/* Whether line index of the batch was cut; asked in rising order, not
 * necessarily of every line. */
inline bool is_long_line(LongLineCursor* cursor, size_t index)
{
    const LongLines* notes = cursor->longLines;
    while (cursor->next < notes->count && notes->at[cursor->next] < index)
        cursor->next++;
    return cursor->next < notes->count && notes->at[cursor->next] == index;
}

/* The index of the batch's next cut line from index on, or end if none
 * comes before end. */
inline size_t next_long_line(LongLineCursor* cursor, size_t index, size_t end)
{
    const LongLines* notes = cursor->longLines;
    while (cursor->next < notes->count && notes->at[cursor->next] < index)
        cursor->next++;
    return cursor->next < notes->count && notes->at[cursor->next] < end ? notes->at[cursor->next] : end;
}

/* line_fault's answer, by the quick test where it vouches. */
inline bool line_fits(LineText text, bool longer)
{
    return fits_plainly(text, longer) || line_fault(text, longer) == LINE_FITS;
}

/* The period a run of plainly fitting lines keeps to: lines whose period,
 * by startDay, starts in periodMonth (line_period_month), none of them
 * after today by notAfter; periodMonth 0,
 * any period. */
struct FittingPeriod {
    uint16_t startDay;
    int periodMonth;
    TodayLimit notAfter{0, 0};   /* and none dated after today by it (is_after_today) */
};

constexpr FittingPeriod ANY_PERIOD{1, 0};

/* How many of the first count lines fits_plainly vouches for, one after
 * the other, as not cut, each of period: the plain loop. */
size_t plainly_fitting_run_plain(const LineText* lines, size_t count, FittingPeriod period = ANY_PERIOD);

/* Whether the year rule's step took the first line of the group that
 * waited as out of order (year_walk.h): as undated, in the walk's latest
 * period or, before its first, in none. */
inline bool takes_out_of_order(const RuleStep* step)
{
    return step->group == GROUP_UNDATED || step->group == GROUP_NO_PERIOD;
}

#endif
