/*
 * Each net across the periods: a table of the log's names, and a cell for
 * each net in each period it is met in, the cells of a period together.
 */
#include "tallies/nets_by_period.h"

#include <algorithm>
#include <cstring>

#include "period_log/read/log_load.h"
#include "platform.h"
#include "views/wide.h"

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
 * cache, picked by the text's first sixteen bytes from the name's column
 * (zeros past its end) and their count, up to seventeen (more than
 * sixteen), holds the net of the last such text that came to it.  Those
 * bytes hold the name and whether a space ends it (which the chosen net's
 * test may read) when the text or a space ends within them, and only such
 * texts are cached: so a hit needs no search for the name's end.  It must
 * give what net_of gives, and is tested against it; a text with no space
 * in those bytes and more after them, any text the cache lacks, and every
 * text where the bytes are not read in little-endian order, is left to
 * net_of.  Written to take no branch on the text's length, which the
 * lines' random names would mispredict. */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr size_t CACHED_BYTES = 16;
constexpr uint64_t SPACES = 0x2020202020202020ull;
constexpr uint64_t LOW_BITS = 0x0101010101010101ull;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
constexpr unsigned WORD_BITS = 64;
constexpr uint64_t HASH_FACTOR = 0x9E3779B97F4A7C15ull;   /* odd: the multiply mixes every bit upward */
constexpr unsigned SECOND_TURN = 29;   /* so that the two words' bytes do not line up */
constexpr unsigned SHAPE_SHIFT = 59;   /* a count up to 17, in five bits */

/* Whether a byte of the word is a space. */
bool has_space(uint64_t word)
{
    uint64_t x = word ^ SPACES;
    /* Marks a zero byte, if any: a borrow marks only bytes above one. */
    return ((x - LOW_BITS) & ~x & HIGH_BITS) != 0;
}

/* The bytes of the text from the name's column on, up to sixteen, as one
 * little-endian number, zeros past the text's end.  Where fewer than
 * sixteen remain, the sixteen that end the text lie within it (it is
 * longer than the name's column), so one fixed read and a shift serve. */
WideUnsigned name_column_bytes(LineText text, size_t rest)
{
    size_t kept = std::min(rest, CACHED_BYTES);
    WideUnsigned bytes;
    memcpy(&bytes, text.bytes + COLUMN_NET_NAME + kept - CACHED_BYTES, sizeof bytes);
    return bytes >> (8 * (CACHED_BYTES - kept));   /* less than 128 bits */
}

/* The slot of the cache that holds the text's net, filled from net_of
 * when it lacks it; null when the text is not to be cached, its net then
 * in *net (NO_NET when memory ran out). */
NameCacheSlot* cached_slot(NetsByPeriod* tally, LineText text, uint64_t* net)
{
    if (text.length <= COLUMN_NET_NAME) {
        *net = net_of(tally, text);
        return nullptr;
    }
    size_t rest = text.length - COLUMN_NET_NAME;
    WideUnsigned bytes = name_column_bytes(text, rest);
    uint64_t first = static_cast<uint64_t>(bytes);
    uint64_t second = static_cast<uint64_t>(bytes >> WORD_BITS);
    uint8_t shape = static_cast<uint8_t>(rest > CACHED_BYTES ? CACHED_BYTES + 1 : rest);   /* 0: a free slot */
    /* One product, which wraps by design, mixes all three upward into
     * the bits that pick the slot; the count takes the top five. */
    uint64_t mixed = first ^ ((second << SECOND_TURN) | (second >> (WORD_BITS - SECOND_TURN))) ^
                     (uint64_t{shape} << SHAPE_SHIFT);
    size_t at = static_cast<size_t>((mixed * HASH_FACTOR) >> (WORD_BITS - NAME_CACHE_BITS));
    NameCacheSlot* slot = &tally->nameCache[at];
    /* One branch for the three, which the lines' random names would
     * mispredict one by one. */
    if (((slot->first ^ first) | (slot->second ^ second) | (slot->shape ^ shape)) == 0)
        return slot;
    /* Its neighbour too, where a text goes when its own slot is taken:
     * two texts that the hash puts together, as happens now and then
     * among a few dozen, would otherwise take it from each other on every
     * line. */
    NameCacheSlot* other = &tally->nameCache[at ^ 1];
    if (((other->first ^ first) | (other->second ^ second) | (other->shape ^ shape)) == 0)
        return other;
    *net = net_of(tally, text);
    bool nameHeld = rest <= CACHED_BYTES || has_space(first) || has_space(second);
    if (*net == NO_NET || !nameHeld)
        return nullptr;
    NameCacheSlot* taken = slot->shape == 0 ? slot : other;
    *taken = NameCacheSlot{first, second, 0, static_cast<uint32_t>(*net), shape};
    return taken;
}
#else
NameCacheSlot* cached_slot(NetsByPeriod* tally, LineText text, uint64_t* net)
{
    *net = net_of(tally, text);
    return nullptr;
}
#endif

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
    static LineFigures figures[SINK_BATCH];   /* one log is read at a time */
    for (size_t done = 0; done < count; done += SINK_BATCH) {
        size_t size = std::min(count - done, SINK_BATCH);
        read_line_figures(lines + done, size, figures);
        for (size_t i = 0; i < size; i++) {
            uint64_t place = cached_cell_place(tally, lines[done + i], latestFirst);
            if (place == 0) {
                tally->outOfMemory = true;
                return;
            }
            add_read_figures(&tally->cells[place - 1].figures, figures[i]);
        }
    }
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
