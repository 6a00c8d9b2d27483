/*
 * The key of a short net name, for the nets' caches of the names met
 * (nets.cpp, nets_by_period.cpp): the text's first sixteen bytes from the
 * name's column (zeros past its end) and their count, up to seventeen
 * (more than sixteen).  Those bytes hold the name and whether a space
 * ends it (which the chosen net's test may read) when the text or a space
 * ends within them: such a key stands for its name and its chosen mark,
 * as net_name and belongs_to_net read them, and only such keys are
 * cached.  So a cache hit needs no search for the name's end.
 *
 * The bytes are read as little-endian numbers; where they are not read so,
 * NAME_KEYS_READ is false and no name is cached.  Written to take no
 * branch on the text's length, which the lines' random names would
 * mispredict.
 */
#ifndef ZAVCALC_TALLIES_NAME_KEY_H
#define ZAVCALC_TALLIES_NAME_KEY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "period_log/read/log_line.h"
#include "views/wide.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool NAME_KEYS_READ = true;
#else
constexpr bool NAME_KEYS_READ = false;
#endif

struct NameKey {
    uint64_t first;    /* the text's first eight bytes from the name's column, zeros after its end */
    uint64_t second;   /* the next eight */
    uint8_t shape;     /* how many bytes the text has from that column, up to 17; 0: no key */
};

constexpr size_t NAME_KEY_BYTES = 16;
constexpr unsigned NAME_CACHE_BITS = 10;
constexpr size_t NAME_CACHE_SLOTS = size_t{1} << NAME_CACHE_BITS;

namespace name_key_detail {

constexpr uint64_t SPACES = 0x2020202020202020ull;
constexpr uint64_t LOW_BITS = 0x0101010101010101ull;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
constexpr unsigned WORD_BITS = 64;
constexpr uint64_t HASH_FACTOR = 0x9E3779B97F4A7C15ull;   /* odd: the multiply mixes every bit upward */
constexpr unsigned SECOND_TURN = 29;   /* so that the two words' bytes do not line up */
constexpr unsigned SHAPE_SHIFT = 59;   /* a count up to 17, in five bits */

/* Whether a byte of the word is a space. */
inline bool has_space(uint64_t word)
{
    uint64_t x = word ^ SPACES;
    /* Marks a zero byte, if any: a borrow marks only bytes above one. */
    return ((x - LOW_BITS) & ~x & HIGH_BITS) != 0;
}

}  // namespace name_key_detail

/* The key of a text longer than the name's column.  Where fewer than
 * sixteen bytes remain from that column, the sixteen that end the text lie
 * within it, so one fixed read and a shift serve. */
inline NameKey name_key(LineText text)
{
    size_t rest = text.length - COLUMN_NET_NAME;
    size_t kept = std::min(rest, NAME_KEY_BYTES);
    WideUnsigned bytes;
    memcpy(&bytes, text.bytes + COLUMN_NET_NAME + kept - NAME_KEY_BYTES, sizeof bytes);
    bytes >>= 8 * (NAME_KEY_BYTES - kept);   /* less than 128 bits */
    uint8_t shape = static_cast<uint8_t>(rest > NAME_KEY_BYTES ? NAME_KEY_BYTES + 1 : rest);
    return NameKey{static_cast<uint64_t>(bytes), static_cast<uint64_t>(bytes >> name_key_detail::WORD_BITS), shape};
}

/* Whether the key holds the whole name and what ends it, so that it may
 * be cached. */
inline bool name_key_holds_name(const NameKey& key)
{
    return key.shape <= NAME_KEY_BYTES || name_key_detail::has_space(key.first) ||
           name_key_detail::has_space(key.second);
}

/* The key's slot in a cache of NAME_CACHE_SLOTS: one product, which wraps
 * by design, mixes all three parts upward into the bits that pick it; the
 * count takes the top five. */
inline size_t name_key_place(const NameKey& key)
{
    using namespace name_key_detail;
    uint64_t mixed = key.first ^ ((key.second << SECOND_TURN) | (key.second >> (WORD_BITS - SECOND_TURN))) ^
                     (uint64_t{key.shape} << SHAPE_SHIFT);
    return static_cast<size_t>((mixed * HASH_FACTOR) >> (WORD_BITS - NAME_CACHE_BITS));
}

/* One branch for the three parts, which the lines' random names would
 * mispredict one by one. */
inline bool same_name_key(const NameKey& a, const NameKey& b)
{
    return ((a.first ^ b.first) | (a.second ^ b.second) | static_cast<uint64_t>(a.shape ^ b.shape)) == 0;
}

#endif
