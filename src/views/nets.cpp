/*
 * The nets view's figures: a hash table of the names met, then the rows
 * sorted and their shares.
 */
#include "views/nets.h"

#include "platform.h"
#include "views/wide.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t FIRST_SLOTS = 256;
constexpr uint64_t HASH_MIX = 0x9E3779B97F4A7C15ull;    /* odd: each multiply mixes every bit upward */
constexpr uint64_t HASH_FINISH = 0xD6E8FEB86659FD93ull;
constexpr size_t WORD_BYTES = 8;

/* The name eight bytes at a time, each word built from its bytes (the
 * last one padded with zeros), so that a name costs a multiply a word
 * rather than one a byte; the end mixes the high bits down into the low
 * ones that pick the slot.  The products wrap by design. */
uint64_t name_hash(LineText name, bool chosen)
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

NetRow* find_slot(NetRow* slots, uint64_t slotCount, LineText name, bool chosen)
{
    uint64_t mask = slotCount - 1;
    for (uint64_t i = name_hash(name, chosen) & mask;; i = (i + 1) & mask) {
        NetRow* slot = &slots[i];
        if (slot->figures.accesses == 0)
            return slot;
        if (slot->length == name.length && slot->chosen == chosen && memcmp(slot->name, name.bytes, name.length) == 0)
            return slot;
    }
}

/* Twice the slots, every name moved over; false when memory ran out. */
bool grow(NetsTally* tally)
{
    uint64_t count = tally->slotCount * 2;
    /* The slots held so far fit in memory, so twice as many fit size_t. */
    NetRow* slots = static_cast<NetRow*>(platform_allocate_zeroed(static_cast<size_t>(count), sizeof(NetRow)));
    if (slots == nullptr)
        return false;
    for (uint64_t i = 0; i < tally->slotCount; i++) {
        const NetRow* row = &tally->slots[i];
        if (row->figures.accesses != 0)
            *find_slot(slots, count, LineText{row->name, row->length}, row->chosen) = *row;
    }
    platform_free(tally->slots);
    tally->slots = slots;
    tally->slotCount = count;
    return true;
}

bool comes_first(const NetRow& a, const NetRow& b)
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
    tally->netChosen = net.name[0] != '\0' || net.asTyped[0] != '\0';
    tally->slots = static_cast<NetRow*>(platform_allocate_zeroed(FIRST_SLOTS, sizeof(NetRow)));
    tally->slotCount = FIRST_SLOTS;
    tally->outOfMemory = tally->slots == nullptr;
    return !tally->outOfMemory;
}

void nets_add_line(NetsTally* tally, LineText text)
{
    nets_add_read_line(tally, text, LineFigures{parse_fee(text), parse_duration(text)});
}

void nets_add_read_line(NetsTally* tally, LineText text, LineFigures line)
{
    if (tally->outOfMemory)
        return;
    LineText name = net_name(text);
    bool chosen = tally->netChosen && belongs_to_net(text, tally->net);
    NetRow* row = find_slot(tally->slots, tally->slotCount, name, chosen);
    if (row->figures.accesses == 0) {
        /* Kept at most half full, so that a search ends soon. */
        if ((tally->used + 1) * 2 > tally->slotCount) {
            if (!grow(tally)) {
                tally->outOfMemory = true;
                return;
            }
            row = find_slot(tally->slots, tally->slotCount, name, chosen);
        }
        memcpy(row->name, name.bytes, name.length);
        row->chosen = chosen;
        row->length = static_cast<uint8_t>(name.length);   /* at most NET_FIELD_MAX */
        tally->used++;
    }
    add_read_figures(&row->figures, line);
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
    *total = Figures{};
    uint64_t count = 0;
    for (uint64_t i = 0; i < tally->slotCount; i++) {
        if (tally->slots[i].figures.accesses != 0) {
            add_figures(total, &tally->slots[i].figures);
            tally->slots[count++] = tally->slots[i];
        }
    }
    std::sort(tally->slots, tally->slots + count, comes_first);
    if (set_shares(tally->slots, count, total->fee) == SHARES_NO_MEMORY)
        tally->outOfMemory = true;
    return count;
}

void nets_release(NetsTally* tally)
{
    platform_free(tally->slots);
    *tally = NetsTally{};
}
