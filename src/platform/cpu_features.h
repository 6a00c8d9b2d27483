/*
 * Whether the fast loops of loading and summing may run: they need AVX2,
 * and the processor is asked once.  Without it the plain rules run, which
 * give the same records and figures.  Tests turn the fast loops off, so
 * that one build holds both ways against each other.
 */
#ifndef ZAVCALC_CPU_FEATURES_H
#define ZAVCALC_CPU_FEATURES_H

/* Whether the AVX2 loops are to be used. */
bool avx2_in_use();

/* true: the plain rules even where the processor has AVX2; false: go back
 * to asking the processor. */
void avoid_avx2(bool avoid);

#endif
