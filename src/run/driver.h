/*
 * One run of the program, from the command line to the end of what it
 * prints: the report, the views, --check or --period.
 */
#ifndef ZAVCALC_DRIVER_H
#define ZAVCALC_DRIVER_H

/* The exit statuses: a script can tell a run that did what was asked from
 * each kind of failure. */
enum ExitStatus {
    EXIT_DONE = 0,             /* the report, the views, --period, --check with no line
                                * to list, the usage text, help or the version; a
                                * --watch that q, Ctrl-C or a signal ended */
    EXIT_FAILED = 1,           /* a log could not be opened or read, memory ran out,
                                * writing standard output failed, UTF-8 output was asked
                                * where the console cannot take it, or --check found a
                                * line to list */
    EXIT_BAD_USAGE = 2,        /* a bad switch, switch value or start day, switches that
                                * do not go together, or a /y not in digits alone with
                                * --alert */
    EXIT_LIMIT_EXCEEDED = 3,   /* with --alert: what was asked, and the /y limit is
                                * exceeded (with --watch, the first time it is) */
};

/* Runs the program and gives its exit status. */
int zavcalc_main(int argc, char** argv);

#endif
