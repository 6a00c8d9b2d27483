/*
 * Asking the processor once whether it has AVX2.
 */
#include "fast/processor_check.h"

namespace {

int avx2_answer = -1;   /* -1 until the processor has been asked */

}  // namespace

bool fast_loops_in_use()
{
    if (avx2_answer < 0)
        avx2_answer = __builtin_cpu_supports("avx2") ? 1 : 0;
    return avx2_answer == 1;
}

void avoid_fast_loops(bool avoid)
{
    avx2_answer = avoid ? 0 : -1;
}
