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

/* Whether the lines of the latest period can be counted: those of a
 * period of another month than the one that counts never are. */
bool counts_latest(const NetsTally* tally)
{
    return tally->everyLine || tally->latestMonth == tally->targetMonth;
}

/* The waiting group's rows into the latest period's, or into none. */
void settle_waiting(NetsTally* tally, GroupOutcome group)
{
    NetTable* waiting = &tally->waiting;
    if (group == GROUP_NONE || waiting->used == 0)
        return;
    bool counted = tally->everyLine || (group != GROUP_NO_PERIOD && counts_latest(tally));
    for (uint64_t i = 0; counted && i < waiting->slotCount; i++) {
        const NetRow* row = &waiting->slots[i];
        if (row->figures.accesses != 0)
            add_to_row(tally, &tally->rows, LineText{row->name, row->length}, row->chosen, &row->figures);
    }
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
    tally->rows.slots = static_cast<NetRow*>(platform_allocate_zeroed(FIRST_SLOTS, sizeof(NetRow)));
    tally->rows.slotCount = FIRST_SLOTS;
    tally->nameCache = static_cast<NetCacheSlot*>(platform_allocate_zeroed(NAME_CACHE_SLOTS, sizeof(NetCacheSlot)));
    tally->cacheSlotCount = FIRST_SLOTS;
    tally->everyLine = true;
    tally->outOfMemory = tally->rows.slots == nullptr || tally->nameCache == nullptr;
    return !tally->outOfMemory;
}

void nets_count_period(NetsTally* tally, int targetMonth, bool everyYear)
{
    tally->targetMonth = targetMonth;
    tally->everyLine = everyYear;
}

namespace {

/* The cache emptied, for the rows of a table of slotCount slots. */
void fresh_cache(NetsTally* tally)
{
    memset(tally->nameCache, 0, NAME_CACHE_SLOTS * sizeof(NetCacheSlot));
    tally->cacheSlotCount = tally->rows.slotCount;
}

/* The slot of the cache that holds the key, its own or its neighbour,
 * where a key goes when its own is taken: two names that the hash puts
 * together, as happens now and then among a few dozen, would otherwise
 * take it from each other on every line.  Null when neither holds it. */
NetCacheSlot* cached_slot(NetsTally* tally, const NameKey& key, size_t at)
{
    if (tally->cacheSlotCount != tally->rows.slotCount)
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
    if (tally->cacheSlotCount != tally->rows.slotCount)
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
    NetRow* row = find_slot(tally->rows.slots, tally->rows.slotCount, name, chosen);
    if (row->figures.accesses == 0 || row->period != tally->period) {
        row = row_of(&tally->rows, name, chosen, tally->period);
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
    if (NAME_KEYS_READ && tally->cacheSlotCount != tally->rows.slotCount)
        fresh_cache(tally);   /* the table grew since the cache was filled */
#if ZAVCALC_VECTOR
    if (count > 1 && fast_loops_in_use()) {
        nets_add_run_avx2(tally, lines, count);
        return;
    }
#endif
    for (size_t i = 0; i < count && !tally->outOfMemory; i++) {
        if (NAME_KEYS_READ && tally->cacheSlotCount != tally->rows.slotCount)
            fresh_cache(tally);   /* the line before grew the table: the cache's rows were of the old one */
        LineFigures figures{parse_fee(lines[i]), parse_duration(lines[i])};
        if (!NAME_KEYS_READ || lines[i].length <= COLUMN_NET_NAME || !add_to_cached_row(tally->nameCache, tally->period, name_key(lines[i]), figures))
            nets_add_in_latest(tally, lines[i], figures);
    }
}

namespace {

void nets_add_line(void* context, Bucket bucket, const WalkLine* line)
{
    NetsTally* tally = static_cast<NetsTally*>(context);
    if (tally->outOfMemory || (bucket == BUCKET_LATEST && !counts_latest(tally)))
        return;
    /* Every line counts, in whichever period: the group need not wait. */
    if (tally->everyLine || bucket == BUCKET_LATEST) {
        nets_add_in_latest(tally, line->text, line->figures);
        return;
    }
    if (bucket == BUCKET_WAITING) {
        Figures figures{};
        add_read_figures(&figures, line->figures);
        add_waiting(tally, net_name(line->text), tally->netChosen && belongs_to_net(line->text, tally->net),
                    &figures);
    }
    /* Before the first period: in none. */
}

void nets_add_run(void* context, const WalkRun* run)
{
    NetsTally* tally = static_cast<NetsTally*>(context);
    if (counts_latest(tally))
        nets_add_run_in_latest(tally, run->lines, run->count);
}

void nets_open_period(void* context, const PeriodWalk* walk)
{
    NetsTally* tally = static_cast<NetsTally*>(context);
    if (!tally->everyLine)
        tally->period++;
    tally->latestMonth = walk->month;
}

void nets_settle(void* context, GroupOutcome outcome)
{
    settle_waiting(static_cast<NetsTally*>(context), outcome);
}

}  // namespace

Tally nets_tally(NetsTally* tally)
{
    return Tally{tally, nets_add_line, nets_add_run, nets_open_period, nets_settle, nullptr};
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
    /* The rows of the latest period count when it is the one that counts. */
    bool counts = tally->everyLine || (tally->latestMonth != 0 && tally->latestMonth == tally->targetMonth);
    *total = Figures{};
    uint64_t count = 0;
    for (uint64_t i = 0; counts && i < tally->rows.slotCount; i++) {
        if (tally->rows.slots[i].figures.accesses != 0 && tally->rows.slots[i].period == tally->period) {
            add_figures(total, &tally->rows.slots[i].figures);
            tally->rows.slots[count++] = tally->rows.slots[i];
        }
    }
    tally->cacheSlotCount = 0;   /* its rows have moved */
    std::sort(tally->rows.slots, tally->rows.slots + count, net_comes_first);
    if (set_shares(tally->rows.slots, count, total->fee) == SHARES_NO_MEMORY)
        tally->outOfMemory = true;
    return count;
}

void nets_release(NetsTally* tally)
{
    platform_free(tally->waiting.slots);
    platform_free(tally->nameCache);
    platform_free(tally->rows.slots);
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
    to->rows.slots = copy_rows(from->rows.slots, from->rows.slotCount, &failed);
    to->waiting.slots = copy_rows(from->waiting.slots, from->waiting.slotCount, &failed);
    /* The cache's rows are from's: the copy's cache begins empty. */
    to->nameCache = static_cast<NetCacheSlot*>(platform_allocate_zeroed(NAME_CACHE_SLOTS, sizeof(NetCacheSlot)));
    to->cacheSlotCount = to->rows.slotCount;
    failed = failed || to->nameCache == nullptr;
    if (failed)
        nets_release(to);
    return !failed;
}
