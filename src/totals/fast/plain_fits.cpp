/*
 * The quick test of a fitting line with AVX2, and of its period when one is
 * asked for: four lines a register, each in a 64-bit lane holding the eight
 * bytes of one of the test's words; four lines of which one is too short
 * to hold them are left to the plain loop a line at a time.
 */
#include "totals/fast/plain_fits.h"

#include <cstdint>
#include <immintrin.h>

#include "fast/fast_target.h"
#include "totals/line_check.h"

namespace {

constexpr unsigned LANES = 4;
constexpr size_t DATE_WORD = 1;                   /* columns 1 to 8, as fits_plainly reads them */
constexpr size_t NAME_WORD = COLUMN_NET_NAME - 7;  /* its last byte is the name's column */

/* All ones in each byte of the word that is one of "0" to "9". */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i digit_lanes(__m256i bytes)
{
    const __m256i nine = _mm256_set1_epi8(9);
    __m256i values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_max_epu8(values, nine), nine);
}

/* All ones in each lane where (bytes & pattern) == pattern. */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i has_all(__m256i bytes, const char* pattern)
{
    __m256i want = _mm256_set1_epi64x(static_cast<long long>(eight_bytes(pattern)));
    return _mm256_cmpeq_epi64(_mm256_and_si256(bytes, want), want);
}

/* All ones in each lane where lo <= value <= hi. */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i within(__m256i value, long long lo, long long hi)
{
    return _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_set1_epi64x(lo), value),
                               _mm256_cmpgt_epi64(_mm256_set1_epi64x(hi + 1), value));
}

/* Each lane's eight bytes from column of its line, read one line at a
 * time: on some processors four plain reads cost less than a gather. */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i word_lanes(const LineText* lines, size_t column)
{
    auto word = [&](unsigned k) { return static_cast<long long>(eight_bytes(lines[k].bytes + column)); };
    return _mm256_set_epi64x(word(3), word(2), word(1), word(0));
}

/* A FittingPeriod in every lane. */
struct PeriodLanes {
    __m256i startDay, periodMonth;
    __m256i anyPeriod;   /* all ones for periodMonth 0 */
    __m256i limitMonth, todayPlace;   /* notAfter */
};

/* A bit for each of the four lines that fits_plainly vouches for, not cut,
 * each of the period. */
__attribute__((target(FAST_TARGET), always_inline)) inline unsigned plain_lanes(const LineText* lines,
                                                                               FittingPeriod period,
                                                                               const PeriodLanes& p)
{
    constexpr size_t SHORTEST = COLUMN_NET_NAME + 1;
    constexpr long long LONG_MONTHS = 1 << 1 | 1 << 3 | 1 << 5 | 1 << 7 | 1 << 8 | 1 << 10 | 1 << 12;
    size_t shortest = lines[0].length;
    for (unsigned k = 1; k < LANES; k++)
        shortest = shortest < lines[k].length ? shortest : lines[k].length;
    if (shortest < SHORTEST) {
        /* a line too short for the words: the four by the quick test itself */
        unsigned in = 0;
        for (unsigned k = 0; k < LANES; k++)
            in |= static_cast<unsigned>(plainly_fitting_run_plain(lines + k, 1, period)) << k;
        return in;
    }
    const __m256i zero = _mm256_setzero_si256();
    __m256i dateBytes = word_lanes(lines, DATE_WORD);
    __m256i date = digit_lanes(dateBytes);
    __m256i time = digit_lanes(word_lanes(lines, COLUMN_HOURS));
    __m256i feeBytes = word_lanes(lines, COLUMN_FEE);
    __m256i fee = digit_lanes(feeBytes);
    __m256i feeOrSpace = _mm256_or_si256(fee, _mm256_cmpeq_epi8(feeBytes, _mm256_set1_epi8(' ')));
    __m256i nameSpace = _mm256_cmpeq_epi8(word_lanes(lines, NAME_WORD), _mm256_set1_epi8(' '));

    __m256i shape = _mm256_and_si256(has_all(date, "\0\0\xff\xff\0\xff\xff\0"),
                                     _mm256_cmpeq_epi64(_mm256_and_si256(date, _mm256_set1_epi64x(static_cast<long long>(
                                                                                   eight_bytes("\0\0\0\0\xff\0\0\xff")))),
                                                        zero));
    shape = _mm256_and_si256(shape, has_all(time, "\xff\xff\0\xff\xff\0\xff\xff"));
    shape = _mm256_and_si256(shape, has_all(fee, "\0\0\0\0\0\0\xff\0"));
    shape = _mm256_and_si256(shape, has_all(feeOrSpace, "\xff\xff\xff\xff\xff\xff\0\0"));
    shape = _mm256_andnot_si256(has_all(nameSpace, "\0\0\0\0\0\0\0\xff"), shape);

    /* month and day from their digits (bytes 2, 3 and 5, 6 of the date word) */
    const __m256i pairs = _mm256_setr_epi8(2, 3, 5, 6, -1, -1, -1, -1, 10, 11, 13, 14, -1, -1, -1, -1,
                                           2, 3, 5, 6, -1, -1, -1, -1, 10, 11, 13, 14, -1, -1, -1, -1);
    __m256i values = _mm256_and_si256(_mm256_sub_epi8(dateBytes, _mm256_set1_epi8('0')), date);
    __m256i numbers = _mm256_maddubs_epi16(_mm256_shuffle_epi8(values, pairs), _mm256_set1_epi16(0x010A));
    __m256i month = _mm256_and_si256(numbers, _mm256_set1_epi64x(0xFFFF));
    __m256i day = _mm256_and_si256(_mm256_srli_epi64(numbers, 16), _mm256_set1_epi64x(0xFFFF));
    __m256i notFebruary = _mm256_xor_si256(_mm256_cmpeq_epi64(month, _mm256_set1_epi64x(2)), _mm256_set1_epi64x(-1));
    __m256i longMonth = _mm256_cmpeq_epi64(
        _mm256_and_si256(_mm256_srlv_epi64(_mm256_set1_epi64x(LONG_MONTHS), month), _mm256_set1_epi64x(1)),
        _mm256_set1_epi64x(1));
    __m256i everyYearHas = _mm256_or_si256(
        within(day, 1, 28), _mm256_or_si256(_mm256_and_si256(within(day, 1, 30), notFebruary),
                                            _mm256_and_si256(_mm256_cmpeq_epi64(day, _mm256_set1_epi64x(31)), longMonth)));
    /* line_period_month of a possible date: its month from the start day
     * on, the month before until then */
    __m256i one = _mm256_set1_epi64x(1);
    __m256i fromStart = _mm256_cmpgt_epi64(_mm256_add_epi64(day, one), p.startDay);   /* day >= startDay */
    __m256i before = _mm256_blendv_epi8(_mm256_sub_epi64(month, one), _mm256_set1_epi64x(12),
                                        _mm256_cmpeq_epi64(month, one));
    __m256i periodMonth = _mm256_blendv_epi8(before, month, fromStart);
    __m256i inPeriod = _mm256_or_si256(p.anyPeriod, _mm256_cmpeq_epi64(periodMonth, p.periodMonth));
    __m256i possible = _mm256_and_si256(within(month, 1, 12), everyYearHas);
    /* is_after_today by notAfter: its period, its place past today's */
    __m256i place = _mm256_add_epi64(day, _mm256_andnot_si256(_mm256_cmpeq_epi64(month, p.limitMonth),
                                                              _mm256_set1_epi64x(MONTH_AFTER_PLACE)));
    __m256i afterToday = _mm256_and_si256(_mm256_cmpeq_epi64(periodMonth, p.limitMonth),
                                          _mm256_cmpgt_epi64(place, p.todayPlace));
    __m256i plain = _mm256_andnot_si256(afterToday, _mm256_and_si256(_mm256_and_si256(shape, inPeriod), possible));
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(plain)));
}

}  // namespace

__attribute__((target(FAST_TARGET))) size_t plainly_fitting_run_avx2(const LineText* lines, size_t count,
                                                                   FittingPeriod period)
{
    PeriodLanes p;
    p.startDay = _mm256_set1_epi64x(period.startDay);
    p.periodMonth = _mm256_set1_epi64x(period.periodMonth);
    p.anyPeriod = _mm256_set1_epi64x(period.periodMonth == 0 ? -1 : 0);
    p.limitMonth = _mm256_set1_epi64x(period.notAfter.startMonth);   /* 0 matches no possible date */
    p.todayPlace = _mm256_set1_epi64x(period.notAfter.todayPlace);
    size_t n = 0;
    while (count - n >= LANES) {
        unsigned in = plain_lanes(lines + n, period, p);
        if (in != 0xF)
            return n + static_cast<unsigned>(__builtin_ctz(~in));
        n += LANES;
    }
    return n + plainly_fitting_run_plain(lines + n, count - n, period);
}
