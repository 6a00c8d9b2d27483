/*
 * The nets' runs of lines with AVX2: each line's figures read two lines at
 * a time, and its name's cached row or cell found by its key, its bytes
 * shifted into place by one shuffle.
 */
#ifndef ZAVCALC_NET_RUNS_H
#define ZAVCALC_NET_RUNS_H

#include <cstddef>

#include "tallies/nets.h"
#include "tallies/nets_by_period.h"

/* nets_add_run_in_latest (nets.h) where the processor has AVX2. */
void nets_add_run_avx2(NetsTally* tally, const LineText* lines, size_t count);

/* nets_by_period_add_run's step for each line (add_to_latest_cell, its
 * cache's hits through add_to_cached_cell) where the processor has AVX2;
 * the cells of the latest period begin at latestFirst. */
void nets_by_period_add_run_avx2(NetsByPeriod* tally, uint64_t latestFirst, const LineText* lines, size_t count);

#endif
