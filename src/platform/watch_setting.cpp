/*
 * The program's watch is told of changes wherever the system can tell.
 */
#include "platform/watch_setting.h"

bool watch_told_of_changes()
{
    return true;
}
