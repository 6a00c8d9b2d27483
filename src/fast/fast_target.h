/*
 * The instruction sets the fast loops are compiled for, as the compiler's
 * target attribute names them.  Every fast function takes its target from
 * here, and the processor check asks the processor for every set named
 * here, so that a loop can never use a set the check did not ask for.
 */
#ifndef ZAVCALC_FAST_TARGET_H
#define ZAVCALC_FAST_TARGET_H

/* The vector loops. */
#define FAST_TARGET "avx2"

/* The loops that also find, clear and count the bits of a mask one
 * instruction each (tzcnt, blsr, popcnt). */
#define FAST_TARGET_WITH_BIT_OPS "avx2,bmi,popcnt"

/* Each of the targets above, for the processor check. */
#define FAST_TARGETS_ALL FAST_TARGET "," FAST_TARGET_WITH_BIT_OPS

#endif
