/*
 * History with a walk of its own, for the tests.
 */
#include "walked_history.h"

#include "period_log/read/log_load.h"
#include "views/views.h"

// History is started before its tally is taken and given to the walk; from then on each line
// reaches history through the walk alone.
void walked_history_start(WalkedHistory* walked, const AccountingPeriod* period)
{
    history_start(&walked->history, period);
    line_walk_start(&walked->walk, period->startDay);
    line_walk_add_tally(&walked->walk, history_tally(&walked->history));
}

void walked_history_add_line(WalkedHistory* walked, LineText text)
{
    line_walk_add_line(&walked->walk, text);
}

void walked_history_add_lines(WalkedHistory* walked, const LineText* lines, size_t count)
{
    line_walk_take(&walked->walk, lines, count);
}

void walked_history_finish(WalkedHistory* walked)
{
    line_walk_finish(&walked->walk);
    history_finish(&walked->history);
}

// The caller must have started history already, since its period sets the walk's start day. When
// reading fails, the && leaves history unfinished and the result false.
bool read_history(const char* path, History* history)
{
    LineWalk walk;
    line_walk_start(&walk, history->period->startDay);
    line_walk_add_tally(&walk, history_tally(history));
    LogList one = single_log(&path);
    return read_for_views(&one, history->period, &walk, true) &&
           finish_read_history(&walk, history);
}
