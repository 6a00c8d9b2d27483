/*
 * The in-process tests' memory for the program (the views' tallies, a /n
 * value's conversion), which a test can make run out.
 */
#ifndef ZAVCALC_CAPTURE_MEMORY_H
#define ZAVCALC_CAPTURE_MEMORY_H

/* After this many more allocations every one fails; below zero, none does. */
void capture_memory_runs_out_after(long allocations);

#endif
