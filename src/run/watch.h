/*
 * --watch: the output drawn, then drawn again whenever a log grows, is
 * truncated or replaced, or the date changes, until q, Ctrl-C or a signal
 * ends it.  A log whose name comes to name another file is read to its end
 * all the same, before the new one, as several logs are read as one.
 */
#ifndef ZAVCALC_WATCH_H
#define ZAVCALC_WATCH_H

#include <cstddef>

/* One drawing over the logs at these paths: the run's exit status. */
typedef int (*DrawLogs)(void* context, const char* const* paths, size_t count);

/* Draws and watches the logs named until the user ends the watch (the
 * status then EXIT_DONE, driver.h) or a drawing ends with another status
 * than EXIT_DONE and EXIT_FAILED (the limit exceeded); a first drawing
 * that fails ends it too, with that status.  A later one that fails leaves the
 * last figures with a note. */
int watch_logs(const char* const* names, size_t count, DrawLogs draw, void* context);

#endif
