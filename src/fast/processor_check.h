/*
 * Whether the fast loops (of loading, of summing, of the views' period
 * runs and of the fit check's runs) may run: only where the processor
 * reports every instruction set they are compiled for (fast_target.h),
 * asked once.  Elsewhere the plain rules run, which give the same records,
 * figures and runs.  Tests turn the fast loops off, so that one build
 * holds both ways against each other.  A build without the fast loops
 * (ZAVCALC_VECTOR off) has only the plain rules.
 */
#ifndef ZAVCALC_PROCESSOR_CHECK_H
#define ZAVCALC_PROCESSOR_CHECK_H

#if ZAVCALC_VECTOR

/* Whether the fast loops are to be used. */
bool fast_loops_in_use();

/* true: the plain rules even where the processor could run the fast loops;
 * false: go back to asking the processor. */
void avoid_fast_loops(bool avoid);

/* For tests: the processor taken to report only the instruction sets named
 * in the comma-separated list, as the target attribute names them; null:
 * the processor itself.  The answer is asked afresh. */
void pretend_processor_reports(const char* sets);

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
