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
#include "totals/fast/pair_fields.h"
#include "saturate.h"

namespace {

/* Lines summed at a time: into 32-bit lanes, which cannot overflow within
 * so many (at most 362,340 a line in the largest, h*3600 + m*60), and few
 * enough that the pairs' figures, kept for the net, fit in a small array. */
constexpr size_t LANE_RUN = 256;
constexpr size_t RUN_PAIRS = LANE_RUN / 2;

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
