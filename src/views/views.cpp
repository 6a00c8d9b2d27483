/*
 * What the driver needs of the views: whether one is asked for.
 */
#include "views/views.h"

bool views_asked(const RunOptions* options)
{
    return options->showHistory || options->showDays || options->showNets || options->showNetsByPeriod;
}
