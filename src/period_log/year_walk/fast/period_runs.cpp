/*
 * Runs of lines of one period with AVX2: four lines a register, each in a
 * 64-bit lane holding its bytes 3 to 10, read from where the lines lie.
 */
#include "period_log/year_walk/fast/period_runs.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "calendar_day.h"
#include "fast/fast_target.h"

namespace {

constexpr unsigned LANES = 4;
constexpr size_t SHAPE_BYTES = COLUMN_DAY + 3;   /* the day's digits and the byte after them */

/* The bytes of a lane: month tens, ones, separator, day tens, ones, end. */
struct LaneRule {
    __m256i startDay, periodMonth, month, day;
    __m256i mostDays;   /* most_days_by_month in each half */
    __m256i undatedToo, anyDay, outside;   /* all ones where the rule says so */
    __m256i reportStart, reportNext, reportOtherNext, reportDay;
    __m256i limitMonth, todayPlace;   /* notAfter: month 0 matches no dated line */
};

/* All ones in each 64-bit lane where the lane's line belongs to the run. */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i lanes_in_run(const LineText* lines, const LaneRule& r)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i twelve = _mm256_set1_epi64x(12);
    const __m256i thirteen = _mm256_set1_epi64x(13);
    __m256i lengths = _mm256_set_epi64x(static_cast<long long>(lines[3].length), static_cast<long long>(lines[2].length),
                                        static_cast<long long>(lines[1].length), static_cast<long long>(lines[0].length));
    /* each line's eight bytes read one line at a time: on some processors
     * four plain reads cost less than a gather */
    auto word = [&](unsigned k) {
        uint64_t bytes;
        memcpy(&bytes, lines[k].bytes + COLUMN_MONTH, sizeof bytes);
        return static_cast<long long>(bytes);
    };
    __m256i bytes = _mm256_set_epi64x(word(3), word(2), word(1), word(0));

    /* the shape: digits at bytes 0, 1, 3 and 4, none at 2 and 5, and the
     * line long enough to hold byte 5 */
    const __m256i nine = _mm256_set1_epi8(9);
    __m256i values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    __m256i digits = _mm256_cmpeq_epi8(_mm256_max_epu8(values, nine), nine);
    __m256i shapeBytes = _mm256_and_si256(digits, _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll));
    __m256i shape = _mm256_and_si256(_mm256_cmpeq_epi64(shapeBytes, _mm256_set1_epi64x(0x000000FFFF00FFFFll)),
                                     _mm256_cmpgt_epi64(lengths, _mm256_set1_epi64x(SHAPE_BYTES - 1)));

    /* month and day: the digit pairs moved together, then tens * 10 + ones */
    const __m256i pairs = _mm256_setr_epi8(0, 1, 3, 4, -1, -1, -1, -1, 8, 9, 11, 12, -1, -1, -1, -1,
                                           0, 1, 3, 4, -1, -1, -1, -1, 8, 9, 11, 12, -1, -1, -1, -1);
    __m256i moved = _mm256_shuffle_epi8(_mm256_and_si256(values, digits), pairs);
    __m256i numbers = _mm256_maddubs_epi16(moved, _mm256_set1_epi16(0x010A));   /* bytes 10, 1 */
    __m256i month = _mm256_and_si256(numbers, _mm256_set1_epi64x(0xFFFF));
    __m256i day = _mm256_and_si256(_mm256_srli_epi64(numbers, 16), _mm256_set1_epi64x(0xFFFF));

    /* line_period_month: a possible date, the most days of its month
     * looked up by the month's low four bits (the lane's other bytes look
     * up the table's 0); a month above 12 is no date whatever it finds */
    __m256i mostDays = _mm256_shuffle_epi8(r.mostDays, month);
    __m256i dated = _mm256_andnot_si256(_mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi64(month, zero), _mm256_cmpeq_epi64(day, zero)),
                                                        _mm256_cmpgt_epi64(day, mostDays)),
                                        _mm256_cmpgt_epi64(thirteen, month));
    __m256i fromStart = _mm256_cmpgt_epi64(_mm256_add_epi64(day, one), r.startDay);   /* day >= startDay */
    __m256i before = _mm256_blendv_epi8(_mm256_sub_epi64(month, one), twelve, _mm256_cmpeq_epi64(month, one));
    __m256i periodMonth = _mm256_blendv_epi8(before, month, fromStart);
    __m256i inPeriod = _mm256_blendv_epi8(r.undatedToo, _mm256_cmpeq_epi64(periodMonth, r.periodMonth), dated);

    /* one Month and Day field, when the rule names it */
    __m256i sameDate = _mm256_and_si256(_mm256_cmpeq_epi64(month, r.month), _mm256_cmpeq_epi64(day, r.day));
    __m256i dateOk = _mm256_or_si256(r.anyDay, sameDate);

    /* is_in_period of the report, when the run must lie outside it */
    __m256i fromReportStart = _mm256_and_si256(_mm256_cmpeq_epi64(month, r.reportStart),
                                               _mm256_cmpgt_epi64(_mm256_add_epi64(day, one), r.reportDay));
    __m256i untilReportStart = _mm256_and_si256(
        _mm256_or_si256(_mm256_cmpeq_epi64(month, r.reportNext), _mm256_cmpeq_epi64(month, r.reportOtherNext)),
        _mm256_cmpgt_epi64(_mm256_add_epi64(r.reportDay, one), day));
    __m256i reportLine = _mm256_or_si256(fromReportStart, untilReportStart);
    __m256i outsideOk = _mm256_andnot_si256(_mm256_and_si256(r.outside, reportLine), _mm256_set1_epi64x(-1));

    /* is_after_today by notAfter: a dated line of the limit's period, its
     * place past today's */
    __m256i place = _mm256_add_epi64(day, _mm256_andnot_si256(_mm256_cmpeq_epi64(month, r.limitMonth),
                                                              _mm256_set1_epi64x(MONTH_AFTER_PLACE)));
    __m256i afterToday = _mm256_and_si256(_mm256_and_si256(dated, _mm256_cmpeq_epi64(periodMonth, r.limitMonth)),
                                          _mm256_cmpgt_epi64(place, r.todayPlace));

    return _mm256_andnot_si256(afterToday, _mm256_and_si256(_mm256_and_si256(shape, inPeriod),
                                                            _mm256_and_si256(dateOk, outsideOk)));
}

__attribute__((target(FAST_TARGET))) __m256i all_lanes(bool value)
{
    return _mm256_set1_epi64x(value ? -1 : 0);
}

}  // namespace

__attribute__((target(FAST_TARGET))) size_t run_length_avx2(const LineText* lines, size_t count, const RunRule* rule)
{
    LaneRule r;
    r.startDay = _mm256_set1_epi64x(rule->startDay);
    r.periodMonth = _mm256_set1_epi64x(rule->periodMonth);
    r.month = _mm256_set1_epi64x(rule->month);
    r.day = _mm256_set1_epi64x(rule->day);
    r.mostDays = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(most_days_by_month())));
    r.undatedToo = all_lanes(rule->undatedToo);
    r.anyDay = all_lanes(rule->day == 0);
    r.outside = all_lanes(rule->outsideOf != nullptr);
    /* the report's period as is_in_period tests it; unused without outsideOf */
    int64_t start = rule->outsideOf != nullptr ? static_cast<uint16_t>(rule->outsideOf->startMonth) : 0;
    r.reportStart = _mm256_set1_epi64x(start);
    r.reportNext = _mm256_set1_epi64x(start + 1);
    r.reportOtherNext = _mm256_set1_epi64x(step_month(static_cast<int>(start), 1).month);
    r.reportDay = _mm256_set1_epi64x(rule->outsideOf != nullptr ? rule->outsideOf->startDay : 0);
    r.limitMonth = _mm256_set1_epi64x(rule->notAfter.startMonth);
    r.todayPlace = _mm256_set1_epi64x(rule->notAfter.todayPlace);

    size_t n = 0;
    /* eight lines a turn while there are, then four */
    while (count - n >= 2 * LANES) {
        __m256i both = _mm256_and_si256(lanes_in_run(lines + n, r), lanes_in_run(lines + n + LANES, r));
        if (_mm256_movemask_pd(_mm256_castsi256_pd(both)) != 0xF)
            break;
        n += 2 * LANES;
    }
    while (count - n >= LANES) {
        unsigned in = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(lanes_in_run(lines + n, r))));
        if (in != 0xF)
            return n + static_cast<unsigned>(__builtin_ctz(~in));
        n += LANES;
    }
    /* the last lines, the first of them again in the lanes beyond the end */
    if (n < count) {
        LineText last[LANES];
        for (unsigned k = 0; k < LANES; k++)
            last[k] = lines[n + (n + k < count ? k : 0)];
        unsigned in = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(lanes_in_run(last, r))));
        in &= (1u << (count - n)) - 1;   /* the lanes beyond the end are out */
        n += static_cast<unsigned>(__builtin_ctz(~in));
    }
    return n;
}
