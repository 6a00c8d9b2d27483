/*
 * Which vector instructions the loops over lines may use.  x86-64 always
 * has SSE2; AVX2 is used where the processor has it, asked once.  Tests
 * turn AVX2 off so that they cover the other loops as well.
 */
#ifndef ZAVCALC_VECTOR_UNITS_H
#define ZAVCALC_VECTOR_UNITS_H

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZAVCALC_X86 1
#endif

/* Whether the AVX2 loops are to be used. */
bool avx2_in_use();

/* true: use the other loops even where the processor has AVX2; false: go
 * back to asking the processor. */
void avoid_avx2(bool avoid);

#endif
