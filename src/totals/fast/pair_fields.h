/*
 * A pair of lines' fee and connection time read at once with AVX2, each
 * line in one half of a register: the reader of the pair loops that sum
 * the kept lines (pair_sums.cpp) and that tally the nets (net_runs.cpp).
 * For a pair of the common shape it gives the figures of parse_fee and
 * parse_duration (totals.h); a pair of any other shape it only marks.
 */
#ifndef ZAVCALC_PAIR_FIELDS_H
#define ZAVCALC_PAIR_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "fast/fast_target.h"
#include "period_log/read/log_line.h"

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

#endif
