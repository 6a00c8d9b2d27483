/*
 * Asking the processor once whether it has AVX2.
 */
#include "platform/cpu_features.h"

namespace {

int avx2_answer = -1;   /* -1 until the processor has been asked */

}  // namespace

bool avx2_in_use()
{
#if defined(__x86_64__)
    if (avx2_answer < 0)
        avx2_answer = __builtin_cpu_supports("avx2") ? 1 : 0;
    return avx2_answer == 1;
#else
    return false;
#endif
}

void avoid_avx2(bool avoid)
{
    avx2_answer = avoid ? 0 : -1;
}
