/*
 * Summing kept lines with AVX2, two at a time.  It exists for speed: when
 * every line of a long log is kept, reading each line's fee and connection
 * time is most of the summing.  per_line_bench measures it a line
 * (BM_SumKeptLines), against the plain rule's BM_AddToTotals.
 * For every line it must give the figures of the plain rule (parse_fee,
 * parse_duration and belongs_to_net, totals.h); a line of any other
 * shape than the common one is read by that rule itself.
 */
#include "totals/fast/pair_sums.h"

#include <immintrin.h>

#include "fast/fast_target.h"
#include "saturate.h"

namespace {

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

__attribute__((target(FAST_TARGET), always_inline)) inline PairFields read_pair_fields(const char* first,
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
 * so many (at most 362,340 a line in the largest, h*3600 + m*60), and few
 * enough that the pairs' figures, kept for the net, fit in a small array. */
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
                      const bool* plainPairs, NetNames net, UsageTotals* totals)
{
    for (size_t k = 0; k < pairs; k++) {
        if (plainPairs[k])
            continue;
        for (unsigned half = 0; half < 2; half++) {
            if (!belongs_to_net(lines[2 * k + half], net))
                continue;
            totals->netAccessCount++;
            totals->netFee = saturating_add(totals->netFee, half_fee(pairLanes[k] + 4 * half));
            totals->netSeconds = saturating_add(totals->netSeconds, half_seconds(pairLanes[k] + 4 * half));
        }
    }
}

__attribute__((target(FAST_TARGET))) int64_t lane_total(__m256i lanes, unsigned first)
{
    alignas(32) int32_t values[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(values), lanes);
    return int64_t{values[first]} + values[first + 4];
}

/* Sums up to LANE_RUN lines.  The loop over pairs calls nothing, so that
 * its constants stay in registers: a pair of another shape is only marked,
 * and read by the plain rule afterwards, and so is the net's share.  The
 * order of the lines does not change a sum (see below). */
__attribute__((target(FAST_TARGET))) void add_run_avx2(const LineText* lines, size_t count, NetNames net,
                                                       UsageTotals* totals)
{
    alignas(32) int32_t pairLanes[RUN_PAIRS][8];
    bool plainPairs[RUN_PAIRS];
    bool netChosen = net_chosen(net);
    bool anyPlain = false;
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
            if (netChosen)   /* the net's share is read from the lanes afterwards */
                _mm256_store_si256(reinterpret_cast<__m256i*>(pairLanes[k]), fields.parts);
        }
        plainPairs[k] = plain;
        anyPlain |= plain;
    }
    for (size_t k = 0; anyPlain && k < pairs; k++) {
        if (plainPairs[k]) {
            add_to_totals(lines[2 * k], net, totals);
            add_to_totals(lines[2 * k + 1], net, totals);
        }
    }
    if (count % 2 != 0)
        add_to_totals(lines[count - 1], net, totals);
    if (netChosen)
        add_pairs_to_net(lines, pairs, pairLanes, plainPairs, net, totals);
    /* Every figure here is at least 0, so where the fee saturates does not
     * change the sum; the second sums cannot come near the ends of 64 bits. */
    totals->totalFee = saturating_add(totals->totalFee, lane_total(lanes, 2) * 10000 + lane_total(lanes, 3));
    totals->totalSeconds = saturating_add(totals->totalSeconds, lane_total(lanes, 0) + lane_total(lanes, 1));
}

}  // namespace

void add_lines_avx2(const LineText* lines, size_t count, NetNames net, UsageTotals* totals)
{
    for (size_t done = 0; done < count; done += LANE_RUN) {
        size_t run = count - done < LANE_RUN ? count - done : LANE_RUN;
        add_run_avx2(lines + done, run, net, totals);
    }
}

/* The lanes of a pair of the common shape give each line's figures; a pair
 * of any other shape is read by the plain readers. */
__attribute__((target(FAST_TARGET))) void read_line_figures_avx2(const LineText* lines, size_t count,
                                                                 LineFigures* figures)
{
    size_t k = 0;
    for (; k + 1 < count; k += 2) {
        const LineText* pair = lines + k;
        if ((pair[0].length >= FAST_LINE_LENGTH) & (pair[1].length >= FAST_LINE_LENGTH)) {
            PairFields fields = read_pair_fields(pair[0].bytes, pair[1].bytes);
            if (fields.common) {
                alignas(32) int32_t lanes[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), fields.parts);
                /* at most 362,439 seconds a line (99:99:99): the sum fits 32 bits */
                figures[k] = LineFigures{half_fee(lanes), static_cast<int32_t>(half_seconds(lanes))};
                figures[k + 1] = LineFigures{half_fee(lanes + 4), static_cast<int32_t>(half_seconds(lanes + 4))};
                continue;
            }
        }
        figures[k] = LineFigures{parse_fee(pair[0]), parse_duration(pair[0])};
        figures[k + 1] = LineFigures{parse_fee(pair[1]), parse_duration(pair[1])};
    }
    if (k < count)
        figures[k] = LineFigures{parse_fee(lines[k]), parse_duration(lines[k])};
}
