/*
 * Saturating 64-bit arithmetic for amounts and counts that must never wrap.
 * A log can hold any digits; a figure that saturates stays at the end of its
 * range instead of turning into a plausible-looking wrong number.
 */
#ifndef ZAVCALC_SATURATE_H
#define ZAVCALC_SATURATE_H

#include <cstdint>

inline int64_t saturating_add(int64_t a, int64_t b)
{
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t saturating_sub(int64_t a, int64_t b)
{
    int64_t difference;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? INT64_MAX : INT64_MIN;
}

/* value * 10 + digit for a non-negative value, held at INT64_MAX. */
inline int64_t saturating_append_digit(int64_t value, int digit)
{
    int64_t shifted;
    if (__builtin_mul_overflow(value, int64_t{10}, &shifted))
        return INT64_MAX;
    return saturating_add(shifted, digit);
}

/* A float truncated toward zero, held at the ends of the 64-bit range. */
inline int64_t saturating_truncate(float value)
{
    if (value != value)
        return 0;
    if (value <= -9223372036854775808.0f)
        return INT64_MIN;
    if (value >= 9223372036854775808.0f)
        return INT64_MAX;
    return static_cast<int64_t>(value);
}

#endif
