/*
 * The watch of the test build: ZAVCALC_TEST_NO_INOTIFY set (to anything)
 * has it look once a second instead of being told of changes, as it does
 * where the system cannot tell.  Only the test executable links this.
 */
#include <cstdlib>

#include "platform/watch_setting.h"

bool watch_told_of_changes()
{
    return getenv("ZAVCALC_TEST_NO_INOTIFY") == nullptr;
}
