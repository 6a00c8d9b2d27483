/*
 * Each net across the periods: a table of the log's names, and a cell for
 * each net in each period it is met in, the cells of a period together.
 */
#include "tallies/nets_by_period.h"

#include <algorithm>
#include <cstring>

#include "fast/processor_check.h"
#include "platform.h"
#include "views/wide.h"
#if ZAVCALC_VECTOR
#include "tallies/fast/net_runs.h"
#endif

namespace {

constexpr uint64_t FIRST_SLOTS = 256;
constexpr uint64_t FIRST_ITEMS = 64;
constexpr uint64_t NO_NET = UINT64_MAX;

bool same_key(const NetRow* row, LineText name, bool chosen)
{
    return row->length == name.length && row->chosen == chosen && memcmp(row->name, name.bytes, name.length) == 0;
}

/* The slot of the name: its net's, or the free one where it would go. */
uint64_t* find_slot(const NetsByPeriod* tally, uint64_t* slots, uint64_t slotCount, LineText name, bool chosen)
{
    uint64_t mask = slotCount - 1;
    for (uint64_t i = net_name_hash(name, chosen) & mask;; i = (i + 1) & mask) {
        if (slots[i] == 0 || same_key(&tally->nets[slots[i] - 1].row, name, chosen))
            return &slots[i];
    }
}

/* Twice the slots, every net placed again; false when memory ran out. */
bool grow_slots(NetsByPeriod* tally)
{
    uint64_t count = tally->slotCount * 2;
    /* The slots held so far fit in memory, so twice as many fit size_t. */
    uint64_t* slots = static_cast<uint64_t*>(platform_allocate_zeroed(static_cast<size_t>(count), sizeof(uint64_t)));
    if (slots == nullptr)
        return false;
    for (uint64_t i = 0; i < tally->netCount; i++) {
        const NetRow* row = &tally->nets[i].row;
        *find_slot(tally, slots, count, LineText{row->name, row->length}, row->chosen) = i + 1;
    }
    platform_free(tally->slots);
    tally->slots = slots;
    tally->slotCount = count;
    return true;
}

/* The net of the line, made when it is new; NO_NET when memory ran out. */
uint64_t net_of(NetsByPeriod* tally, LineText text)
{
    LineText name = net_name(text);
    bool chosen = tally->netChosen && belongs_to_net(text, tally->net);
    uint64_t* slot = find_slot(tally, tally->slots, tally->slotCount, name, chosen);
    if (*slot != 0)
        return *slot - 1;
    /* Kept at most half full, so that a search ends soon; a cell names
     * its net in 32 bits. */
    if (tally->netCount >= UINT32_MAX || !platform_room_for(&tally->nets, tally->netCount, &tally->netCapacity, FIRST_ITEMS))
        return NO_NET;
    if ((tally->netCount + 1) * 2 > tally->slotCount) {
        if (!grow_slots(tally))
            return NO_NET;
        slot = find_slot(tally, tally->slots, tally->slotCount, name, chosen);
    }
    PeriodNet* net = &tally->nets[tally->netCount];
    *net = PeriodNet{};
    memcpy(net->row.name, name.bytes, name.length);
    net->row.length = static_cast<uint8_t>(name.length);   /* at most NET_FIELD_MAX */
    net->row.chosen = chosen;
    *slot = ++tally->netCount;
    return *slot - 1;
}

/* The first cell of each of history's periods up to the latest. */
bool reach_period(NetsByPeriod* tally, uint64_t periods)
{
    while (tally->periodCount < periods) {
        if (!platform_room_for(&tally->firstCell, tally->periodCount, &tally->periodCapacity, FIRST_ITEMS))
            return false;
        tally->firstCell[tally->periodCount++] = tally->cellCount;
    }
    return true;
}

/* The net's cell of the latest period, whose cells begin at latestFirst,
 * made when it has none: its place in cells plus one, 0 when memory ran
 * out.  The cells of the latest period are the last ones: the net has one
 * there when its latest cell is among them. */
uint64_t latest_cell_place(NetsByPeriod* tally, uint64_t index, uint64_t latestFirst)
{
    PeriodNet* net = &tally->nets[index];
    if (net->lastCell <= latestFirst) {
        if (!platform_room_for(&tally->cells, tally->cellCount, &tally->cellCapacity, FIRST_ITEMS))
            return 0;
        tally->cells[tally->cellCount++] = NetCell{static_cast<uint32_t>(index), 0, false, Figures{}};
        net->lastCell = tally->cellCount;
    }
    return net->lastCell;
}

/* latest_cell_place's cell's figures; null when memory ran out. */
Figures* latest_cell(NetsByPeriod* tally, uint64_t index, uint64_t latestFirst)
{
    uint64_t place = latest_cell_place(tally, index, latestFirst);
    return place != 0 ? &tally->cells[place - 1].figures : nullptr;
}

/* Where the cells of history's latest period begin; false when memory
 * ran out, or when there is no period. */
bool latest_period(NetsByPeriod* tally, uint64_t periods, uint64_t* latestFirst)
{
    if (periods == 0 || !reach_period(tally, periods)) {
        tally->outOfMemory = periods != 0;
        return false;
    }
    *latestFirst = tally->firstCell[periods - 1];
    return true;
}

/* Figures of a net into its cell of history's latest period. */
void add_to_period(NetsByPeriod* tally, uint64_t periods, uint64_t index, const Figures* figures)
{
    uint64_t latestFirst;
    if (!latest_period(tally, periods, &latestFirst))
        return;
    Figures* cell = latest_cell(tally, index, latestFirst);
    if (cell == nullptr)
        tally->outOfMemory = true;
    else
        add_figures(cell, figures);
}

/* A short name's net without a search of the table: a slot of a small
 * cache, picked by the text's name key (name_key.h), holds the net of the
 * last text of that key that came to it.  It must give what net_of gives,
 * and is tested against it; a text whose key does not hold its name, any
 * text the cache lacks, and every text where the keys are not read, is
 * left to net_of. */
NameCacheSlot* cached_slot(NetsByPeriod* tally, LineText text, uint64_t* net)
{
    if (!NAME_KEYS_READ || text.length <= COLUMN_NET_NAME) {
        *net = net_of(tally, text);
        return nullptr;
    }
    NameKey key = name_key(text);
    size_t at = name_key_place(key);
    NameCacheSlot* slot = &tally->nameCache[at];
    if (same_name_key(slot->key, key))
        return slot;
    /* Its neighbour too, where a text goes when its own slot is taken:
     * two texts that the hash puts together, as happens now and then
     * among a few dozen, would otherwise take it from each other on every
     * line. */
    NameCacheSlot* other = &tally->nameCache[at ^ 1];
    if (same_name_key(other->key, key))
        return other;
    *net = net_of(tally, text);
    if (*net == NO_NET || !name_key_holds_name(key))
        return nullptr;
    NameCacheSlot* taken = slot->key.shape == 0 ? slot : other;
    *taken = NameCacheSlot{key, 0, static_cast<uint32_t>(*net)};
    return taken;
}

/* The place (latest_cell_place) of the text's net's cell of the latest
 * period, through the cache where it holds the text: its slot keeps the
 * place it last gave, which is that cell's while it lies among the
 * latest period's, as a net has one cell there.  0 when memory ran out. */
uint64_t cached_cell_place(NetsByPeriod* tally, LineText text, uint64_t latestFirst)
{
    uint64_t net;
    NameCacheSlot* slot = cached_slot(tally, text, &net);
    if (slot == nullptr)
        return net != NO_NET ? latest_cell_place(tally, net, latestFirst) : 0;
    if (slot->place > latestFirst)
        return slot->place;
    slot->place = latest_cell_place(tally, slot->net, latestFirst);
    return slot->place;
}

void add_waiting(NetsByPeriod* tally, uint64_t index, const Figures* figures)
{
    PeriodNet* net = &tally->nets[index];
    if (net->waitingCell == 0) {
        if (!platform_room_for(&tally->waiting, tally->waitingCount, &tally->waitingCapacity, FIRST_ITEMS)) {
            tally->outOfMemory = true;
            return;
        }
        tally->waiting[tally->waitingCount++] = NetCell{static_cast<uint32_t>(index), 0, false, Figures{}};
        net->waitingCell = tally->waitingCount;
    }
    add_figures(&tally->waiting[net->waitingCell - 1].figures, figures);
}

}  // namespace

bool nets_by_period_start(NetsByPeriod* tally, NetNames net)
{
    *tally = NetsByPeriod{};
    tally->net = net;
    tally->netChosen = net_chosen(net);
    tally->slots = static_cast<uint64_t*>(platform_allocate_zeroed(FIRST_SLOTS, sizeof(uint64_t)));
    tally->slotCount = FIRST_SLOTS;
    tally->nameCache = static_cast<NameCacheSlot*>(platform_allocate_zeroed(NAME_CACHE_SLOTS, sizeof(NameCacheSlot)));
    tally->outOfMemory = tally->slots == nullptr || tally->nameCache == nullptr;
    return !tally->outOfMemory;
}

void nets_by_period_settle(NetsByPeriod* tally, GroupOutcome group, uint64_t periods)
{
    if (group == GROUP_NONE)
        return;
    for (uint64_t i = 0; i < tally->waitingCount; i++) {
        const NetCell* cell = &tally->waiting[i];
        if (group != GROUP_NO_PERIOD)
            add_to_period(tally, periods, cell->net, &cell->figures);
        tally->nets[cell->net].waitingCell = 0;
    }
    tally->waitingCount = 0;
}

void nets_by_period_add(NetsByPeriod* tally, RuleStep step, uint64_t periods, LineText text, LineFigures line)
{
    if (tally->outOfMemory)
        return;
    /* The group went to the latest period before this line: only the
     * log's first dated line begins a period of its own, and no group
     * that is not dropped waits before it. */
    nets_by_period_settle(tally, step.group, step.line == LINE_NEW_PERIOD && periods > 0 ? periods - 1 : periods);
    if (step.line == LINE_NO_PERIOD)
        return;
    uint64_t index = net_of(tally, text);
    if (index == NO_NET) {
        tally->outOfMemory = true;
        return;
    }
    Figures figures{};
    add_read_figures(&figures, line);
    if (step.line == LINE_WAITS || step.line == LINE_JOINS)
        add_waiting(tally, index, &figures);
    else
        add_to_period(tally, periods, index, &figures);
}

void nets_by_period_add_run(NetsByPeriod* tally, uint64_t periods, const LineText* lines, size_t count)
{
    /* add_to_period for each line, the period's place found once: this
     * runs for nearly every line of the log. */
    uint64_t latestFirst;
    if (tally->outOfMemory || !latest_period(tally, periods, &latestFirst))
        return;
#if ZAVCALC_VECTOR
    if (count > 1 && fast_loops_in_use()) {
        nets_by_period_add_run_avx2(tally, latestFirst, lines, count);
        return;
    }
#endif
    for (size_t i = 0; i < count; i++) {
        LineFigures figures{parse_fee(lines[i]), parse_duration(lines[i])};
        if (!NAME_KEYS_READ || lines[i].length <= COLUMN_NET_NAME ||
            !add_to_cached_cell(tally->nameCache, tally->cells, latestFirst, name_key(lines[i]), figures)) {
            if (!add_to_latest_cell(tally, lines[i], latestFirst, figures))
                return;
        }
    }
}

bool add_to_latest_cell(NetsByPeriod* tally, LineText text, uint64_t latestFirst, LineFigures figures)
{
    uint64_t place = cached_cell_place(tally, text, latestFirst);
    if (place == 0) {
        tally->outOfMemory = true;
        return false;
    }
    add_read_figures(&tally->cells[place - 1].figures, figures);
    return true;
}

namespace {

/* One period's cells in the nets view's order, with the shares that view
 * gives them, by its own functions: each cell as its row, the row's
 * period field carrying the cell's net meanwhile.  rows has room for
 * the cells. */
bool order_period(NetsByPeriod* tally, uint64_t first, uint64_t end, NetRow* rows)
{
    Figures total{};
    for (uint64_t i = first; i < end; i++) {
        rows[i - first] = cell_row(tally, &tally->cells[i]);
        rows[i - first].period = tally->cells[i].net;
        add_figures(&total, &tally->cells[i].figures);
    }
    uint64_t count = end - first;
    std::sort(rows, rows + count, net_comes_first);
    if (set_shares(rows, count, total.fee) == SHARES_NO_MEMORY)
        return false;
    for (uint64_t i = 0; i < count; i++)
        tally->cells[first + i] = NetCell{static_cast<uint32_t>(rows[i].period), rows[i].shareTenths,
                                          rows[i].hasShare, rows[i].figures};
    return true;
}

}  // namespace

void nets_by_period_finish(NetsByPeriod* tally)
{
    if (tally->outOfMemory)
        return;
    /* Each net's figures over the log: the sums of its cells, which are
     * never below zero, so that their order does not change them. */
    for (uint64_t i = 0; i < tally->cellCount; i++)
        add_figures(&tally->nets[tally->cells[i].net].row.figures, &tally->cells[i].figures);
    uint64_t widest = 0;
    for (uint64_t p = 0; p < tally->periodCount; p++) {
        uint64_t first, end;
        period_cells(tally, p, &first, &end);
        widest = std::max(widest, end - first);
    }
    /* The rows and the order are in memory already, as the nets are. */
    NetRow* rows = static_cast<NetRow*>(platform_allocate_zeroed(static_cast<size_t>(std::max<uint64_t>(widest, 1)),
                                                                 sizeof(NetRow)));
    size_t netRoom = static_cast<size_t>(std::max<uint64_t>(tally->netCount, 1));
    tally->order = static_cast<uint32_t*>(platform_allocate_zeroed(netRoom, sizeof(uint32_t)));
    tally->rank = static_cast<uint32_t*>(platform_allocate_zeroed(netRoom, sizeof(uint32_t)));
    tally->fees = static_cast<int64_t*>(platform_allocate_zeroed(netRoom, sizeof(int64_t)));
    bool ok = rows != nullptr && tally->order != nullptr && tally->rank != nullptr && tally->fees != nullptr;
    for (uint64_t p = 0; ok && p < tally->periodCount; p++) {
        uint64_t first, end;
        period_cells(tally, p, &first, &end);
        ok = order_period(tally, first, end, rows);
    }
    platform_free(rows);
    if (!ok) {
        tally->outOfMemory = true;
        return;
    }
    /* A net whose lines all lay before the log's first period is in none. */
    tally->shownCount = 0;
    for (uint64_t i = 0; i < tally->netCount; i++) {
        if (tally->nets[i].row.figures.accesses != 0)
            tally->order[tally->shownCount++] = static_cast<uint32_t>(i);
    }
    const PeriodNet* nets = tally->nets;
    std::sort(tally->order, tally->order + tally->shownCount,
              [nets](uint32_t a, uint32_t b) { return net_comes_first(nets[a].row, nets[b].row); });
    for (uint64_t i = 0; i < tally->netCount; i++)
        tally->rank[i] = static_cast<uint32_t>(tally->shownCount);   /* in no period */
    for (uint64_t i = 0; i < tally->shownCount; i++)
        tally->rank[tally->order[i]] = static_cast<uint32_t>(i);
}

Figures period_sums(const NetsByPeriod* tally, uint64_t period)
{
    /* Before the cells are finished, as after: the fees are never below
     * zero, so that their sums saturate as the lines' would. */
    uint64_t first, end;
    period_cells(tally, period, &first, &end);
    Figures sums{};
    for (uint64_t i = first; i < end; i++)
        add_figures(&sums, &tally->cells[i].figures);
    return sums;
}

void period_cells(const NetsByPeriod* tally, uint64_t period, uint64_t* first, uint64_t* end)
{
    if (period >= tally->periodCount) {
        *first = *end = tally->cellCount;
        return;
    }
    *first = tally->firstCell[period];
    *end = period + 1 < tally->periodCount ? tally->firstCell[period + 1] : tally->cellCount;
}

NetRow cell_row(const NetsByPeriod* tally, const NetCell* cell)
{
    NetRow row = tally->nets[cell->net].row;
    row.figures = cell->figures;
    row.hasShare = cell->hasShare;
    row.shareTenths = cell->shareTenths;
    return row;
}

void nets_by_period_release(NetsByPeriod* tally)
{
    platform_free(tally->nets);
    platform_free(tally->slots);
    platform_free(tally->cells);
    platform_free(tally->firstCell);
    platform_free(tally->waiting);
    platform_free(tally->order);
    platform_free(tally->nameCache);
    platform_free(tally->rank);
    platform_free(tally->fees);
    *tally = NetsByPeriod{};
}

namespace {

/* A copy of count items of size bytes each at from; null for none, and
 * null with *failed set when memory ran out. */
template <typename Item>
Item* copy_items(const Item* from, uint64_t count, bool* failed)
{
    if (from == nullptr || count == 0)
        return nullptr;
    size_t bytes = static_cast<size_t>(count) * sizeof(Item);
    Item* copy = static_cast<Item*>(platform_allocate(bytes));
    if (copy == nullptr)
        *failed = true;
    else
        memcpy(copy, from, bytes);
    return copy;
}

}  // namespace

bool nets_by_period_copy(const NetsByPeriod* from, NetsByPeriod* to)
{
    bool failed = false;
    *to = *from;
    to->nets = copy_items(from->nets, from->netCapacity, &failed);
    to->slots = copy_items(from->slots, from->slotCount, &failed);
    /* The cache gives places among the cells, which the copy keeps. */
    to->nameCache = copy_items(from->nameCache, uint64_t{NAME_CACHE_SLOTS}, &failed);
    to->cells = copy_items(from->cells, from->cellCapacity, &failed);
    to->firstCell = copy_items(from->firstCell, from->periodCapacity, &failed);
    to->waiting = copy_items(from->waiting, from->waitingCapacity, &failed);
    /* Only a finished tally has its order, ranks and fees. */
    to->order = nullptr;
    to->rank = nullptr;
    to->fees = nullptr;
    if (failed)
        nets_by_period_release(to);
    return !failed;
}
