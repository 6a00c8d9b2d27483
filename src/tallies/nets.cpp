/*
 * The nets view's figures: a hash table of the names met, then the rows
 * sorted and their shares.
 */
#include "tallies/nets.h"

#include "fast/processor_check.h"
#include "platform.h"
#include "views/wide.h"
#if ZAVCALC_VECTOR
#include "tallies/fast/net_runs.h"
#endif

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t FIRST_SLOTS = 256;
constexpr uint64_t HASH_MIX = 0x9E3779B97F4A7C15ull;    /* odd: each multiply mixes every bit upward */
constexpr uint64_t HASH_FINISH = 0xD6E8FEB86659FD93ull;
constexpr size_t WORD_BYTES = 8;

}  // namespace

/* The name eight bytes at a time, each word built from its bytes (the
 * last one padded with zeros), so that a name costs a multiply a word
 * rather than one a byte; the end mixes the high bits down into the low
 * ones that pick the slot.  The products wrap by design. */
uint64_t net_name_hash(LineText name, bool chosen)
{
    uint64_t hash = (name.length * 2 + (chosen ? 1 : 0)) * HASH_MIX;
    for (size_t at = 0; at < name.length; at += WORD_BYTES) {
        uint64_t word = 0;
        for (size_t k = 0; k < WORD_BYTES && at + k < name.length; k++)
            word |= uint64_t{static_cast<unsigned char>(name.bytes[at + k])} << (8 * k);
        hash = (hash ^ word) * HASH_MIX;
    }
    hash ^= hash >> 29;
    hash *= HASH_FINISH;
    return hash ^ (hash >> 32);
}

namespace {

NetRow* find_slot(NetRow* slots, uint64_t slotCount, LineText name, bool chosen)
{
    uint64_t mask = slotCount - 1;
    for (uint64_t i = net_name_hash(name, chosen) & mask;; i = (i + 1) & mask) {
        NetRow* slot = &slots[i];
        if (slot->figures.accesses == 0)
            return slot;
        if (slot->length == name.length && slot->chosen == chosen && memcmp(slot->name, name.bytes, name.length) == 0)
            return slot;
    }
}

/* Twice the slots, every name moved over; false when memory ran out. */
bool grow(NetTable* table)
{
    uint64_t count = table->slotCount * 2;
    /* The slots held so far fit in memory, so twice as many fit size_t. */
    NetRow* slots = static_cast<NetRow*>(platform_allocate_zeroed(static_cast<size_t>(count), sizeof(NetRow)));
    if (slots == nullptr)
        return false;
    for (uint64_t i = 0; i < table->slotCount; i++) {
        const NetRow* row = &table->slots[i];
        if (row->figures.accesses != 0)
            *find_slot(slots, count, LineText{row->name, row->length}, row->chosen) = *row;
    }
    platform_free(table->slots);
    table->slots = slots;
    table->slotCount = count;
    return true;
}

/* The row of the name in table, made when it is new; its figures reset
 * when they are of another period than period.  Null when memory ran
 * out. */
NetRow* row_of(NetTable* table, LineText name, bool chosen, uint64_t period)
{
    NetRow* row = find_slot(table->slots, table->slotCount, name, chosen);
    if (row->figures.accesses == 0) {
        /* Kept at most half full, so that a search ends soon. */
        if ((table->used + 1) * 2 > table->slotCount) {
            if (!grow(table))
                return nullptr;
            row = find_slot(table->slots, table->slotCount, name, chosen);
        }
        memcpy(row->name, name.bytes, name.length);
        row->chosen = chosen;
        row->length = static_cast<uint8_t>(name.length);   /* at most NET_FIELD_MAX */
        row->period = period;
        table->used++;
    } else if (row->period != period) {
        /* A stale row: its slot stays taken, so that no search stops at
         * it, and its figures begin again. */
        row->figures = Figures{};
        row->period = period;
    }
    return row;
}

/* The rows of the tally as a table, and back. */
NetTable rows_of(const NetsTally* tally)
{
    return NetTable{tally->slots, tally->slotCount, tally->used};
}

void set_rows(NetsTally* tally, const NetTable* table)
{
    tally->slots = table->slots;
    tally->slotCount = table->slotCount;
    tally->used = table->used;
}

/* Adds figures to the row of the name in the tally's latest period. */
void add_to_row(NetsTally* tally, NetTable* table, LineText name, bool chosen, const Figures* figures)
{
    NetRow* row = row_of(table, name, chosen, table == &tally->waiting ? 0 : tally->period);
    if (row == nullptr)
        tally->outOfMemory = true;
    else
        add_figures(&row->figures, figures);
}

constexpr uint64_t WAITING_SLOTS = 16;   /* a group is a line or a few, as a rule */

/* The waiting group's rows into the latest period's, or into none. */
void settle_waiting(NetsTally* tally, GroupOutcome group, WalkStep step)
{
    NetTable* waiting = &tally->waiting;
    if (group == GROUP_NONE || waiting->used == 0)
        return;
    bool counted = group != GROUP_NO_PERIOD || tally->everyLine;
    if (!tally->everyLine && group == GROUP_DATED && step == WALK_NEW_PERIOD)
        tally->period++;
    NetTable rows = rows_of(tally);
    for (uint64_t i = 0; counted && i < waiting->slotCount; i++) {
        const NetRow* row = &waiting->slots[i];
        if (row->figures.accesses != 0)
            add_to_row(tally, &rows, LineText{row->name, row->length}, row->chosen, &row->figures);
    }
    set_rows(tally, &rows);
    if (waiting->slotCount > WAITING_SLOTS) {
        platform_free(waiting->slots);
        *waiting = NetTable{};
    } else {
        memset(waiting->slots, 0, static_cast<size_t>(waiting->slotCount) * sizeof(NetRow));
        waiting->used = 0;
    }
}

/* A line of the waiting group into its own table. */
void add_waiting(NetsTally* tally, LineText name, bool chosen, const Figures* figures)
{
    NetTable* waiting = &tally->waiting;
    if (waiting->slots == nullptr) {
        waiting->slots = static_cast<NetRow*>(platform_allocate_zeroed(WAITING_SLOTS, sizeof(NetRow)));
        waiting->slotCount = WAITING_SLOTS;
        if (waiting->slots == nullptr) {
            tally->outOfMemory = true;
            return;
        }
    }
    add_to_row(tally, waiting, name, chosen, figures);
}

}  // namespace

bool net_comes_first(const NetRow& a, const NetRow& b)
{
    if (a.figures.fee != b.figures.fee)
        return a.figures.fee > b.figures.fee;
    if (a.figures.accesses != b.figures.accesses)
        return a.figures.accesses > b.figures.accesses;
    int order = memcmp(a.name, b.name, std::min(a.length, b.length));
    if (order != 0)
        return order < 0;
    if (a.length != b.length)
        return a.length < b.length;
    return a.chosen && !b.chosen;
}

namespace {

struct Remainder {
    int64_t rest;
    uint64_t row;
};

/* Larger remainders first; of equal ones, the row higher in the table. */
bool larger_remainder(const Remainder& a, const Remainder& b)
{
    if (a.rest != b.rest)
        return a.rest > b.rest;
    return a.row < b.row;
}

}  // namespace

bool nets_start(NetsTally* tally, NetNames net)
{
    *tally = NetsTally{};
    tally->net = net;
    tally->netChosen = net_chosen(net);
    tally->slots = static_cast<NetRow*>(platform_allocate_zeroed(FIRST_SLOTS, sizeof(NetRow)));
    tally->slotCount = FIRST_SLOTS;
    tally->nameCache = static_cast<NetCacheSlot*>(platform_allocate_zeroed(NAME_CACHE_SLOTS, sizeof(NetCacheSlot)));
    tally->cacheSlotCount = FIRST_SLOTS;
    tally->rule = year_rule_start(1);
    tally->everyLine = true;
    tally->outOfMemory = tally->slots == nullptr || tally->nameCache == nullptr;
    return !tally->outOfMemory;
}

void nets_count_period(NetsTally* tally, uint16_t startDay, int targetMonth, bool everyYear)
{
    tally->rule = year_rule_start(startDay);
    tally->targetMonth = targetMonth;
    tally->everyLine = everyYear;
}

void nets_add_line(NetsTally* tally, LineText text)
{
    nets_add_read_line(tally, text, LineFigures{parse_fee(text), parse_duration(text)});
}

namespace {

/* The cache emptied, for the rows of a table of slotCount slots. */
void fresh_cache(NetsTally* tally)
{
    memset(tally->nameCache, 0, NAME_CACHE_SLOTS * sizeof(NetCacheSlot));
    tally->cacheSlotCount = tally->slotCount;
}

/* The slot of the cache that holds the key, its own or its neighbour,
 * where a key goes when its own is taken: two names that the hash puts
 * together, as happens now and then among a few dozen, would otherwise
 * take it from each other on every line.  Null when neither holds it. */
NetCacheSlot* cached_slot(NetsTally* tally, const NameKey& key, size_t at)
{
    if (tally->cacheSlotCount != tally->slotCount)
        fresh_cache(tally);
    NetCacheSlot* slot = &tally->nameCache[at];
    if (same_name_key(slot->key, key))
        return slot;
    slot = &tally->nameCache[at ^ 1];
    return same_name_key(slot->key, key) ? slot : nullptr;
}

/* The row into the cache under the key, in its own slot when that is
 * free, else in its neighbour. */
void cache_row(NetsTally* tally, const NameKey& key, size_t at, NetRow* row)
{
    if (tally->cacheSlotCount != tally->slotCount)
        fresh_cache(tally);   /* the row was placed in a grown table */
    NetCacheSlot* slot = &tally->nameCache[at];
    if (slot->key.shape != 0 && !same_name_key(slot->key, key))
        slot = &tally->nameCache[at ^ 1];
    *slot = NetCacheSlot{key, row};
}

}  // namespace

void nets_add_in_latest(NetsTally* tally, LineText text, LineFigures line)
{
    if (tally->outOfMemory)
        return;
    /* add_to_row with the line's own figures, added straight into its row:
     * this runs for every line of the latest period.  A short name's row
     * comes from the cache while it is of this period (name_key.h: the key
     * stands for the name and its chosen mark); the cache must give the
     * row that find_slot gives, and is tested against it.  Any other
     * text's row is searched for: most lines' names have a row of this
     * period already, which is the row row_of finds; a new or a stale one
     * is left to row_of. */
    bool keyed = NAME_KEYS_READ && text.length > COLUMN_NET_NAME;
    NameKey key{};
    size_t at = 0;
    if (keyed) {
        key = name_key(text);
        at = name_key_place(key);
        const NetCacheSlot* slot = cached_slot(tally, key, at);
        if (slot != nullptr && slot->row->period == tally->period) {
            add_read_figures(&slot->row->figures, line);
            return;
        }
    }
    LineText name = net_name(text);
    bool chosen = tally->netChosen && belongs_to_net(text, tally->net);
    NetRow* row = find_slot(tally->slots, tally->slotCount, name, chosen);
    if (row->figures.accesses == 0 || row->period != tally->period) {
        NetTable rows = rows_of(tally);
        row = row_of(&rows, name, chosen, tally->period);
        set_rows(tally, &rows);
    }
    if (row == nullptr) {
        tally->outOfMemory = true;
        return;
    }
    add_read_figures(&row->figures, line);
    if (keyed && name_key_holds_name(key))
        cache_row(tally, key, at, row);
}

void nets_add_run_in_latest(NetsTally* tally, const LineText* lines, size_t count)
{
    if (tally->outOfMemory)
        return;
    if (NAME_KEYS_READ && tally->cacheSlotCount != tally->slotCount)
        fresh_cache(tally);   /* the table grew since the cache was filled */
#if ZAVCALC_VECTOR
    if (count > 1 && fast_loops_in_use()) {
        nets_add_run_avx2(tally, lines, count);
        return;
    }
#endif
    for (size_t i = 0; i < count && !tally->outOfMemory; i++) {
        LineFigures figures{parse_fee(lines[i]), parse_duration(lines[i])};
        if (!NAME_KEYS_READ || lines[i].length <= COLUMN_NET_NAME || !add_to_cached_row(tally->nameCache, tally->period, name_key(lines[i]), figures))
            nets_add_in_latest(tally, lines[i], figures);
    }
}

void nets_add_read_line(NetsTally* tally, LineText text, LineFigures line)
{
    if (tally->outOfMemory)
        return;
    if (tally->everyLine && !tally->rule.waiting && tally->waiting.used == 0) {
        nets_add_in_latest(tally, text, line);
        return;
    }
    RuleStep step = year_rule_add(&tally->rule, read_line_date(text.bytes, text.length));
    settle_waiting(tally, step.group, step.groupStep);
    if (step.line == LINE_WAITS || step.line == LINE_JOINS) {
        Figures figures{};
        add_read_figures(&figures, line);
        add_waiting(tally, net_name(text), tally->netChosen && belongs_to_net(text, tally->net), &figures);
        return;
    }
    if (step.line == LINE_NO_PERIOD && !tally->everyLine)
        return;   /* before the first period: in none */
    if (step.line == LINE_NEW_PERIOD && !tally->everyLine)
        tally->period++;
    nets_add_in_latest(tally, text, line);
}

bool nets_takes_run(const NetsTally* tally, RunRule* rule)
{
    *rule = RunRule{tally->rule.walk.startDay, tally->rule.walk.month, true, 0, 0, nullptr};
    return !tally->everyLine && year_rule_runs_in_latest(&tally->rule);
}

size_t nets_latest_run(const NetsTally* tally, const LineText* lines, size_t count)
{
    /* nets_add_read_line's own shortcut, which steps no rule */
    if (tally->everyLine && !tally->rule.waiting && tally->waiting.used == 0)
        return count;
    RunRule rule;
    if (!nets_takes_run(tally, &rule))
        return 0;
    /* A log's lines come a day at a time: lines of the first's date are
     * in the run when it is, at a compare each. */
    size_t same = same_date_run(lines, count);
    if (same == 0 || !line_in_run(read_line_date(lines[0].bytes, lines[0].length), &rule))
        return run_length(lines, count, &rule);
    return same + (same < count ? run_length(lines + same, count - same, &rule) : 0);
}

void nets_settle(NetsTally* tally, int nextMonth)
{
    RuleStep step = year_rule_finish_before(&tally->rule, nextMonth);
    settle_waiting(tally, step.group, step.groupStep);
}

SharesOutcome set_shares(NetRow* rows, uint64_t count, int64_t total)
{
    if (total <= 0 || total == INT64_MAX)
        return SHARES_NONE;
    /* The rows are in memory: their count fits size_t. */
    size_t room = count > 0 ? static_cast<size_t>(count) : 1;
    Remainder* remainders = static_cast<Remainder*>(platform_allocate_zeroed(room, sizeof(Remainder)));
    if (remainders == nullptr)
        return SHARES_NO_MEMORY;
    int64_t given = 0;
    for (uint64_t i = 0; i < count; i++) {
        /* fee * 1000 needs more than 64 bits; the fees add up to total,
         * so each share is at most 1000. */
        WideUnsigned scaled = static_cast<WideUnsigned>(rows[i].figures.fee) * SHARE_UNITS;
        WideUnsigned whole = scaled / static_cast<WideUnsigned>(total);
        rows[i].shareTenths = static_cast<int16_t>(whole);
        rows[i].hasShare = true;
        remainders[i] = Remainder{static_cast<int64_t>(scaled % static_cast<WideUnsigned>(total)), i};
        given += rows[i].shareTenths;
    }
    std::sort(remainders, remainders + count, larger_remainder);
    for (uint64_t k = 0; given < SHARE_UNITS && k < count; k++, given++)
        rows[remainders[k].row].shareTenths++;
    platform_free(remainders);
    return SHARES_SET;
}

uint64_t nets_finish(NetsTally* tally, Figures* total)
{
    nets_settle(tally, 0);
    /* The rows of the latest period count when it is the one that counts. */
    bool counts = tally->everyLine || (tally->rule.walk.month != 0 && tally->rule.walk.month == tally->targetMonth);
    *total = Figures{};
    uint64_t count = 0;
    for (uint64_t i = 0; counts && i < tally->slotCount; i++) {
        if (tally->slots[i].figures.accesses != 0 && tally->slots[i].period == tally->period) {
            add_figures(total, &tally->slots[i].figures);
            tally->slots[count++] = tally->slots[i];
        }
    }
    tally->cacheSlotCount = 0;   /* its rows have moved */
    std::sort(tally->slots, tally->slots + count, net_comes_first);
    if (set_shares(tally->slots, count, total->fee) == SHARES_NO_MEMORY)
        tally->outOfMemory = true;
    return count;
}

void nets_release(NetsTally* tally)
{
    platform_free(tally->waiting.slots);
    platform_free(tally->nameCache);
    platform_free(tally->slots);
    *tally = NetsTally{};
}

namespace {

/* A copy of count rows in a block of its own; null for none, or when
 * memory ran out (*failed then set). */
NetRow* copy_rows(const NetRow* rows, uint64_t count, bool* failed)
{
    if (rows == nullptr)
        return nullptr;
    size_t bytes = static_cast<size_t>(count) * sizeof(NetRow);   /* the size of a block that exists */
    NetRow* copy = static_cast<NetRow*>(platform_allocate(bytes));
    if (copy == nullptr)
        *failed = true;
    else
        memcpy(copy, rows, bytes);
    return copy;
}

}  // namespace

bool nets_copy(const NetsTally* from, NetsTally* to)
{
    bool failed = false;
    *to = *from;
    to->slots = copy_rows(from->slots, from->slotCount, &failed);
    to->waiting.slots = copy_rows(from->waiting.slots, from->waiting.slotCount, &failed);
    /* The cache's rows are from's: the copy's cache begins empty. */
    to->nameCache = static_cast<NetCacheSlot*>(platform_allocate_zeroed(NAME_CACHE_SLOTS, sizeof(NetCacheSlot)));
    to->cacheSlotCount = to->slotCount;
    failed = failed || to->nameCache == nullptr;
    if (failed)
        nets_release(to);
    return !failed;
}
