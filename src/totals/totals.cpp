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
#include "vector_units.h"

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

/* One line's figures added to the sums, and to the net's when it is the
 * chosen one. */
struct LineSums {
    int64_t fees;
    int64_t seconds;
};

inline __attribute__((always_inline)) void add_line(LineText text, const char* netName, LineSums* sums,
                                                    UsageTotals* totals)
{
    int64_t fee = fee_of(text);
    int64_t time = seconds_of(text);
    sums->fees = saturating_add(sums->fees, fee);
    sums->seconds = saturating_add(sums->seconds, time);
    if (netName[0] != '\0' && net_matches(text, netName)) {
        totals->netAccessCount++;
        totals->netFee = saturating_add(totals->netFee, fee);
        totals->netSeconds = saturating_add(totals->netSeconds, time);
    }
}

void add_lines_plain(const LineText* lines, size_t count, const char* netName, LineSums* sums,
                     UsageTotals* totals)
{
    for (size_t i = 0; i < count; i++)
        add_line(lines[i], netName, sums, totals);
}

#if ZAVCALC_X86
/* With AVX2, two lines at a time, each in one half of a register: the
 * sixteen bytes from the time column hold the time field in their first
 * eight and, in the common shape, the whole fee field in the other eight.
 * Each eight is a 64-bit lane, so the fee's digits are found with 64-bit
 * arithmetic on byte masks, shifted right up against the lane's end by a
 * shift of each lane's own, and joined with the time's digits by two
 * multiply-adds into hours, minutes, seconds and two four-digit halves of
 * the fee.  A line of any other shape is read by the plain readers, which
 * give the same figures for every line.
 *
 * The common shape is six time digits, and in the fee field blanks, one to
 * seven digits and a byte that is not a digit, all within the sixteen
 * bytes.  For it the plain readers give just these figures: white space is
 * skipped only up to the first digit, and the run of digits is too short
 * to saturate. */
constexpr size_t FIELD_BYTES = 16;
constexpr size_t FAST_LINE_LENGTH = COLUMN_HOURS + FIELD_BYTES;   /* all sixteen bytes are the line's */
constexpr int FEE_LANES = 0xCC;   /* for a 32-bit blend: the fee's 64-bit lanes, 1 and 3 */
constexpr int8_t ZERO_BYTE = -128;   /* a shuffle index that gives 0 */

struct PairFields {
    __m256i parts;   /* per half: h*3600 + m*60, s, the fee's top and bottom four digits */
    bool common;     /* both lines are of the common shape */
};

__attribute__((target("avx2"), always_inline)) inline PairFields read_pair_fields(const char* first,
                                                                                   const char* second)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i allOnes = _mm256_set1_epi8(-1);
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i eight = _mm256_set1_epi64x(8);
    const __m256i byteOnes = _mm256_set1_epi8(1);
    const __m256i timeDigits = _mm256_set1_epi64x(0xFFFF00FFFF00FFFFll);   /* bytes 0, 1, 3, 4, 6, 7 */
    /* the time's digits to bytes 0 to 5, in pairs; the fee stays */
    const __m256i pickTime = _mm256_setr_epi8(0, 1, 3, 4, 6, 7, ZERO_BYTE, ZERO_BYTE, 8, 9, 10, 11, 12, 13, 14, 15,
                                              0, 1, 3, 4, 6, 7, ZERO_BYTE, ZERO_BYTE, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i tensAndOnes = _mm256_setr_epi8(10, 1, 10, 1, 10, 1, 0, 0, 10, 1, 10, 1, 10, 1, 10, 1,
                                                 10, 1, 10, 1, 10, 1, 0, 0, 10, 1, 10, 1, 10, 1, 10, 1);
    const __m256i places = _mm256_setr_epi16(3600, 60, 1, 0, 100, 1, 100, 1, 3600, 60, 1, 0, 100, 1, 100, 1);

    __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + COLUMN_HOURS))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + COLUMN_HOURS)), 1);
    __m256i digit = _mm256_and_si256(_mm256_cmpgt_epi8(raw, _mm256_set1_epi8('0' - 1)),
                                     _mm256_cmpgt_epi8(_mm256_set1_epi8('9' + 1), raw));
    __m256i nonBlank = _mm256_xor_si256(_mm256_cmpeq_epi8(raw, _mm256_set1_epi8(' ')), allOnes);
    /* x & -x keeps a lane's lowest set bit, here the first bit of a byte;
     * -x alone sets every bit from it on */
    __m256i firstNonBlank = _mm256_and_si256(nonBlank, _mm256_sub_epi64(zero, nonBlank));
    __m256i fromStart = _mm256_sub_epi64(zero, firstNonBlank);
    __m256i laterNonDigits = _mm256_andnot_si256(digit, fromStart);
    __m256i firstNonDigit = _mm256_and_si256(laterNonDigits, _mm256_sub_epi64(zero, laterNonDigits));
    __m256i beforeEnd = _mm256_sub_epi64(firstNonDigit, one);
    __m256i run = _mm256_and_si256(fromStart, beforeEnd);

    /* the fee starts with a digit and ends within its eight bytes */
    __m256i feeOther = _mm256_or_si256(_mm256_cmpeq_epi64(_mm256_and_si256(firstNonBlank, digit), zero),
                                       _mm256_cmpeq_epi64(firstNonDigit, zero));
    __m256i timeOther = _mm256_xor_si256(_mm256_cmpeq_epi64(_mm256_and_si256(digit, timeDigits), timeDigits), allOnes);
    __m256i other = _mm256_blend_epi32(timeOther, feeOther, FEE_LANES);

    /* the fee's digits end before byte e: shifted on by 8 - e bytes */
    __m256i end = _mm256_sad_epu8(_mm256_and_si256(beforeEnd, byteOnes), zero);
    __m256i shift = _mm256_blend_epi32(zero, _mm256_slli_epi64(_mm256_sub_epi64(eight, end), 3), FEE_LANES);
    __m256i keep = _mm256_blend_epi32(digit, run, FEE_LANES);
    __m256i values = _mm256_and_si256(_mm256_sub_epi8(raw, _mm256_set1_epi8('0')), keep);
    __m256i moved = _mm256_shuffle_epi8(_mm256_sllv_epi64(values, shift), pickTime);
    PairFields fields;
    fields.parts = _mm256_madd_epi16(_mm256_maddubs_epi16(moved, tensAndOnes), places);
    fields.common = _mm256_movemask_pd(_mm256_castsi256_pd(other)) == 0;
    return fields;
}

/* Lines summed at a time: into 32-bit lanes, which cannot overflow within
 * so many (at most 362,340 a line in the largest), and few enough that the
 * pairs' figures, kept for the net, fit in a small array. */
constexpr size_t LANE_RUN = 256;
constexpr size_t RUN_PAIRS = LANE_RUN / 2;

/* One half of a pair's lanes: h*3600 + m*60, s, and the fee's top and
 * bottom four digits. */
inline int64_t half_seconds(const int32_t* parts)
{
    return int64_t{parts[0]} + parts[1];
}

inline int64_t half_fee(const int32_t* parts)
{
    return int64_t{parts[2]} * 10000 + parts[3];
}

/* The net's figures of the pairs read in lanes, from their lanes. */
void add_pairs_to_net(const LineText* lines, size_t pairs, const int32_t (*pairLanes)[8],
                      const bool* plainPairs, const char* netName, UsageTotals* totals)
{
    for (size_t k = 0; k < pairs; k++) {
        if (plainPairs[k])
            continue;
        for (unsigned half = 0; half < 2; half++) {
            if (!net_matches(lines[2 * k + half], netName))
                continue;
            totals->netAccessCount++;
            totals->netFee = saturating_add(totals->netFee, half_fee(pairLanes[k] + 4 * half));
            totals->netSeconds = saturating_add(totals->netSeconds, half_seconds(pairLanes[k] + 4 * half));
        }
    }
}

__attribute__((target("avx2"))) int64_t lane_total(__m256i lanes, unsigned first)
{
    alignas(32) int32_t values[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(values), lanes);
    return int64_t{values[first]} + values[first + 4];
}

/* Sums up to LANE_RUN lines.  The loop over pairs calls nothing, so that
 * its constants stay in registers: a pair of another shape is only marked,
 * and read the plain way afterwards, and so is the net's share.  The order
 * of the lines does not change a sum (see below). */
__attribute__((target("avx2"))) void add_lines_avx2(const LineText* lines, size_t count, const char* netName,
                                                    LineSums* sums, UsageTotals* totals)
{
    alignas(32) int32_t pairLanes[RUN_PAIRS][8];
    bool plainPairs[RUN_PAIRS];
    __m256i lanes = _mm256_setzero_si256();
    size_t pairs = count / 2;
    for (size_t k = 0; k < pairs; k++) {
        const LineText* pair = lines + 2 * k;
        bool plain = (pair[0].length < FAST_LINE_LENGTH) | (pair[1].length < FAST_LINE_LENGTH);
        if (!plain) {
            PairFields fields = read_pair_fields(pair[0].bytes, pair[1].bytes);
            plain = !fields.common;
            /* a pair of another shape adds nothing here */
            lanes = _mm256_add_epi32(lanes, _mm256_andnot_si256(_mm256_set1_epi32(-static_cast<int>(plain)), fields.parts));
            _mm256_store_si256(reinterpret_cast<__m256i*>(pairLanes[k]), fields.parts);
        }
        plainPairs[k] = plain;
    }
    for (size_t k = 0; k < pairs; k++)
        if (plainPairs[k])
            add_lines_plain(lines + 2 * k, 2, netName, sums, totals);
    add_lines_plain(lines + 2 * pairs, count - 2 * pairs, netName, sums, totals);
    if (netName[0] != '\0')
        add_pairs_to_net(lines, pairs, pairLanes, plainPairs, netName, totals);
    /* Every figure here is at least 0, so where the fee saturates does not
     * change the sum; the second sums cannot come near the ends of 64 bits. */
    sums->fees = saturating_add(sums->fees, lane_total(lanes, 2) * 10000 + lane_total(lanes, 3));
    sums->seconds = saturating_add(sums->seconds, lane_total(lanes, 0) + lane_total(lanes, 1));
}
#endif

/* The lines' figures summed in locals, then added to the totals once: the
 * lines are independent of each other, so the processor works on several
 * at a time. */
void add_kept_lines_to(const LineText* lines, size_t count, const char* netName, UsageTotals* totals)
{
    LineSums sums{totals->totalFee, totals->totalSeconds};
#if ZAVCALC_X86
    if (count > 1 && avx2_in_use()) {
        for (size_t done = 0; done < count; done += LANE_RUN) {
            size_t run = count - done < LANE_RUN ? count - done : LANE_RUN;
            add_lines_avx2(lines + done, run, netName, &sums, totals);
        }
    } else
#endif
        add_lines_plain(lines, count, netName, &sums, totals);
    totals->totalFee = sums.fees;
    totals->totalSeconds = sums.seconds;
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
