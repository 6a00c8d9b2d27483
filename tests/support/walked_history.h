/*
 * History with a walk of its own over the lines a test hands it, a line
 * at a time or in batches, or over a log read for it alone.
 */
#ifndef ZAVCALC_TESTS_WALKED_HISTORY_H
#define ZAVCALC_TESTS_WALKED_HISTORY_H

#include <cstddef>

#include "accounting_period.h"
#include "tallies/history.h"
#include "walk/line_walk.h"

/* Not to be copied: the walk tells the history beside it. */
struct WalkedHistory {
    History history;
    LineWalk walk;
};

void walked_history_start(WalkedHistory* walked, const AccountingPeriod* period);

/* The walk's line step, and its batches. */
void walked_history_add_line(WalkedHistory* walked, LineText text);
void walked_history_add_lines(WalkedHistory* walked, const LineText* lines, size_t count);

/* The walk finished, then history. */
void walked_history_finish(WalkedHistory* walked);

/* Every line of the log at path into history, as the views read it; false
 * when it could not be read or memory ran out (the error line written). */
bool read_history(const char* path, History* history);

#endif
