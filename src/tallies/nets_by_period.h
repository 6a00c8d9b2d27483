/*
 * Each net across the periods (--nets-by-period): the figures of every net
 * in every period that history stores, tallied beside history's own as it
 * takes the lines, so that the year rule places each line once.  A line
 * goes to a net's cell in the period history adds it to; a group that
 * waits for the rule waits here too, and is settled where history settles
 * it.  So a period's cells are exactly the nets view's rows of that
 * period's lines (--nets --period), keyed as that view keys them: by name,
 * and whether the line is the chosen net's (/n).
 *
 * Memory: a cell a net a period it is met in (NET_CELL_BYTES), 8 bytes a
 * period, and for each net of the log its row, up to four slots of 8
 * bytes, and once finished its place in the order (about 250 bytes in
 * all, with a row for each cell of the largest period while it is sorted).
 */
#ifndef ZAVCALC_VIEWS_NETS_BY_PERIOD_H
#define ZAVCALC_VIEWS_NETS_BY_PERIOD_H

#include <cstddef>
#include <cstdint>

#include "period_log/read/log_line.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/figures.h"
#include "totals/totals.h"
#include "tallies/name_key.h"
#include "tallies/nets.h"

/* A net's figures in one period; once finished, with its share there. */
struct NetCell {
    uint32_t net;   /* its row in NetsByPeriod::nets */
    int16_t shareTenths;
    bool hasShare;
    Figures figures;
};

constexpr size_t NET_CELL_BYTES = sizeof(NetCell);

/* A net of the log: its row (figures over the whole log), and where it
 * stands in the latest period and in the waiting group. */
struct PeriodNet {
    NetRow row;
    uint64_t lastCell;      /* its latest cell, plus one; 0: none yet */
    uint64_t waitingCell;   /* its cell of the waiting group, plus one; 0: none */
};

/* A slot of the cache of short names (nets_by_period.cpp). */
struct NameCacheSlot {
    NameKey key;       /* shape 0: free */
    uint64_t place;    /* of the net's cell it last gave, plus one; 0: none */
    uint32_t net;
};

struct NetsByPeriod {
    NetNames net;         /* chosen with /n */
    bool netChosen;
    PeriodNet* nets;      /* in the order first met */
    uint64_t netCount;
    uint64_t netCapacity;
    uint64_t* slots;      /* open addressing: a net's index plus one; 0 free */
    NameCacheSlot* nameCache;   /* NAME_CACHE_SLOTS */
    uint64_t slotCount;   /* a power of two */
    NetCell* cells;       /* period by period, oldest first */
    uint64_t cellCount;
    uint64_t cellCapacity;
    uint64_t* firstCell;  /* of each of history's periods */
    uint64_t periodCount;
    uint64_t periodCapacity;
    NetCell* waiting;     /* the group that waits for the rule */
    uint64_t waitingCount;
    uint64_t waitingCapacity;
    uint32_t* order;      /* once finished: the nets, costliest over the log first */
    uint64_t shownCount;  /* once finished: the nets of order with a line in a period */
    uint32_t* rank;       /* once finished: each net's place in order */
    int64_t* fees;        /* once finished: room for a fee a net, for the writers; zeros */
    bool outOfMemory;
};

bool nets_by_period_start(NetsByPeriod* tally, NetNames net);

/* The line history has just taken, with what the year rule did with it
 * (history_add_read_line's step) and the count of history's periods
 * after it: the plain step, which the runs' way must agree with. */
void nets_by_period_add(NetsByPeriod* tally, RuleStep step, uint64_t periods, LineText text, LineFigures line);

/* Lines that history has added to its latest period as a run, the count of
 * its periods being periods: nets_by_period_add for each, the period's
 * place found once and a short name's net through a cache. */
void nets_by_period_add_run(NetsByPeriod* tally, uint64_t periods, const LineText* lines, size_t count);

/* The step of nets_by_period_add_run for one line of the latest period,
 * whose cells begin at latestFirst: its figures into its net's cell
 * there, made when it has none.  False when memory ran out. */
bool add_to_latest_cell(NetsByPeriod* tally, LineText text, uint64_t latestFirst, LineFigures figures);

/* add_to_latest_cell for a line whose name has that key (name_key.h) and
 * whose cell of the latest period the key's own slot of the tally's cache
 * (nameCache) holds, among the tally's cells.  False, adding nothing, for
 * any other line. */
inline bool add_to_cached_cell(const NameCacheSlot* nameCache, NetCell* cells, uint64_t latestFirst,
                               const NameKey& key, LineFigures figures)
{
    const NameCacheSlot* slot = &nameCache[name_key_place(key)];
    if (!same_name_key(slot->key, key) || slot->place <= latestFirst)
        return false;
    add_read_figures(&cells[slot->place - 1].figures, figures);
    return true;
}

/* The waiting group settled when the log ends (history_finish's step). */
void nets_by_period_settle(NetsByPeriod* tally, GroupOutcome group, uint64_t periods);

/* After the last line: each period's cells in the nets view's order with
 * their shares of the period's fee, and the nets of the log in order.
 * Sets outOfMemory when memory ran out. */
void nets_by_period_finish(NetsByPeriod* tally);

/* The figures of the lines of history's period index: its cells' sums. */
Figures period_sums(const NetsByPeriod* tally, uint64_t period);

/* The cells of history's period index, in [*first, *end). */
void period_cells(const NetsByPeriod* tally, uint64_t period, uint64_t* first, uint64_t* end);

/* The row of a cell as the nets view has it: name, figures and share. */
NetRow cell_row(const NetsByPeriod* tally, const NetCell* cell);

void nets_by_period_release(NetsByPeriod* tally);

/* Makes *to a tally of its own with what from (not yet finished) holds,
 * to go on apart from it; false when memory ran out (then *to holds
 * nothing to release). */
bool nets_by_period_copy(const NetsByPeriod* from, NetsByPeriod* to);

#endif
