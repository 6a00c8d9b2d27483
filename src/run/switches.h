/*
 * The command-line switches and the usage text.
 */
#ifndef ZAVCALC_SWITCHES_H
#define ZAVCALC_SWITCHES_H

#include "accounting_period.h"
#include "run_options.h"

/* Applies one argument that begins with "-" or "/".  A bad letter or start
 * day writes its error line and gives false: the run ends. */
bool parse_switch(const char* argument, RunOptions* options, AccountingPeriod* period);

/* Writes the usage text. */
void print_usage();

#endif
