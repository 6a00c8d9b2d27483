/*
 * Before the period begins, most of a long log is lines of earlier months,
 * and all that matters of each is that it lies outside the period.  This
 * filter answers that for 64 places at once: bit i of its mask is set when a
 * line beginning at byte i surely lies outside, because its Month field is
 * two digits naming none of the months that could pass, with no carriage
 * return before or just after them to move the field.  Lines it does not
 * vouch for get the full test.
 *
 * The answer looks at the six bytes from each place on, which may run on
 * into the next line when a line is short; it stays right, since a line too
 * short for the field has month 0, and one that ends inside the field has no
 * digit where one is asked for.
 */
#ifndef ZAVCALC_DATE_FILTER_H
#define ZAVCALC_DATE_FILTER_H

#include <cstdint>

#include "byte_masks.h"

/* The two-digit months that a line may hold and still lie in the period:
 * the start month, the one after it (13 after 12, as the in-period test
 * counts), and January after December. */
struct MonthDigits {
    char tens[3];
    char ones[3];
};

inline MonthDigits month_digits(unsigned startMonth)
{
    unsigned months[3] = {startMonth, startMonth + 1, startMonth == 12 ? 1u : startMonth};
    MonthDigits digits;
    for (int i = 0; i < 3; i++) {
        digits.tens[i] = static_cast<char>('0' + months[i] / 10 % 10);
        digits.ones[i] = static_cast<char>('0' + months[i] % 10);
    }
    return digits;
}

inline bool surely_outside_at(const char* at, MonthDigits m)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(at);
    auto digit = [](unsigned char c) -> unsigned { return static_cast<unsigned>(c - '0') < 10u; };
    bool noReturn = (b[0] != '\r') & (b[1] != '\r') & (b[2] != '\r') & (b[5] != '\r');
    bool twoDigits = digit(b[3]) & digit(b[4]) & !digit(b[5]);
    bool named = false;
    for (int i = 0; i < 3; i++)
        named |= (at[3] == m.tens[i]) & (at[4] == m.ones[i]);
    return noReturn & twoDigits & !named;
}

inline uint64_t surely_outside_plain(const char* at, MonthDigits m)
{
    uint64_t mask = 0;
    for (unsigned i = 0; i < MASK_BYTES; i++)
        mask |= static_cast<uint64_t>(surely_outside_at(at + i, m)) << i;
    return mask;
}

#if ZAVCALC_X86
/* The SSE2 form.  "digit" is (c - '0') as unsigned no greater than 9.
 * Carriage returns are rare but for the one that ends each line of a CRLF
 * log, which lies far from the Month field of the next line; so their
 * places come as one mask, and the four places each start must keep clear
 * of them (bytes 0, 1, 2 and 5) are worked out with shifts. */
__attribute__((target("sse2"))) inline uint64_t surely_outside_sse2(const char* at, MonthDigits m)
{
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9), cr = _mm_set1_epi8('\r');
    const __m128i t0 = _mm_set1_epi8(m.tens[0]), t1 = _mm_set1_epi8(m.tens[1]), t2 = _mm_set1_epi8(m.tens[2]);
    const __m128i o0 = _mm_set1_epi8(m.ones[0]), o1 = _mm_set1_epi8(m.ones[1]), o2 = _mm_set1_epi8(m.ones[2]);
    auto digit = [&](__m128i v) { return _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(v, zero), nine), nine); };
    uint64_t good = 0, returns = 0, laterReturns = 0;
    for (unsigned k = 0; k < MASK_BYTES / 16; k++) {
        const char* p = at + 16 * k;
        __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3));
        __m128i b4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        __m128i b5 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 5));
        __m128i named = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(b3, t0), _mm_cmpeq_epi8(b4, o0)),
                                                  _mm_and_si128(_mm_cmpeq_epi8(b3, t1), _mm_cmpeq_epi8(b4, o1))),
                                     _mm_and_si128(_mm_cmpeq_epi8(b3, t2), _mm_cmpeq_epi8(b4, o2)));
        __m128i shape = _mm_andnot_si128(_mm_or_si128(named, digit(b5)), _mm_and_si128(digit(b3), digit(b4)));
        good |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(shape))} << (16 * k);
        returns |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b0, cr)))} << (16 * k);
        laterReturns |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b5, cr)))} << (16 * k);
    }
    if ((returns | laterReturns) == 0)
        return good;
    /* bit i of laterReturns is byte i + 5, so its top five bits are bytes 64 to 68 */
    uint64_t spill = laterReturns >> 59;
    uint64_t near = returns | (returns >> 1 | spill << 63) | (returns >> 2 | spill << 62) | laterReturns;
    return good & ~near;
}

/* The same answer for eight lines at once, one in each lane, given where
 * they begin: bit k set when the line at block + starts[k] surely lies
 * outside.  Its six bytes come by two gathers of four bytes each. */
__attribute__((target("avx2"))) inline unsigned surely_outside_lines_avx2(const char* block, __m256i starts,
                                                                          MonthDigits m)
{
    const __m256i pair0 = _mm256_set1_epi32(m.tens[0] | m.ones[0] << 8);
    const __m256i pair1 = _mm256_set1_epi32(m.tens[1] | m.ones[1] << 8);
    const __m256i pair2 = _mm256_set1_epi32(m.tens[2] | m.ones[2] << 8);
    const __m256i first = _mm256_i32gather_epi32(reinterpret_cast<const int*>(block), starts, 1);     /* bytes 0-3 */
    const __m256i month = _mm256_i32gather_epi32(reinterpret_cast<const int*>(block + 3), starts, 1); /* bytes 3-6 */
    const __m256i cr = _mm256_set1_epi8('\r');
    __m256i returns = _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(first, cr), _mm256_set1_epi32(0x00FFFFFF)),
                                      _mm256_and_si256(_mm256_cmpeq_epi8(month, cr), _mm256_set1_epi32(0x00FF0000)));
    __m256i digits = _mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_sub_epi8(month, _mm256_set1_epi8('0')),
                                                       _mm256_set1_epi8(9)),
                                       _mm256_set1_epi8(9));
    /* bytes 3 and 4 digits, byte 5 not */
    __m256i shape = _mm256_cmpeq_epi32(_mm256_and_si256(digits, _mm256_set1_epi32(0x00FFFFFF)),
                                       _mm256_set1_epi32(0x0000FFFF));
    __m256i field = _mm256_and_si256(month, _mm256_set1_epi32(0xFFFF));
    __m256i named = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(field, pair0), _mm256_cmpeq_epi32(field, pair1)),
                                    _mm256_cmpeq_epi32(field, pair2));
    __m256i good = _mm256_andnot_si256(named, _mm256_and_si256(shape, _mm256_cmpeq_epi32(returns, _mm256_setzero_si256())));
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(good)));
}
#endif

#endif
