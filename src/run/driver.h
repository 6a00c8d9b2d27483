/*
 * One run of the program, from the command line to the end of the report.
 */
#ifndef ZAVCALC_DRIVER_H
#define ZAVCALC_DRIVER_H

/* Runs the program and gives the exit status: 0 after the report, the usage
 * text, help or the version; 3 after the report with --alert when the /y
 * limit is exceeded; 2 after a bad switch, switch value or start day, or
 * switches that do not go together, or a /y not in digits alone with
 * --alert; 1 when the log cannot be opened or read, memory runs out,
 * writing standard output failed, or --check found a line to list. */
int zavcalc_main(int argc, char** argv);

#endif
