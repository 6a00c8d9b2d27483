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
    uint32_t startDayKey;    /* as day_key gives it */
};

inline uint32_t digit_pair(unsigned value)
{
    return static_cast<uint32_t>('0' + value / 10 % 10) | static_cast<uint32_t>('0' + value % 10) << 8;
}

/* A day of two digits as the lanes compare it: its ones digit in the low
 * byte, its tens digit above it, so that the keys of two such days compare
 * as the days do.  A start day of three digits or more lies after every
 * day of two. */
inline uint32_t day_key(unsigned value)
{
    constexpr uint32_t AFTER_EVERY_DAY = 0x7FFF;
    if (value > 99)
        return AFTER_EVERY_DAY;
    return static_cast<uint32_t>('0' + value % 10) | static_cast<uint32_t>('0' + value / 10) << 8;
}

inline QuickPeriod quick_period(const AccountingPeriod* period)
{
    unsigned start = static_cast<uint16_t>(period->startMonth);
    return QuickPeriod{digit_pair(start), digit_pair(start + 1), digit_pair(static_cast<unsigned>(step_month(static_cast<int>(start), 1).month)),
                       day_key(period->startDay)};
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

/* Bytes 0-2 and 5 (where a return would move the fields), 3-5 and a
 * nought, and 5-8 of the line at block + starts[k], in lane k of early,
 * month and day, and its bytes 7 and 6 as a day_key.  Each line's
 * first 16 bytes are read at once with a plain read, two lines a register
 * (on some processors eight plain reads cost less than a gather); a
 * shuffle picks out the four words of each and unpacking sets them side by
 * side.  The day's words are put together only where asked for
 * (day_words). */
constexpr size_t DATE_LINE_BYTES = 16;   /* read from each line's start */

struct DateRows {
    __m256i rows[4];   /* the words of lines k and k + 4 in row k, each line's in a 128-bit half */
    __m256i early;
    __m256i month;
};

__attribute__((target(FAST_TARGET), always_inline)) inline __m256i two_lines(const char* block, const uint32_t* starts,
                                                                            unsigned k)
{
    static_assert(DATE_LINE_BYTES == sizeof(__m128i), "a line's bytes in one read");
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + starts[k]));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + starts[k + 4]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

__attribute__((target(FAST_TARGET), always_inline)) inline DateRows date_rows(const char* block,
                                                                             const uint32_t* starts)
{
    /* in each half: bytes 0-2 and 5, 3-5 and a nought (an index with its
     * high bit set), 5-8, and 7, 6 and two noughts */
    constexpr char NOUGHT = static_cast<char>(0x80);
    const __m256i pick = _mm256_setr_epi8(0, 1, 2, 5, 3, 4, 5, NOUGHT, 5, 6, 7, 8, 7, 6, NOUGHT, NOUGHT,
                                          0, 1, 2, 5, 3, 4, 5, NOUGHT, 5, 6, 7, 8, 7, 6, NOUGHT, NOUGHT);
    DateRows d;
    for (unsigned k = 0; k < 4; k++)
        d.rows[k] = _mm256_shuffle_epi8(two_lines(block, starts, k), pick);
    /* lines 0 and 1 (4 and 5), then 2 and 3 (6 and 7): early and month words */
    __m256i low01 = _mm256_unpacklo_epi32(d.rows[0], d.rows[1]);
    __m256i low23 = _mm256_unpacklo_epi32(d.rows[2], d.rows[3]);
    d.early = _mm256_unpacklo_epi64(low01, low23);
    d.month = _mm256_unpackhi_epi64(low01, low23);
    return d;
}

struct DayWords {
    __m256i day;   /* bytes 5-8 */
    __m256i key;   /* bytes 7 and 6 */
};

__attribute__((target(FAST_TARGET), always_inline)) inline DayWords day_words(const DateRows& d)
{
    __m256i high01 = _mm256_unpackhi_epi32(d.rows[0], d.rows[1]);
    __m256i high23 = _mm256_unpackhi_epi32(d.rows[2], d.rows[3]);
    return DayWords{_mm256_unpacklo_epi64(high01, high23), _mm256_unpackhi_epi64(high01, high23)};
}

/* Bit k set when the line at block + starts[k] surely lies outside.  Its
 * bytes 0 to 8 come as words of four bytes each (date_rows), the day's
 * only where a line names a month that may pass.  DATE_LINE_BYTES are read
 * from each line's start. */
__attribute__((target(FAST_TARGET))) inline unsigned surely_outside_lines_avx2(const char* block, const uint32_t* starts,
                                                                               QuickPeriod q)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i byte0 = _mm256_set1_epi32(0x000000FF);
    const __m256i lowPair = _mm256_set1_epi32(0x0000FFFF);

    const DateRows words = date_rows(block, starts);
    const __m256i month = words.month;   /* bytes 3-5 and a nought */

    /* Month: bytes 3 and 4 digits, byte 5 not (the nought is none); no
     * return at bytes 0 to 2 or 5. */
    __m256i returnsBefore = bytes_equal(words.early, '\r');
    __m256i monthDigits = digit_bytes(month);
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
    const DayWords days = day_words(words);
    const __m256i day = days.day;   /* bytes 5-8 */
    __m256i endsText = _mm256_or_si256(_mm256_or_si256(bytes_equal(day, '\0'), bytes_equal(day, '\n')),
                                       _mm256_or_si256(bytes_equal(day, '\r'), bytes_equal(day, END_OF_FILE_MARK)));
    __m256i dayDigits = _mm256_and_si256(digit_bytes(day), _mm256_set1_epi32(static_cast<int>(0xFFFFFF00u)));
    __m256i badEnds = _mm256_or_si256(_mm256_and_si256(endsText, byte0),   /* byte 5 */
                                      _mm256_and_si256(bytes_equal(day, '\r'), _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
    __m256i dayShape = _mm256_and_si256(_mm256_cmpeq_epi32(dayDigits, _mm256_set1_epi32(0x00FFFF00)),   /* bytes 6, 7 */
                                        _mm256_cmpeq_epi32(badEnds, zero));
    /* where bytes 6 and 7 are digits, their keys compare as the days */
    __m256i startDay = _mm256_set1_epi32(static_cast<int>(q.startDayKey));
    __m256i beforeStart = _mm256_cmpgt_epi32(startDay, days.key);
    __m256i afterStart = _mm256_cmpgt_epi32(days.key, startDay);
    __m256i byDay = _mm256_and_si256(dayShape, _mm256_or_si256(_mm256_and_si256(isStart, beforeStart),
                                                               _mm256_and_si256(isNext, afterStart)));

    __m256i outside = _mm256_or_si256(outsideByMonth, _mm256_and_si256(namedLines, byDay));
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(outside)));
}

#endif
