/*
 * Bar lengths, rounded up: a value only a little above zero still shows.
 */
#include "views/bars.h"

#include "views/wide.h"

unsigned bar_marks(int64_t value, int64_t largest, unsigned width)
{
    if (value <= 0 || largest <= 0)
        return 0;
    if (value >= largest)
        return width;
    /* value * width can pass 64 bits; the quotient is below width. */
    WideUnsigned scaled = static_cast<WideUnsigned>(value) * width;
    WideUnsigned marks = (scaled + static_cast<WideUnsigned>(largest) - 1) / static_cast<WideUnsigned>(largest);
    return marks < 1 ? 1u : static_cast<unsigned>(marks);
}
