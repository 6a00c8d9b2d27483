/*
 * The command-line switches and the usage text.
 */
#ifndef ZAVCALC_SWITCHES_H
#define ZAVCALC_SWITCHES_H

#include "accounting_period.h"
#include "run_options.h"

/* Exactly this argument ends the switches: no later one is a switch. */
constexpr char END_OF_SWITCHES[] = "--";

enum SwitchOutcome {
    SWITCH_APPLIED,    /* the run goes on */
    SWITCH_REJECTED,   /* a bad switch or start day: its error line is written */
    SWITCH_HELP,       /* /?, /h or --help: the usage text is asked for */
    SWITCH_VERSION,    /* --version */
};

/* Whether the argument is exactly "--". */
bool is_end_of_switches(const char* argument);

/* Whether --json stands among the switches (before "--"), wherever: it is
 * decided here alone, before any switch is applied, since every line the
 * run writes, an error line as well, is then in UTF-8.  Arguments 1 to
 * argc - 1 are looked at. */
bool asks_for_json(int argc, char* const* argv);

/* Applies one argument that begins with "-" or "/"; --json is accepted and
 * left to asks_for_json. */
SwitchOutcome parse_switch(const char* argument, RunOptions* options, AccountingPeriod* period);

/* Writes the usage text, as a run without arguments does. */
void print_usage();

/* Writes the usage text and a line for each long switch: what help shows. */
void print_help();

/* Writes "zavcalc" and the version, one line. */
void print_version();

#endif
