/*
 * The nets view's figures: the report's lines by net name (the bytes from
 * the name's column up to, not including, the first space, or to the end
 * of the line), sorted by fee, then accesses (both highest first), then
 * name (byte order), with each name's share of the fee.  The lines of the
 * net chosen with /n, as the report's net block counts them, are rows of
 * their own: a name's lines all belong to it or none do, but where a value
 * ending in a space asks for the whole name, a line whose name ends the
 * line is not the net's, and that name has two rows.  So the rows of the
 * chosen net add up to exactly the net block.  Memory grows with the
 * distinct names only.
 *
 * Only the lines of the report's current period count (with --every-year,
 * every line given): the year rule runs over the lines as they come, and
 * a row's figures are of the period it was last met in, so a new period
 * begins afresh at no cost.  A group of lines that waits for the rule is
 * tallied in a small table of its own until it is settled.
 */
#ifndef ZAVCALC_VIEWS_NETS_H
#define ZAVCALC_VIEWS_NETS_H

#include <cstddef>
#include <cstdint>

#include "period_log/read/log_line.h"
#include "period_log/year_walk/year_walk.h"
#include "tallies/name_key.h"
#include "totals/figures.h"
#include "totals/totals.h"
#include "walk/tally.h"

constexpr size_t NET_FIELD_MAX = LOG_TEXT_MAX - COLUMN_NET_NAME;   /* the longest name a line holds */
constexpr int SHARE_UNITS = 1000;   /* shares are written in tenths of a percent */

struct NetRow {
    char name[NET_FIELD_MAX];
    uint8_t length;
    bool chosen;           /* its lines are the chosen net's */
    uint64_t period;       /* the tally's period its figures are of */
    bool hasShare;
    int16_t shareTenths;   /* 0 to 1000 */
    Figures figures;
};

/* Open addressing; a slot is free while its accesses are 0. */
struct NetTable {
    NetRow* slots;
    uint64_t slotCount;   /* a power of two */
    uint64_t used;
};

/* A slot of the cache of short names (nets.cpp): the row of the latest
 * text of its key. */
struct NetCacheSlot {
    NameKey key;   /* shape 0: free */
    NetRow* row;
};

struct NetsTally {
    NetNames net;       /* chosen with /n */
    bool netChosen;     /* /n was given: without it no line is tested */
    NetTable rows;      /* once finished, the rows in the table's order from rows.slots on */
    NetCacheSlot* nameCache;   /* NAME_CACHE_SLOTS */
    uint64_t cacheSlotCount;   /* the rows' slotCount its rows are of: a grown table empties it */
    NetTable waiting;   /* the group that waits for the rule; allocated when first needed */
    int latestMonth;    /* the start month of the walk's latest period; 0 before the first */
    uint64_t period;    /* counts the periods begun: a row of another is stale */
    int targetMonth;    /* the start month of the period that counts */
    bool everyLine;     /* every line given counts, of any period */
    bool outOfMemory;
};

/* A tally that counts every line it is given. */
bool nets_start(NetsTally* tally, NetNames net);

/* Makes it count the lines of the period of targetMonth alone, as the
 * walk places them, unless everyYear. */
void nets_count_period(NetsTally* tally, int targetMonth, bool everyYear);

/* The nets' tally (tally.h), told of the lines that the report counts. */
Tally nets_tally(NetsTally* tally);

/* Adds a line to its row in the latest period. */
void nets_add_in_latest(NetsTally* tally, LineText text, LineFigures line);

/* nets_add_in_latest for each of count lines, their figures read here
 * (with AVX2, by the pair loop of fast/, which gives the same). */
void nets_add_run_in_latest(NetsTally* tally, const LineText* lines, size_t count);

/* The step of nets_add_in_latest for a line whose name has that key
 * (name_key.h) and whose row of the tally's latest period (period) is in
 * the key's own slot of the tally's cache (nameCache): its figures added
 * there.  False, adding nothing, for any other line.  The cache must be of
 * the table as it is now. */
inline bool add_to_cached_row(const NetCacheSlot* nameCache, uint64_t period, const NameKey& key, LineFigures figures)
{
    const NetCacheSlot* slot = &nameCache[name_key_place(key)];
    if (!same_name_key(slot->key, key) || slot->row->period != period)
        return false;
    add_read_figures(&slot->row->figures, figures);
    return true;
}

/* The rows in the table's order, with their shares of the total fee, and
 * the total of every row (the report's figures, summed the same way).
 * Gives the number of rows, once the walk is finished (line_walk_finish);
 * the rows are in tally->rows.slots from then on, and the tally takes no more
 * lines.  Without memory for the shares,
 * tally->outOfMemory is set: the view cannot be shown. */
uint64_t nets_finish(NetsTally* tally, Figures* total);

void nets_release(NetsTally* tally);

/* Makes *to a tally of its own with what from holds, to go on apart from
 * it; false when memory ran out (then *to holds nothing to release). */
bool nets_copy(const NetsTally* from, NetsTally* to);

/* The hash of a row's key, its name and whether it is the chosen net's. */
uint64_t net_name_hash(LineText name, bool chosen);

/* The table's order: fee, then accesses (both highest first), then name
 * (byte order), the chosen net's row before another of the same name. */
bool net_comes_first(const NetRow& a, const NetRow& b);

enum SharesOutcome {
    SHARES_SET,
    SHARES_NONE,        /* the total is not above zero or has reached its cap */
    SHARES_NO_MEMORY,
};

/* Largest-remainder shares of total in tenths of a percent, adding up to
 * exactly 1000: equal remainders favour the row earlier in rows.  Nothing
 * is set unless the outcome is SHARES_SET. */
SharesOutcome set_shares(NetRow* rows, uint64_t count, int64_t total);

#endif
