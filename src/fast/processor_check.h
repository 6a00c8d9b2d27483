/*
 * Whether the fast loops of loading and summing may run: they need AVX2,
 * and the processor is asked once.  Without it the plain rules run, which
 * give the same records and figures.  Tests turn the fast loops off, so
 * that one build holds both ways against each other.  A build without the
 * fast loops (ZAVCALC_VECTOR off) has only the plain rules.
 */
#ifndef ZAVCALC_PROCESSOR_CHECK_H
#define ZAVCALC_PROCESSOR_CHECK_H

#if ZAVCALC_VECTOR

/* Whether the fast loops are to be used. */
bool fast_loops_in_use();

/* true: the plain rules even where the processor could run the fast loops;
 * false: go back to asking the processor. */
void avoid_fast_loops(bool avoid);

#else

inline bool fast_loops_in_use()
{
    return false;
}

inline void avoid_fast_loops(bool)
{
}

#endif

#endif
