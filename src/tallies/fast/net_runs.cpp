/*
 * The nets' runs of lines with AVX2.  It exists for speed: with every line
 * of a long log counted, reading each line's figures and finding its
 * name's row is most of the nets' cost.  For every line it must give what
 * the plain step gives (nets_add_run_in_latest's loop in nets.cpp: parse_fee,
 * parse_duration and nets_add_in_latest); a pair of another shape is read
 * by the plain readers, and a line whose key the cache lacks is left to
 * that step itself.
 */
#include "tallies/fast/net_runs.h"

#include <immintrin.h>

#include "fast/fast_target.h"
#include "totals/fast/pair_fields.h"

namespace {

/* Shuffle indices: from byte 16 - n on, the first n bytes of a register
 * moved down to its start, zeros after them. */
alignas(32) constexpr int8_t KEY_SHIFTS[2 * NAME_KEY_BYTES] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE,
    ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE, ZERO_BYTE};

/* name_key of a text longer than the name's column: the same read of
 * the sixteen bytes that end at the key's last, moved down by a shuffle
 * rather than shifted as one number. */
__attribute__((target(FAST_TARGET), always_inline)) inline NameKey vector_name_key(LineText text)
{
    size_t rest = text.length - COLUMN_NET_NAME;
    size_t kept = rest < NAME_KEY_BYTES ? rest : NAME_KEY_BYTES;
    __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.bytes + COLUMN_NET_NAME + kept - NAME_KEY_BYTES));
    __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(KEY_SHIFTS + NAME_KEY_BYTES - kept));
    __m128i bytes = _mm_shuffle_epi8(raw, order);
    uint8_t shape = static_cast<uint8_t>(rest > NAME_KEY_BYTES ? NAME_KEY_BYTES + 1 : rest);
    return NameKey{static_cast<uint64_t>(_mm_cvtsi128_si64(bytes)), static_cast<uint64_t>(_mm_extract_epi64(bytes, 1)),
                   shape};
}

/* Lines taken at a time: a bit each in a mask of the lines left to the
 * plain step. */
constexpr size_t CHUNK_LINES = 64;

/* Each half's (seconds, fee) as one 64-bit lane: h*3600 + m*60 + s in its
 * low 32 bits and the fee's top four digits * 10000 + the bottom four in
 * its high 32, both far below 2^31 (362,439 seconds and 9,999,999 yen at
 * most). */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i seconds_and_fees(__m256i parts)
{
    const __m256i places = _mm256_setr_epi32(1, 1, 10000, 1, 1, 1, 10000, 1);
    __m256i scaled = _mm256_mullo_epi32(parts, places);
    return _mm256_hadd_epi32(scaled, scaled);
}

__attribute__((target(FAST_TARGET), always_inline)) inline LineFigures lane_figures(uint64_t lane)
{
    return LineFigures{static_cast<int64_t>(lane >> 32), static_cast<int32_t>(lane & UINT32_MAX)};
}

/* The two tallies' steps for one line of figures read here: the cache's,
 * which may decline it, and the plain one, false when memory ran out.
 * The cache's step works on the tally's parts as they are when the pair
 * loop begins, which calls nothing that changes them, so that they stay
 * in registers. */
struct NetsSteps {
    NetsTally* tally;
    const NetCacheSlot* nameCache;
    uint64_t period;
    __attribute__((target(FAST_TARGET), always_inline)) bool cached(LineText text, LineFigures figures) const
    {
        return add_to_cached_row(nameCache, period, vector_name_key(text), figures);
    }
    bool plain(LineText text, LineFigures figures) const
    {
        nets_add_in_latest(tally, text, figures);
        return !tally->outOfMemory;
    }
};

struct PeriodSteps {
    NetsByPeriod* tally;
    const NameCacheSlot* nameCache;
    NetCell* cells;
    uint64_t latestFirst;
    __attribute__((target(FAST_TARGET), always_inline)) bool cached(LineText text, LineFigures figures) const
    {
        return add_to_cached_cell(nameCache, cells, latestFirst, vector_name_key(text), figures);
    }
    bool plain(LineText text, LineFigures figures) const
    {
        return add_to_latest_cell(tally, text, latestFirst, figures);
    }
};

/* Up to CHUNK_LINES lines.  The loop over pairs calls nothing, so that its
 * constants stay in registers: a pair of another shape, and a line that
 * the cache does not take, are only marked, and left to the plain step
 * afterwards.  The order in which a row's or a cell's lines are added
 * does not change its sums: the fees are never below zero, so that where
 * they saturate does not matter, and no sum of seconds comes near the
 * ends of 64 bits; a line left over finds the row or cell that it would
 * have found in turn, as every line here is of the one period; and the
 * order in which the names are met first orders nothing that is shown.
 * False when memory ran out. */
template <typename Steps>
__attribute__((target(FAST_TARGET))) bool add_chunk(const Steps steps, const LineText* lines, size_t count)
{
    LineFigures read[CHUNK_LINES];
    uint64_t plain = 0;   /* pairs of another shape: their figures not read */
    uint64_t left = 0;    /* lines for the plain step */
    size_t pairs = count / 2;
    for (size_t k = 0; k < pairs; k++) {
        const LineText* pair = lines + 2 * k;
        uint64_t both = uint64_t{3} << (2 * k);
        bool common = (pair[0].length >= FAST_LINE_LENGTH) & (pair[1].length >= FAST_LINE_LENGTH);
        __m256i lanes = _mm256_setzero_si256();
        if (common) {
            PairFields fields = read_pair_fields(pair[0].bytes, pair[1].bytes);
            common = fields.common;
            lanes = seconds_and_fees(fields.parts);
        }
        if (!common) {
            plain |= both;
            left |= both;
            continue;
        }
        /* kept for the plain step only where it takes the line */
        LineFigures first = lane_figures(static_cast<uint64_t>(_mm256_extract_epi64(lanes, 0)));
        LineFigures second = lane_figures(static_cast<uint64_t>(_mm256_extract_epi64(lanes, 2)));
        if (pair[0].length <= COLUMN_NET_NAME || !steps.cached(pair[0], first)) {
            left |= uint64_t{1} << (2 * k);
            read[2 * k] = first;
        }
        if (pair[1].length <= COLUMN_NET_NAME || !steps.cached(pair[1], second)) {
            left |= uint64_t{2} << (2 * k);
            read[2 * k + 1] = second;
        }
    }
    if (count % 2 != 0) {
        plain |= uint64_t{1} << (count - 1);
        left |= uint64_t{1} << (count - 1);
    }
    for (; left != 0; left &= left - 1) {
        unsigned i = static_cast<unsigned>(__builtin_ctzll(left));
        LineFigures figures = (plain >> i & 1) != 0 ? LineFigures{parse_fee(lines[i]), parse_duration(lines[i])} : read[i];
        if (!steps.plain(lines[i], figures))
            return false;
    }
    return true;
}

}  // namespace

__attribute__((target(FAST_TARGET))) void nets_add_run_avx2(NetsTally* tally, const LineText* lines, size_t count)
{
    for (size_t done = 0; done < count; done += CHUNK_LINES) {
        NetsSteps steps{tally, tally->nameCache, tally->period};
        if (!add_chunk(steps, lines + done, count - done < CHUNK_LINES ? count - done : CHUNK_LINES))
            return;
    }
}

__attribute__((target(FAST_TARGET))) void nets_by_period_add_run_avx2(NetsByPeriod* tally, uint64_t latestFirst,
                                                                      const LineText* lines, size_t count)
{
    for (size_t done = 0; done < count; done += CHUNK_LINES) {
        /* the plain steps of a chunk may move the cells */
        PeriodSteps steps{tally, tally->nameCache, tally->cells, latestFirst};
        if (!add_chunk(steps, lines + done, count - done < CHUNK_LINES ? count - done : CHUNK_LINES))
            return;
    }
}
