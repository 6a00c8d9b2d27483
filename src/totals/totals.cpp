/*
 * Usage totals.  Every stored record counts, also one dated outside the
 * period after the first one inside it.  Fees, counts and second sums are
 * kept whole: a month's bill that no longer fits 16 bits must still be
 * printed right, not wrapped into a plausible wrong number.
 */
#include "totals.h"

#include <cstring>

#include "log_line.h"
#include "saturate.h"

namespace {

/* One two-character connection field: white space, one sign, digits. */
int32_t parse_time_field(LineText text, size_t column)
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
    int32_t value = 0;
    for (; i < end && is_digit(static_cast<unsigned char>(text.bytes[i])); i++)
        value = value * 10 + (text.bytes[i] - '0');   /* two digits at most */
    return negative ? -value : value;
}

/* The first record at which summing begins: the first that lies in the
 * period or falls on the start day.  Loading keeps lines only from the first
 * one in the period on, so this is record 0 whenever there is one. */
uint64_t first_summed_record(const LogTable* table, const AccountingPeriod* period)
{
    for (uint64_t i = 0; i < table->recordCount; i++) {
        LineText text = record_text(log_record(table, i));
        LineDate date = read_line_date(text.bytes, text.length);
        if (is_in_period(period, date.month, date.day) || date.day == period->startDay)
            return i;
    }
    return table->recordCount;
}

/* Eight bytes from p, the first in the lowest byte. */
uint64_t load_eight(const char* p)
{
    uint64_t word;
    memcpy(&word, p, sizeof word);
    return word;
}

constexpr uint64_t EVERY_BYTE = 0x0101010101010101ull;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;

/* Each byte of word less '0', modulo 256 in its own byte.  A plain 64-bit
 * subtraction would borrow from the next byte wherever a byte is below '0'
 * (a blank between the time fields, say) and change the digit after it:
 * with every high bit set first, no byte can borrow, and the high bits are
 * put right afterwards. */
inline uint64_t less_zero_digit(uint64_t word)
{
    return ((word | HIGH_BITS) - '0' * EVERY_BYTE) ^ (~word & HIGH_BITS);
}

/* The fee of the common shape, a few blanks and at most seven digits well
 * inside the line, read sixteen bytes at a time; false for any other.  Both
 * words are loaded at once and shifted, so no load waits on another. */
inline __attribute__((always_inline)) bool parse_plain_fee(LineText text, int64_t* fee)
{
    constexpr size_t WORD = 8;
    if (text.length < COLUMN_FEE + 2 * WORD)
        return false;
    uint64_t low = load_eight(text.bytes + COLUMN_FEE);
    uint64_t high = load_eight(text.bytes + COLUMN_FEE + WORD);
    uint64_t blanks = low ^ (' ' * EVERY_BYTE);
    if (blanks == 0)
        return false;
    unsigned skip = static_cast<unsigned>(__builtin_ctzll(blanks)) & ~7u;   /* bits of blanks */
    uint64_t word = skip == 0 ? low : (low >> skip) | (high << (64 - skip));
    /* each byte less '0', and a high bit where that is not 0 to 9 */
    uint64_t digits = less_zero_digit(word);
    uint64_t notDigits = (((digits & ~HIGH_BITS) + (0x76 * EVERY_BYTE)) | digits) & HIGH_BITS;
    if (notDigits == 0)
        return false;
    unsigned count = static_cast<unsigned>(__builtin_ctzll(notDigits)) >> 3;
    if (count == 0)   /* a tab or other white space, or no digit: the careful way */
        return false;
    /* the digits moved to the top with zeros before them, then joined in
     * pairs, fours and eights */
    uint64_t value = digits << (8 * (WORD - count));
    value = (value * 10) + (value >> 8);
    value = ((value & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    value = ((value & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
    *fee = static_cast<int64_t>(value);
    return true;
}

inline __attribute__((always_inline)) int64_t fee_of(LineText text)
{
    int64_t plain;
    if (parse_plain_fee(text, &plain))
        return plain;
    size_t i = COLUMN_FEE;
    while (i < text.length && is_white_space(static_cast<unsigned char>(text.bytes[i])))
        i++;
    int64_t fee = 0;
    for (; i < text.length && is_digit(static_cast<unsigned char>(text.bytes[i])); i++)
        fee = saturating_append_digit(fee, text.bytes[i] - '0');
    return fee;
}

inline __attribute__((always_inline)) int32_t seconds_of(LineText text)
{
    /* The common shape, "HH:MM:SS" all digits, read as one word. */
    if (text.length >= COLUMN_SECONDS + TIME_FIELD_WIDTH) {
        constexpr uint64_t DIGIT_PLACES = 0x8080008080008080ull;   /* bytes 0, 1, 3, 4, 6, 7 */
        uint64_t digits = less_zero_digit(load_eight(text.bytes + COLUMN_HOURS));
        uint64_t notDigits = (((digits & ~HIGH_BITS) + (0x76 * EVERY_BYTE)) | digits) & HIGH_BITS;
        if ((notDigits & DIGIT_PLACES) == 0) {
            auto two = [&](unsigned at) {
                return static_cast<int32_t>((digits >> (8 * at)) & 0xFF) * 10 +
                       static_cast<int32_t>((digits >> (8 * at + 8)) & 0xFF);
            };
            return two(0) * 3600 + two(3) * 60 + two(6);
        }
    }
    return parse_time_field(text, COLUMN_HOURS) * 3600 + parse_time_field(text, COLUMN_MINUTES) * 60 +
           parse_time_field(text, COLUMN_SECONDS);
}

/* The lines' figures summed in locals, then added to the totals once: the
 * lines are independent of each other, so the processor works on several
 * at a time. */
void add_kept_lines_to(const LineText* lines, size_t count, const char* netName, UsageTotals* totals)
{
    int64_t fees = totals->totalFee, seconds = totals->totalSeconds;
    for (size_t i = 0; i < count; i++) {
        int64_t fee = fee_of(lines[i]);
        int64_t time = seconds_of(lines[i]);
        fees = saturating_add(fees, fee);
        seconds = saturating_add(seconds, time);
        if (netName[0] != '\0' && net_matches(lines[i], netName)) {
            totals->netAccessCount++;
            totals->netFee = saturating_add(totals->netFee, fee);
            totals->netSeconds = saturating_add(totals->netSeconds, time);
        }
    }
    totals->totalFee = fees;
    totals->totalSeconds = seconds;
}

}  // namespace

int64_t parse_fee(LineText text)
{
    return fee_of(text);
}

int32_t parse_duration(LineText text)
{
    return seconds_of(text);
}

HmsTime split_seconds(int64_t seconds)
{
    int64_t rest = seconds % 3600;
    return HmsTime{seconds / 3600, rest / 60, rest % 60};
}

bool net_matches(LineText text, const char* netName)
{
    if (netName[0] == '\0')
        return false;
    /* The record's name runs from its column to the first space, which
     * belongs to the name; so a netName ending in a space matches only a
     * whole field. */
    size_t i = COLUMN_NET_NAME;
    for (size_t k = 0; netName[k] != '\0'; k++, i++) {
        if (i >= text.length || text.bytes[i] != netName[k])
            return false;
        if (text.bytes[i] == ' ')
            return netName[k + 1] == '\0';
    }
    return true;
}

void add_to_totals(LineText text, const char* netName, UsageTotals* totals)
{
    add_kept_lines_to(&text, 1, netName, totals);
}

void add_kept_lines(void* runningTotals, const LineText* lines, size_t count)
{
    RunningTotals* running = static_cast<RunningTotals*>(runningTotals);
    add_kept_lines_to(lines, count, running->netName, running->totals);
}

int64_t sum_usage(const LogTable* table, const AccountingPeriod* period,
                  const RunOptions* options, UsageTotals* totals)
{
    for (uint64_t i = first_summed_record(table, period); i < table->recordCount; i++)
        add_to_totals(record_text(log_record(table, i)), options->netName, totals);
    return totals->totalFee;
}
