/*
 * Loading with AVX2.  Before the period, lines are tested where they lie in
 * the read block, eight at a time, and never copied; for the report's notes
 * their fees are summed there too, a row at a time by their columns, once
 * a dated line has been passed (sum_row, held to the plain rule's texts by
 * the load model); from the period on,
 * line ends, carriage returns, zero bytes and Ctrl-Z are found 64 bytes at
 * a time and each common line is handed on where it lies.  It exists
 * for speed: per_line_bench measures passing over a line
 * before the period (BM_LoadDroppedLines) and keeping and summing one
 * (BM_LoadKeptLines), the plain rule's figures coming from a build with
 * ZAVCALC_VECTOR off; bench/run measures whole logs against one pass over
 * the file (`wc -l`).  Every line
 * of another shape, and every line the quick test does not vouch for, goes
 * to the plain rule in line_loader.cpp (take_one_line, take_line_bytes,
 * end_line); the records and the sink's lines must be exactly those of
 * take_block_plain.
 */
#include "period_log/read/fast/fast_load.h"

#include <cstring>

#include "fast/fast_target.h"
#include "period_log/read/fast/byte_masks.h"
#include "period_log/read/fast/date_lanes.h"
#include "saturate.h"
#include "totals/totals.h"

namespace {

/* What the loops here read past the end of a block, from its last byte on
 * at most: a record copied whole from a line's start, a chunk's masks with
 * the byte after the chunk, and a line's first bytes for the quick test. */
static_assert(LOG_RECORD_SIZE <= READ_PADDING, "a record copied from the block's last byte");
static_assert(MASK_BYTES + 1 <= READ_PADDING, "a chunk's masks and the byte after the chunk");
static_assert(DATE_LINE_BYTES <= READ_PADDING, "the quick test's date bytes");

/* The date of a line in the common shape, read where it lies in the block:
 * two digits at each field, each ended by a byte that is neither a digit, a
 * zero byte nor a carriage return, and no zero byte or return before.  Then
 * no return further on can move the fields, so the date is the one that
 * read_line_date gives for the line as stored.  False for any other line. */
inline bool read_plain_line_date(const char* bytes, size_t length, LineDate* date)
{
    if (length <= COLUMN_DAY + 2)
        return false;
    /* Bitwise "and" rather than "&&": one branch for the whole test. */
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    auto digit = [](unsigned char c) -> unsigned { return static_cast<unsigned>(c - '0') < 10u; };
    auto present = [](unsigned char c) -> unsigned { return (c != 0) & (c != '\r'); };
    auto separator = [&](unsigned char c) -> unsigned { return present(c) & !digit(c); };
    bool plain = present(b[0]) & present(b[1]) & present(b[2]) & digit(b[3]) & digit(b[4]) &
                 separator(b[5]) & digit(b[6]) & digit(b[7]) & separator(b[8]);
    date->month = static_cast<uint16_t>((b[3] - '0') * 10 + (b[4] - '0'));
    date->day = static_cast<uint16_t>((b[6] - '0') * 10 + (b[7] - '0'));
    return plain;
}

/* Whether the line beginning at start, which the quick test did not vouch
 * for, goes to the plain rule: it has no line feed in the block, is of
 * another shape, or lies in the period. */
bool needs_closer_look(const AccountingPeriod* period, const char* block, size_t size, size_t start)
{
    const char* line = block + start;
    const char* end = static_cast<const char*>(memchr(line, '\n', size - start));
    LineDate date;
    return end == nullptr || !read_plain_line_date(line, static_cast<size_t>(end - line), &date) ||
           is_in_period(period, date.month, date.day);
}

constexpr size_t NOT_FOUND = ~size_t{0};
constexpr unsigned LANES = 8;   /* lines a quick test answers at once */

/* The most bytes a line may span, its line feed too, and still lie wholly
 * before the month field: its text as loading takes it is no longer, so
 * that read_line_date finds no month in it, and it lies outside. */
constexpr uint32_t UNDATED_SPAN = COLUMN_MONTH + 1;

/* Tests the lines beginning at starts[0..count); gives the first that needs
 * a closer look, or NOT_FOUND.  A line the quick test does not vouch for
 * but that ends before the next place, within UNDATED_SPAN bytes, needs
 * none: so a run of empty lines is passed over, not taken a line at a time
 * by the plain rule. */
__attribute__((target(FAST_TARGET))) size_t first_doubtful_line(const AccountingPeriod* period, const char* block,
                                                                size_t size, uint32_t* starts, size_t count,
                                                                QuickPeriod quick)
{
    for (size_t i = count; i % LANES != 0; i++)
        starts[i] = starts[0];   /* a real place, its answer unused */
    for (size_t group = 0; group < count; group += LANES) {
        unsigned lanes = count - group < LANES ? (1u << (count - group)) - 1 : 0xFFu;
        unsigned doubtful = ~surely_outside_lines_avx2(block, starts + group, quick) & lanes;
        for (; doubtful != 0; doubtful &= doubtful - 1) {
            size_t at = group + static_cast<unsigned>(__builtin_ctz(doubtful));
            size_t start = starts[at];
            if (at + 1 < count && starts[at + 1] - starts[at] <= UNDATED_SPAN)
                continue;
            if (needs_closer_look(period, block, size, start))
                return start;
        }
    }
    return NOT_FOUND;
}

/* The sums of dropped lines that the skip loop makes for the sink's
 * passedSums, and where the first line not yet summed begins. */
struct DroppedSums {
    uint64_t lines;
    int64_t fee;
    size_t unsummed;
    size_t strayEnd;   /* past the last zero byte or lone carriage return seen; 0 for none */
};

/* The fee of the line [start, end) of a block (end its line feed) by the
 * plain rule: its text as loading takes it, read by parse_fee. */
int64_t plain_dropped_fee(const char* block, size_t start, size_t end, char* room)
{
    return parse_fee(dropped_line_text(block + start, block + end, room));
}

/* The fewest bytes before its line feed of a line whose fee the lanes read:
 * the fee field's eight bytes and a carriage return after them. */
constexpr size_t SHORTEST_FEE_LINE = COLUMN_FEE + 9;

/* Four lines' fees in their lanes, where each line's fee field has its
 * common shape, as the terminal program writes it: right-aligned in
 * columns 30 to 36, spaces before its digits, a non-digit after them, and
 * the line long enough to hold them (its bytes hold no zero byte and no
 * carriage return but one before its line feed: the row is clean).  Such a
 * fee is the seven columns read as a number, the spaces as noughts:
 * parse_fee's.  *common: a bit for each lane of that shape; the others'
 * lanes hold 0.  starts[4] is where the line after the fourth begins. */
__attribute__((target(FAST_TARGET), always_inline)) inline __m256i common_fee_lanes(const char* block,
                                                                                    const uint32_t* starts,
                                                                                    unsigned* common)
{
    auto word = [&](unsigned k) {
        uint64_t bytes;
        memcpy(&bytes, block + starts[k] + COLUMN_FEE, sizeof bytes);
        return static_cast<long long>(bytes);
    };
    /* up to the line feed */
    auto raw = [&](unsigned k) { return static_cast<long long>(starts[k + 1] - starts[k] - 1); };
    constexpr long long SHORTEST_RAW = static_cast<long long>(SHORTEST_FEE_LINE);
    __m256i bytes = _mm256_set_epi64x(word(3), word(2), word(1), word(0));
    __m256i lengths = _mm256_set_epi64x(raw(3), raw(2), raw(1), raw(0));
    const __m256i nine = _mm256_set1_epi8(9);
    __m256i values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    __m256i digits = _mm256_cmpeq_epi8(_mm256_max_epu8(values, nine), nine);
    __m256i spaces = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '));
    const __m256i field = _mm256_set1_epi64x(0x00FFFFFFFFFFFFFFll);   /* bytes 0 to 6 */
    __m256i fieldDigits = _mm256_and_si256(digits, field);
    __m256i fieldSpaces = _mm256_and_si256(spaces, field);
    /* bytes 0 to 6 digits or spaces, byte 6 a digit and byte 7 none, and
     * every space below the lowest digit */
    __m256i shape = _mm256_cmpeq_epi64(_mm256_or_si256(fieldDigits, fieldSpaces), field);
    __m256i lastTwo = _mm256_and_si256(digits, _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull)));
    shape = _mm256_and_si256(shape, _mm256_cmpeq_epi64(lastTwo, _mm256_set1_epi64x(0x00FF000000000000ll)));
    __m256i lowest = _mm256_and_si256(fieldDigits, _mm256_sub_epi64(_mm256_setzero_si256(), fieldDigits));
    shape = _mm256_and_si256(shape, _mm256_cmpgt_epi64(lowest, fieldSpaces));
    shape = _mm256_and_si256(shape, _mm256_cmpgt_epi64(lengths, _mm256_set1_epi64x(SHORTEST_RAW - 1)));
    *common = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(shape)));
    /* a nought before the seven digits, the spaces noughts: eight digits,
     * the first in the lowest byte; then pairs, fours and the whole */
    __m256i eight = _mm256_slli_epi64(_mm256_and_si256(values, fieldDigits), 8);
    __m256i pairs = _mm256_maddubs_epi16(eight, _mm256_set1_epi16(0x010A));    /* tens * 10 + ones */
    __m256i fours = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));   /* hundreds * 100 + the rest */
    __m256i whole = _mm256_add_epi64(_mm256_mul_epu32(fours, _mm256_set1_epi64x(10000)), _mm256_srli_epi64(fours, 32));
    return _mm256_and_si256(whole, shape);
}

/* What add_fee_columns gathers of a row's lines to tell, once a row,
 * whether all are of the common shape of common_fee_lanes. */
struct RowShape {
    __m256i fits;       /* all ones in a lane while each field there fits */
    __m256i odd;        /* a set bit where a lane's spaces lie above a digit */
    __m128i shortest;   /* the fewest bytes a line of each lane spans, its line feed too */
};

/* Four lines' fees quickly, for a row where all may be of the common
 * shape of common_fee_lanes, which they must agree with: the digits are
 * added column by column into *columns (pairs of columns, 16 bits a pair),
 * and *shape gathers what tells whether each line is of that shape.  A
 * field is of it where its digits D (all eight bytes' as a mask) and the
 * spaces S among bytes 0 to 5 make D + S = bytes 0 to 6 and S is a run
 * from byte 0 (S & (S + 1) = 0): then D is bytes k to 6 and S bytes 0 to
 * k - 1, byte 7 no digit.  starts[4] is where the line after the fourth
 * begins. */
__attribute__((target(FAST_TARGET), always_inline)) inline void add_fee_columns(const char* block,
                                                                                const uint32_t* starts,
                                                                                __m256i* columns, RowShape* shape)
{
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + 1));
    shape->shortest = _mm_min_epu32(shape->shortest, _mm_sub_epi32(next, here));
    auto word = [&](unsigned k) {
        uint64_t bytes;
        memcpy(&bytes, block + starts[k] + COLUMN_FEE, sizeof bytes);
        return static_cast<long long>(bytes);
    };
    __m256i bytes = _mm256_set_epi64x(word(3), word(2), word(1), word(0));
    const __m256i nine = _mm256_set1_epi8(9);
    __m256i values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    __m256i digits = _mm256_cmpeq_epi8(_mm256_max_epu8(values, nine), nine);
    const __m256i leading = _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll);   /* bytes 0 to 5 */
    __m256i spaces = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')), leading);
    const __m256i field = _mm256_set1_epi64x(0x00FFFFFFFFFFFFFFll);     /* bytes 0 to 6 */
    shape->fits = _mm256_and_si256(shape->fits, _mm256_cmpeq_epi64(_mm256_add_epi64(digits, spaces), field));
    __m256i above = _mm256_and_si256(spaces, _mm256_add_epi64(spaces, _mm256_set1_epi64x(1)));
    shape->odd = _mm256_or_si256(shape->odd, above);
    /* bytes (0,1), (2,3), (4,5) as tens and ones, byte 6 as ones; byte 7,
     * not of the field, weighs nothing */
    const __m256i weights = _mm256_set1_epi64x(0x0001010A010A010All);
    *columns = _mm256_add_epi16(*columns, _mm256_maddubs_epi16(_mm256_and_si256(values, digits), weights));
}

/* Whether every line add_fee_columns took into shape is of the common
 * shape. */
__attribute__((target(FAST_TARGET))) inline bool row_is_common(const RowShape* shape)
{
    constexpr int SHORTEST_SPAN = static_cast<int>(SHORTEST_FEE_LINE) + 1;   /* with the line feed */
    const __m128i span = _mm_set1_epi32(SHORTEST_SPAN);
    bool longEnough = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_max_epu32(shape->shortest, span), shape->shortest)) == 0xFFFF;
    return longEnough && _mm256_testz_si256(shape->odd, shape->odd) &&
           _mm256_testc_si256(shape->fits, _mm256_set1_epi64x(-1));
}

/* The fees that add_fee_columns's pairs of columns make: the pairs weigh
 * 100000, 1000, 10 and 1. */
__attribute__((target(FAST_TARGET))) inline int64_t fee_of_columns(__m256i columns)
{
    __m256i halves = _mm256_madd_epi16(columns, _mm256_set1_epi64x(0x0001000A00010064ll));
    __m256i whole = _mm256_add_epi64(_mm256_mul_epu32(halves, _mm256_set1_epi64x(1000)), _mm256_srli_epi64(halves, 32));
    alignas(32) int64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), whole);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

/* The fees of groups [0, groups) of four lines starting at places, each
 * group's common fees in lanes and the others by the plain rule. */
__attribute__((target(FAST_TARGET))) int64_t lane_fees(const char* block, const uint32_t* places, size_t groups,
                                                      char* room)
{
    int64_t fee = 0;
    /* common fees have seven digits at most: a row's cannot overflow */
    __m256i total = _mm256_setzero_si256();
    for (size_t k = 0; k < 4 * groups; k += 4) {
        unsigned common;
        total = _mm256_add_epi64(total, common_fee_lanes(block, places + k, &common));
        for (unsigned odd = ~common & 0xFu; odd != 0; odd &= odd - 1) {
            size_t at = k + static_cast<unsigned>(__builtin_ctz(odd));
            fee = saturating_add(fee, plain_dropped_fee(block, places[at], places[at + 1] - 1, room));
        }
    }
    alignas(32) int64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), total);
    return saturating_add(fee, lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

/* The most groups of four a row's pairs of columns can add up: a pair adds
 * 99 at most a group, and fee_of_columns reads the pairs as signed 16 bits. */
constexpr size_t MOST_GROUPS = 32767 / 99;

/* The lines of a tested row whose ends are now known: each line of
 * places[0, count) but the last, which ends just before the next begins.
 * Lines are summed in groups of four, and where no stray byte lies among
 * them, quickly by their columns, or where one of a group is of another
 * shape by lane_fees; else each by the plain rule.  Gives how many of the
 * last places begin lines not yet summed (one to four), which go on into
 * the next row, or are summed by the texts' way after the loop. */
__attribute__((target(FAST_TARGET))) size_t sum_row(const char* block, const uint32_t* places, size_t count,
                                                    DroppedSums* sums, char* room)
{
    size_t groups = (count - 1) / 4;
    size_t summed = 4 * groups;
    if (sums->strayEnd <= places[0] && groups <= MOST_GROUPS) {
        __m256i columns = _mm256_setzero_si256();
        RowShape shape{_mm256_set1_epi64x(-1), _mm256_setzero_si256(), _mm_set1_epi32(-1)};
        for (size_t k = 0; k < summed; k += 4)
            add_fee_columns(block, places + k, &columns, &shape);
        int64_t fee = row_is_common(&shape) ? fee_of_columns(columns) : lane_fees(block, places, groups, room);
        sums->fee = saturating_add(sums->fee, fee);
    } else {
        for (size_t k = 0; k < summed; k++)
            sums->fee = saturating_add(sums->fee, plain_dropped_fee(block, places[k], places[k + 1] - 1, room));
    }
    sums->lines += summed;
    sums->unsummed = places[summed];
    return count - summed;
}

/* Where in the chunk at base, its bytes [0, 64) those of inside, the last
 * stray byte lies: a zero byte, or a return not just before a line feed
 * (the one after the chunk in the padding or the next chunk); the padding
 * after the block holds no line summed.  Past it is sums->strayEnd. */
__attribute__((target(FAST_TARGET), noinline)) void note_strays(const char* block, size_t base, uint64_t inside,
                                                               DroppedSums* sums)
{
    ByteMasks masks = find_line_bytes_avx2(block + base);
    uint64_t feedAfter = uint64_t{block[base + MASK_BYTES] == '\n'} << (MASK_BYTES - 1);
    uint64_t strays = (masks.zeros | (masks.returns & ~((masks.lineFeeds >> 1) | feedAfter))) & inside;
    if (strays != 0)
        sums->strayEnd = base + MASK_BYTES - static_cast<size_t>(__builtin_clzll(strays));
}

/* The row of line starts that the skip loop gathers: places[0, count) not
 * yet tested, the carried places before places[0] beginning lines tested
 * but not yet summed, and where the last line of the rows tested so far
 * begins. */
struct SkipRow {
    uint32_t* places;
    size_t count;
    size_t carried;
    size_t tested;
};

constexpr size_t SKIP_ROW = 256;     /* places gathered before they are tested */
constexpr size_t SKIP_CARRY = 8;     /* room before the row for the lines sum_row leaves */

/* Where the last line begun so far begins. */
inline size_t last_place(const SkipRow* row)
{
    return row->count > 0 ? static_cast<size_t>(row->places[row->count - 1]) : row->tested;
}

/* The places of the lines that begin in a chunk, one past each of its line
 * feeds (ends; after: one past the chunk's first byte), written out after
 * the row's: two without a branch (a log line is longer than 32 bytes) and
 * any more by a loop. */
__attribute__((target(FAST_TARGET_WITH_BIT_OPS), always_inline)) inline void put_line_starts(SkipRow* row, uint64_t ends,
                                                                                            uint32_t after)
{
    uint32_t* at = row->places + row->count;
    row->count += static_cast<size_t>(_mm_popcnt_u64(ends));
    at[0] = after + static_cast<uint32_t>(_tzcnt_u64(ends));
    ends = _blsr_u64(ends);
    at[1] = after + static_cast<uint32_t>(_tzcnt_u64(ends));
    ends = _blsr_u64(ends);
    for (at += 2; ends != 0; at++) {
        *at = after + static_cast<uint32_t>(_tzcnt_u64(ends));
        ends = _blsr_u64(ends);
    }
}

/* The row tested eight lines at a time, and with SUMS summed by sum_row,
 * the lines it leaves put before the next row: NOT_FOUND to go on, with
 * the row emptied, else the first line that needs a closer look. */
template <bool SUMS>
__attribute__((target(FAST_TARGET), noinline)) size_t test_dropped_row(const AccountingPeriod* period,
                                                                       QuickPeriod quick, const char* block,
                                                                       size_t size, SkipRow* row, DroppedSums* sums,
                                                                       char* room)
{
    uint32_t* places = row->places;
    size_t doubtful = first_doubtful_line(period, block, size, places, row->count, quick);
    if (doubtful != NOT_FOUND)
        return doubtful;
    if (SUMS) {
        size_t unsummed = sum_row(block, places - row->carried, row->carried + row->count, sums, room);
        memmove(places - unsummed, places + row->count - unsummed, unsummed * sizeof *places);
        row->carried = unsummed;
    }
    row->tested = places[row->count - 1];
    row->count = 0;
    return NOT_FOUND;
}

/* Where a Ctrl-Z may lie in the bytes from base on: the row's first line
 * that needs a closer look, else the line holding byte base. */
inline size_t before_end_mark(const AccountingPeriod* period, QuickPeriod quick, const char* block, size_t size,
                              const SkipRow* row)
{
    size_t doubtful = first_doubtful_line(period, block, size, row->places, row->count, quick);
    return doubtful != NOT_FOUND ? doubtful : last_place(row);
}

/* One chunk of the skip loop, its bytes those of inside, as a pair's in
 * skip_dropped_lines_avx2: NOT_FOUND to go on, else what the loop gives. */
template <bool SUMS>
__attribute__((target(FAST_TARGET_WITH_BIT_OPS), always_inline)) inline size_t
take_dropped_chunk(const AccountingPeriod* period, QuickPeriod quick, const char* block, size_t size, size_t base,
                   uint64_t inside, SkipRow* row, DroppedSums* sums, char* room)
{
    /* without sums only the line feeds and a Ctrl-Z matter; with them,
     * where a stray byte may lie, the chunk's masks are looked at */
    ByteMasks masks{0, 0, 0, 0};
    if (SUMS) {
        FeedMasks feeds = find_feeds_and_strays_avx2(block + base);
        masks.lineFeeds = feeds.lineFeeds;
        masks.endMarks = feeds.endMarks;
        if (__builtin_expect(feeds.strays, 0))
            note_strays(block, base, inside, sums);
    } else {
        masks = find_line_feeds_avx2(block + base);
    }
    if (masks.endMarks != 0)
        return before_end_mark(period, quick, block, size, row);
    put_line_starts(row, masks.lineFeeds & inside, static_cast<uint32_t>(base + 1));
    if (row->count >= SKIP_ROW)
        return test_dropped_row<SUMS>(period, quick, block, size, row, sums, room);
    return NOT_FOUND;
}

constexpr size_t PAIR_BYTES = 2 * MASK_BYTES;

/* Before the period, with AVX2 (SUMS: sums the lines it passes over into
 * *sums, else sums is unused; RETURNS: find_feed_pair_and_strays_avx2's,
 * chosen for a block whose lines end in CRLF, only for speed): where each
 * line begins is written out in a
 * row, one past each line feed, after the first line's start; a full row
 * is tested eight lines at a time.  The bytes are taken two chunks a turn,
 * their rare bytes looked for once for both; then a whole chunk left over,
 * and last the block's last part chunk, the only one cut to the block.  A
 * line feed in the block's last byte writes a place at its end, where no
 * line begins: it is taken off before the last row is tested (within a row
 * it only reads padding, and a closer look finds no line there).  The lines
 * of a row that sum_row leaves go before the next row, so that lines are
 * summed in whole groups of four. */
template <bool SUMS, bool RETURNS = false>
__attribute__((target(FAST_TARGET_WITH_BIT_OPS))) size_t skip_dropped_lines_avx2(const AccountingPeriod* period,
                                                                                 const char* block, size_t size, size_t at,
                                                                                 DroppedSums* sums, char* room)
{
    const QuickPeriod quick = quick_period(period);
    alignas(32) uint32_t store[SKIP_CARRY + SKIP_ROW + PAIR_BYTES + LANES];
    SkipRow row{store + SKIP_CARRY, 1, 0, at};
    row.places[0] = static_cast<uint32_t>(at);
    size_t base = at;
    for (; size - base >= PAIR_BYTES; base += PAIR_BYTES) {
        FeedPair pair = SUMS ? find_feed_pair_and_strays_avx2<RETURNS>(block + base) : find_line_feed_pair_avx2(block + base);
        if (SUMS && __builtin_expect(pair.strays, 0)) {
            note_strays(block, base, ~uint64_t{0}, sums);
            note_strays(block, base + MASK_BYTES, ~uint64_t{0}, sums);
        }
        if (pair.endMarks)
            return before_end_mark(period, quick, block, size, &row);
        put_line_starts(&row, pair.lineFeeds[0], static_cast<uint32_t>(base + 1));
        put_line_starts(&row, pair.lineFeeds[1], static_cast<uint32_t>(base + MASK_BYTES + 1));
        if (row.count >= SKIP_ROW) {
            size_t doubtful = test_dropped_row<SUMS>(period, quick, block, size, &row, sums, room);
            if (doubtful != NOT_FOUND)
                return doubtful;
        }
    }
    if (size - base >= MASK_BYTES) {
        size_t outcome = take_dropped_chunk<SUMS>(period, quick, block, size, base, ~uint64_t{0}, &row, sums, room);
        if (outcome != NOT_FOUND)
            return outcome;
        base += MASK_BYTES;
    }
    if (base < size) {
        uint64_t inside = (uint64_t{1} << (size - base)) - 1;
        size_t outcome = take_dropped_chunk<SUMS>(period, quick, block, size, base, inside, &row, sums, room);
        if (outcome != NOT_FOUND)
            return outcome;
    }
    size_t last = last_place(&row);
    row.count -= row.count > 0 && row.places[row.count - 1] == size;
    size_t doubtful = first_doubtful_line(period, block, size, row.places, row.count, quick);
    if (doubtful != NOT_FOUND)
        return doubtful;
    if (SUMS && row.carried + row.count > 0)   /* the last row but its last lines */
        sum_row(block, row.places - row.carried, row.carried + row.count, sums, room);
    return last;
}

/* Whether the line from at ends in a carriage return and a line feed. */
inline bool ends_in_return(const char* block, size_t size, size_t at)
{
    const char* end = static_cast<const char*>(memchr(block + at, '\n', size - at));
    return end != nullptr && end > block + at && end[-1] == '\r';
}

/* The dropped lines [from, to) of a block, whole lines that each end in a
 * line feed, handed to the sink's passed in batches: what the plain rule's
 * end_line hands it, a dropped line at a time.  A line with no zero byte
 * and no carriage return but one just before its line feed is handed where
 * it lies, its length from the masks; any other line's text comes from
 * dropped_line_text. */
__attribute__((target(FAST_TARGET))) void pass_dropped_lines_avx2(LineLoader* loader, const char* block, size_t from,
                                                                  size_t to)
{
    LineText texts[SINK_BATCH];
    size_t count = 0;
    size_t lineStart = from;
    bool lineIsOdd = false;
    for (size_t base = from; base < to; base += MASK_BYTES) {
        ByteMasks masks = find_line_bytes_avx2(block + base);
        uint64_t inside = to - base < MASK_BYTES ? (uint64_t{1} << (to - base)) - 1 : ~uint64_t{0};
        uint64_t lineFeeds = masks.lineFeeds & inside;
        uint64_t returns = masks.returns & inside;
        /* a return in the chunk's last byte pairs with a line feed just
         * after it, which lies before `to` (the block's padding is read) */
        uint64_t feedAfter = uint64_t{block[base + MASK_BYTES] == '\n'} << (MASK_BYTES - 1);
        uint64_t strays = (masks.zeros & inside) | (returns & ~((lineFeeds >> 1) | feedAfter));
        while (lineFeeds != 0) {
            unsigned bit = static_cast<unsigned>(__builtin_ctzll(lineFeeds));
            uint64_t before = (uint64_t{1} << bit) - 1;
            const char* start = block + lineStart;
            const char* end = block + base + bit;
            if (lineIsOdd || (strays & before) != 0) {
                texts[count] = dropped_line_text(start, end, loader->scratch[count]);
            } else {
                size_t length = static_cast<size_t>(end - start);
                length -= length > 0 && end[-1] == '\r';
                texts[count] = LineText{start, length < LOG_TEXT_MAX ? length : LOG_TEXT_MAX};
            }
            if (++count == SINK_BATCH) {
                loader->sink.passed(loader->sink.context, texts, count);
                count = 0;
            }
            lineStart = base + bit + 1;
            lineIsOdd = false;
            strays &= ~before;
            lineFeeds &= lineFeeds - 1;
        }
        lineIsOdd = lineIsOdd || strays != 0;
    }
    if (count > 0)
        loader->sink.passed(loader->sink.context, texts, count);
}

/* The loader's place in its batch, held in a local while the lines of a
 * block are kept: held in the loader, it would be read again after every
 * store of a line. */
struct KeepCursor {
    size_t pendingCount;
};

/* The slot is the scratch record of the next waiting line. */
inline KeepCursor cursor_of(const LineLoader* loader)
{
    return KeepCursor{loader->pendingCount};
}

inline void put_cursor(LineLoader* loader, KeepCursor cursor)
{
    loader->pendingCount = cursor.pendingCount;
    loader->slot = loader->scratch[cursor.pendingCount];
}

/* A line of another shape, by the plain rule: out of the loop's way, so
 * that the loop keeps its own state in registers. */
__attribute__((noinline)) void take_odd_line(LineLoader* loader, KeepCursor* cursor, const char* from, const char* to)
{
    put_cursor(loader, *cursor);
    take_line_bytes(loader, from, to);
    end_line(loader, true);
    *cursor = cursor_of(loader);
}

constexpr uint64_t NO_BIT = 64;   /* where the lowest set bit of 0 is taken to be */

/* The lowest set bit of mask, NO_BIT for none; and mask without it. */
inline uint64_t lowest_bit(uint64_t mask)
{
    return mask != 0 ? static_cast<uint64_t>(__builtin_ctzll(mask)) : NO_BIT;
}

/* The lines of a plain chunk that were cut, out of the loop's way. */
__attribute__((noinline)) void note_long_chunk_lines(LineLoader* loader, size_t index, size_t ends,
                                                     size_t firstLength, size_t nextLength)
{
    if (firstLength > LOG_TEXT_MAX)
        note_long_line(loader, index);
    if (ends > 1 && nextLength > LOG_TEXT_MAX)
        note_long_line(loader, index + 1);
}

/* Unstored, a whole chunk of the block without a rare byte, in a line that
 * holds none so far: each line that ends in it is a plain line.  A log line
 * is longer than 32 bytes, so mostly one or two end in a chunk; both are
 * handed on without a branch on how many, since a branch that guesses the
 * count wrong costs more than the rest of the work.  False, with nothing
 * done, for a chunk where more than two lines end. */
inline bool pass_plain_chunk(LineLoader* loader, KeepCursor* cursor, const char* block, size_t base, uint64_t lineFeeds,
                             size_t* lineStart)
{
    uint64_t second = lineFeeds & (lineFeeds - 1);
    if ((second & (second - 1)) != 0)
        return false;
    if (cursor->pendingCount > SINK_BATCH - 2) {   /* room for two more, at once or not */
        put_cursor(loader, *cursor);
        flush_kept_lines(loader);
        *cursor = cursor_of(loader);
    }
    uint64_t first = lowest_bit(lineFeeds), next = lowest_bit(second);
    size_t ends = static_cast<size_t>(lineFeeds != 0) + static_cast<size_t>(second != 0);
    size_t firstEnd = base + first, nextEnd = base + next;
    size_t firstLength = firstEnd - *lineStart, nextLength = nextEnd - firstEnd - 1;
    LineText* pending = loader->pending + cursor->pendingCount;
    pending[0] = LineText{block + *lineStart, firstLength < LOG_TEXT_MAX ? firstLength : LOG_TEXT_MAX};
    pending[1] = LineText{block + firstEnd + 1, nextLength < LOG_TEXT_MAX ? nextLength : LOG_TEXT_MAX};
    if (((ends > 0) & (firstLength > LOG_TEXT_MAX)) | ((ends > 1) & (nextLength > LOG_TEXT_MAX)))
        note_long_chunk_lines(loader, cursor->pendingCount, ends, firstLength, nextLength);
    cursor->pendingCount += ends;
    *lineStart = ends == 0 ? *lineStart : ends == 1 ? firstEnd + 1 : nextEnd + 1;
    if (cursor->pendingCount == SINK_BATCH) {   /* full: the other ways flush only there */
        put_cursor(loader, *cursor);
        flush_kept_lines(loader);
        *cursor = cursor_of(loader);
    }
    return true;
}

/* From the period on: every line from offset at is kept.  A plain line,
 * which holds no zero byte and no carriage return but one just before its
 * line feed, is only handed on where it lies, and the loop does nothing
 * else a line; any other line, and one going on from the block before,
 * goes to the plain rule. */
__attribute__((target(FAST_TARGET))) inline BlockOutcome keep_lines(LineLoader* loader, const char* block, size_t size, size_t at)
{
    size_t lineStart = at;
    bool lineIsOdd = loader->partLength > 0;
    uint64_t returnBefore = 0;   /* bit 0: the last byte before the chunk is a carriage return */
    KeepCursor cursor = cursor_of(loader);
    for (size_t base = at; base < size; base += MASK_BYTES) {
        ByteMasks masks = find_line_bytes_avx2(block + base);
        if (!lineIsOdd && returnBefore == 0 && size - base >= MASK_BYTES &&
            (masks.returns | masks.zeros | masks.endMarks) == 0 &&
            pass_plain_chunk(loader, &cursor, block, base, masks.lineFeeds, &lineStart))
            continue;
        bool endsHere = false;
        size_t cut = 0;
        if ((masks.endMarks != 0) | (size - base < MASK_BYTES)) {   /* the block's last chunk, or a Ctrl-Z */
            uint64_t inside = size - base < MASK_BYTES ? (uint64_t{1} << (size - base)) - 1 : ~uint64_t{0};
            endsHere = (masks.endMarks & inside) != 0;
            if (endsHere) {
                cut = static_cast<size_t>(__builtin_ctzll(masks.endMarks & inside));
                inside = (uint64_t{1} << cut) - 1;
            }
            masks.lineFeeds &= inside;
            masks.returns &= inside;
            masks.zeros &= inside;
        }
        uint64_t lineFeeds = masks.lineFeeds;
        uint64_t pairedFeeds = 0;
        uint64_t strays = masks.zeros;
        if ((masks.returns | returnBefore) != 0) {
            /* Line feeds with a carriage return just before, and those
             * returns.  One in the chunk's last byte pairs with a line feed
             * in the next; the byte after the block is padding, but a
             * return at the block's end is in the part line that goes on
             * into the next block, and is dropped there however it is
             * marked here. */
            uint64_t returns = masks.returns;
            pairedFeeds = lineFeeds & ((returns << 1) | returnBefore);
            returnBefore = (returns >> (MASK_BYTES - 1)) & static_cast<uint64_t>(block[base + MASK_BYTES] == '\n');
            uint64_t pairedReturns = (pairedFeeds >> 1) | (returnBefore << (MASK_BYTES - 1));
            strays |= returns & ~pairedReturns;
        }
        while (lineFeeds != 0) {
            unsigned bit = static_cast<unsigned>(__builtin_ctzll(lineFeeds));
            uint64_t before = (uint64_t{1} << bit) - 1;
            const char* from = block + lineStart;
            if (lineIsOdd || (strays & before) != 0) {
                take_odd_line(loader, &cursor, from, block + base + bit);
            } else {
                size_t length = base + bit - ((pairedFeeds >> bit) & 1) - lineStart;
                if (length > LOG_TEXT_MAX) {
                    length = LOG_TEXT_MAX;
                    note_long_line(loader, cursor.pendingCount);
                }
                /* The sink reads the line where it came from. */
                loader->pending[cursor.pendingCount++] = LineText{from, length};
                if (cursor.pendingCount == SINK_BATCH) {
                    put_cursor(loader, cursor);
                    flush_kept_lines(loader);
                    cursor = cursor_of(loader);
                }
            }
            lineStart = base + bit + 1;
            lineIsOdd = false;
            strays &= ~before;
            lineFeeds &= lineFeeds - 1;
        }
        lineIsOdd = lineIsOdd || strays != 0;
        if (endsHere) {
            put_cursor(loader, cursor);
            take_line_bytes(loader, block + lineStart, block + base + cut);
            return BLOCK_ENDS_FILE;
        }
    }
    put_cursor(loader, cursor);
    take_line_bytes(loader, block + lineStart, block + size);
    return BLOCK_TAKEN;
}

}  // namespace

/* A line that runs on past the end of the block is continued by the next
 * block; a Ctrl-Z ends the file where it stands. */
__attribute__((target(FAST_TARGET), flatten)) BlockOutcome take_block_avx2(LineLoader* loader, const char* block,
                                                                           size_t size)
{
    size_t at = 0;
    while (!loader->periodBegun) {
        if (loader->partLength == 0) {
            /* Once a dated line is dropped, none after it lies before the
             * first dated one: the loop sums them itself, as their texts'
             * parse_fee would. */
            DroppedSums sums{0, 0, at, 0};
            bool summed = loader->leadMonth != 0 && loader->sink.passedSums != nullptr;
            size_t next;
            if (!summed)
                next = skip_dropped_lines_avx2<false>(loader->period, block, size, at, nullptr, nullptr);
            else if (ends_in_return(block, size, at))   /* a log with CRLF line ends, likely */
                next = skip_dropped_lines_avx2<true, true>(loader->period, block, size, at, &sums, loader->scratch[0]);
            else
                next = skip_dropped_lines_avx2<true>(loader->period, block, size, at, &sums, loader->scratch[0]);
            note_dropped_lines(loader, block, at, next);
            if (summed && sums.lines > 0)
                loader->sink.passedSums(loader->sink.context, sums.lines, sums.fee);
            if (loader->sink.passed != nullptr)
                pass_dropped_lines_avx2(loader, block, summed ? sums.unsummed : at, next);
            at = next;
        }
        if (at >= size)
            return BLOCK_TAKEN;
        BlockOutcome outcome = take_one_line(loader, block, size, &at);
        if (outcome != BLOCK_GOES_ON)
            return outcome;
    }
    return keep_lines(loader, block, size, at);
}

