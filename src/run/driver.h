/*
 * One run of the program, from the command line to the end of the report.
 */
#ifndef ZAVCALC_DRIVER_H
#define ZAVCALC_DRIVER_H

/* Runs the program and gives the exit status.  Every error and the usage
 * text end with 0; a completed report ends with 0 when all of it was
 * written, 1 when writing standard output failed. */
int zavcalc_main(int argc, char** argv);

/* The value of the environment entry that begins with name and "=" (exact
 * case), the first such entry in order; null when there is none. */
const char* find_environment_value(char* const* environment, const char* name);

#endif
