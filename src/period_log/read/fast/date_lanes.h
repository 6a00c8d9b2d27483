/*
 * The quick test of a dropped line, eight lines at a time with AVX2.
 * Before the period begins, most of a long log is lines that lie outside
 * it, and all that matters of each is that.  Reading the date bytes of
 * eight lines into lanes answers it without a branch or a call per line,
 * where the plain rule searches and copies every line (fast_load.cpp names
 * the benchmarks that measure the gain).
 *
 * It must agree with the plain rule (read_line_date and is_in_period in
 * log_line.h, on the line as loading stores it): it vouches for a line only
 * where that rule puts it outside the period, and leaves every other line
 * to the plain rule.  It vouches when
 *   - the Month field is two digits ended by a byte that is not a digit,
 *     with no carriage return before or just after them to move the field,
 *     and names no month that could pass; or
 *   - the month is the start month or the one after, and the Day field too
 *     is two digits, with a plain separator before it (not a line end, a
 *     zero byte, a return or a Ctrl-Z, which would end or move the text)
 *     and no digit or return after them, and the day lies before the start
 *     day in the start month or after it in the month after.
 * A line too short for its fields ends inside them, where no digit is
 * asked for, or has month 0, which always lies outside; so the bytes read
 * past a short line's end, which belong to the next, never mislead it.
 */
#ifndef ZAVCALC_DATE_LANES_H
#define ZAVCALC_DATE_LANES_H

#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "accounting_period.h"
#include "calendar_day.h"
#include "fast/fast_target.h"
#include "period_log/read/line_loader.h"

/* The period as the lanes compare it: the two-digit months that may pass,
 * each as its tens digit in the low byte and its ones digit above it. */
struct QuickPeriod {
    uint32_t startMonth;
    uint32_t nextMonth;      /* start + 1, 13 after December */
    uint32_t otherNext;      /* 01 after December; else nextMonth again */
    uint32_t startDay;
};

inline uint32_t digit_pair(unsigned value)
{
    return static_cast<uint32_t>('0' + value / 10 % 10) | static_cast<uint32_t>('0' + value % 10) << 8;
}

inline QuickPeriod quick_period(const AccountingPeriod* period)
{
    unsigned start = static_cast<uint16_t>(period->startMonth);
    return QuickPeriod{digit_pair(start), digit_pair(start + 1), digit_pair(static_cast<unsigned>(step_month(static_cast<int>(start), 1).month)),
                       period->startDay};
}

/* Each byte of v equal to c: all ones there. */
__attribute__((target(FAST_TARGET))) inline __m256i bytes_equal(__m256i v, char c)
{
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}

/* All ones in each byte of v that is a digit: (byte - '0') as unsigned is at most 9. */
__attribute__((target(FAST_TARGET))) inline __m256i digit_bytes(__m256i v)
{
    const __m256i nine = _mm256_set1_epi8(9);
    return _mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_sub_epi8(v, _mm256_set1_epi8('0')), nine), nine);
}

/* All ones in each 32-bit lane of v that equals pair. */
__attribute__((target(FAST_TARGET))) inline __m256i lanes_equal(__m256i v, uint32_t pair)
{
    return _mm256_cmpeq_epi32(v, _mm256_set1_epi32(static_cast<int>(pair)));
}

/* Four bytes from block + starts[k] + offset in lane k, read one line at a
 * time: on some processors eight plain reads cost less than a gather. */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i four_bytes_lanes(const char* block,
                                                                                    const uint32_t* starts,
                                                                                    size_t offset)
{
    auto four = [&](unsigned k) {
        int32_t bytes;
        memcpy(&bytes, block + starts[k] + offset, sizeof bytes);
        return bytes;
    };
    return _mm256_setr_epi32(four(0), four(1), four(2), four(3), four(4), four(5), four(6), four(7));
}

/* Bit k set when the line at block + starts[k] surely lies outside.  Its
 * bytes 0 to 8 come as three words of four bytes each, the third only
 * where a line names a month that may pass. */
__attribute__((target(FAST_TARGET))) inline unsigned surely_outside_lines_avx2(const char* block, const uint32_t* starts,
                                                                               QuickPeriod q)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i byte0 = _mm256_set1_epi32(0x000000FF);
    const __m256i lowPair = _mm256_set1_epi32(0x0000FFFF);

    const __m256i first = four_bytes_lanes(block, starts, 0);   /* bytes 0-3 */
    const __m256i month = four_bytes_lanes(block, starts, 3);   /* bytes 3-6 */

    /* Month: bytes 3 and 4 digits, byte 5 not; no return at bytes 0 to 2 or 5. */
    __m256i returnsBefore = _mm256_or_si256(_mm256_and_si256(bytes_equal(first, '\r'), _mm256_set1_epi32(0x00FFFFFF)),
                                            _mm256_and_si256(bytes_equal(month, '\r'), _mm256_set1_epi32(0x00FF0000)));
    __m256i monthDigits = _mm256_and_si256(digit_bytes(month), _mm256_set1_epi32(0x00FFFFFF));
    __m256i monthShape = _mm256_and_si256(_mm256_cmpeq_epi32(monthDigits, lowPair),
                                          _mm256_cmpeq_epi32(returnsBefore, zero));
    __m256i field = _mm256_and_si256(month, lowPair);
    __m256i isStart = lanes_equal(field, q.startMonth);
    __m256i isNext = _mm256_or_si256(lanes_equal(field, q.nextMonth), lanes_equal(field, q.otherNext));

    __m256i named = _mm256_or_si256(isStart, isNext);
    __m256i outsideByMonth = _mm256_andnot_si256(named, monthShape);
    __m256i namedLines = _mm256_and_si256(named, monthShape);
    /* Lines of other months alone, as before a period of the 1st: the day
     * is not needed, nor its read. */
    if (_mm256_testz_si256(namedLines, namedLines))
        return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(outsideByMonth)));

    /* Day: byte 5 a plain separator, bytes 6 and 7 digits, byte 8 neither a
     * digit nor a return. */
    const __m256i day = four_bytes_lanes(block, starts, 5);   /* bytes 5-8 */
    __m256i endsText = _mm256_or_si256(_mm256_or_si256(bytes_equal(day, '\0'), bytes_equal(day, '\n')),
                                       _mm256_or_si256(bytes_equal(day, '\r'), bytes_equal(day, END_OF_FILE_MARK)));
    __m256i dayDigits = _mm256_and_si256(digit_bytes(day), _mm256_set1_epi32(static_cast<int>(0xFFFFFF00u)));
    __m256i badEnds = _mm256_or_si256(_mm256_and_si256(endsText, byte0),   /* byte 5 */
                                      _mm256_and_si256(bytes_equal(day, '\r'), _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
    __m256i dayShape = _mm256_and_si256(_mm256_cmpeq_epi32(dayDigits, _mm256_set1_epi32(0x00FFFF00)),   /* bytes 6, 7 */
                                        _mm256_cmpeq_epi32(badEnds, zero));
    __m256i tens = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(day, 8), byte0), _mm256_set1_epi32('0'));
    __m256i ones = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(day, 16), byte0), _mm256_set1_epi32('0'));
    __m256i dayValue = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(tens, 3), _mm256_slli_epi32(tens, 1)), ones);   /* tens * 10 */
    __m256i startDay = _mm256_set1_epi32(static_cast<int>(q.startDay));
    __m256i beforeStart = _mm256_cmpgt_epi32(startDay, dayValue);
    __m256i afterStart = _mm256_cmpgt_epi32(dayValue, startDay);
    __m256i byDay = _mm256_and_si256(dayShape, _mm256_or_si256(_mm256_and_si256(isStart, beforeStart),
                                                               _mm256_and_si256(isNext, afterStart)));

    __m256i outside = _mm256_or_si256(outsideByMonth, _mm256_and_si256(namedLines, byDay));
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(outside)));
}

#endif
