/*
 * Loading with AVX2: the lines of one read block, taken as the plain rule
 * takes them (take_block_plain in line_loader.h), but 64 bytes at a time.
 */
#ifndef ZAVCALC_FAST_LOAD_H
#define ZAVCALC_FAST_LOAD_H

#include <cstddef>

#include "period_log/read/line_loader.h"

/* The block may be read up to READ_PADDING bytes past its end.  Only where
 * the processor has AVX2. */
BlockOutcome take_block_avx2(LineLoader* loader, const char* block, size_t size);

#endif
