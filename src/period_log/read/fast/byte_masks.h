/*
 * Where the line feeds, carriage returns, zero bytes and Ctrl-Z bytes lie in
 * 64 bytes, as bit masks (bit n for byte n), with AVX2.  They exist because
 * finding line ends this way costs a fraction of a cycle a byte, against a
 * memchr call and a copy for each line (fast_load.cpp names the benchmarks
 * that measure the gain).  They must find what the plain rule's searches
 * find (take_one_line and take_line_bytes in line_loader.cpp): the line feed
 * that ends a line, each carriage return that is dropped, the Ctrl-Z that
 * ends the file, and the zero byte that ends a record's text.
 */
#ifndef ZAVCALC_BYTE_MASKS_H
#define ZAVCALC_BYTE_MASKS_H

#include <cstdint>
#include <immintrin.h>

#include "fast/fast_target.h"
#include "period_log/read/line_loader.h"

constexpr unsigned MASK_BYTES = 64;

struct ByteMasks {
    uint64_t lineFeeds;
    uint64_t returns;    /* carriage returns */
    uint64_t zeros;      /* zero bytes */
    uint64_t endMarks;
};

/* The bytes equal to value among the 64 of the two halves, as a mask. */
__attribute__((target(FAST_TARGET))) inline uint64_t byte_mask(__m256i low, __m256i high, __m256i value)
{
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, value)))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, value)))} << 32;
}

/* Only the line feeds, with endMarks non-zero when a Ctrl-Z is among the
 * bytes (its place is not given): enough to pass over dropped lines. */
__attribute__((target(FAST_TARGET))) inline ByteMasks find_line_feeds_avx2(const char* at)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i end = _mm256_set1_epi8(END_OF_FILE_MARK);
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    ByteMasks masks{0, 0, 0, 0};
    masks.lineFeeds = byte_mask(low, high, lf);
    __m256i marks = _mm256_or_si256(_mm256_cmpeq_epi8(low, end), _mm256_cmpeq_epi8(high, end));
    masks.endMarks = !_mm256_testz_si256(marks, marks);
    return masks;
}

/* With AVX2 the three rare bytes (zero, carriage return, Ctrl-Z) are first
 * looked for together, by one table lookup a byte: at each low half-byte
 * the table holds the rare byte with that low half (0x00, 0x1A, 0x0D) or a
 * byte whose low half differs, and a byte with its high bit set looks up
 * 0, which never equals it.  Their own masks are made only where one is. */
__attribute__((target(FAST_TARGET))) inline __m256i rare_byte_table()
{
    /* the same in both 128-bit halves, as the lookup takes each half alone */
    return _mm256_setr_epi8(0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x1A, 0x0C, 0x0D, 0x0D, 0x0F,
                            0x00, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x1A, 0x0C, 0x0D, 0x0D,
                            0x0F, 0x00);
}

/* The bytes of v that are rare, as a vector mask: their lookup in the
 * table gives them back. */
__attribute__((target(FAST_TARGET))) inline __m256i rare_bytes_in(__m256i v)
{
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(rare_byte_table(), v), v);
}

/* A chunk's first look, which the searches of its rare bytes begin with:
 * its two halves, its line feeds, and where a rare byte may lie. */
struct ChunkLook {
    __m256i low;
    __m256i high;
    __m256i lowRare;
    __m256i highRare;
    uint64_t lineFeeds;
    bool anyRare;
};

__attribute__((target(FAST_TARGET))) inline ChunkLook look_at_chunk_avx2(const char* at)
{
    ChunkLook chunk;
    chunk.low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    chunk.high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    chunk.lineFeeds = byte_mask(chunk.low, chunk.high, _mm256_set1_epi8('\n'));
    chunk.lowRare = rare_bytes_in(chunk.low);
    chunk.highRare = rare_bytes_in(chunk.high);
    __m256i rare = _mm256_or_si256(chunk.lowRare, chunk.highRare);
    chunk.anyRare = !_mm256_testz_si256(rare, rare);
    return chunk;
}

__attribute__((target(FAST_TARGET))) inline ByteMasks find_line_bytes_avx2(const char* at)
{
    ChunkLook chunk = look_at_chunk_avx2(at);
    ByteMasks masks{0, 0, 0, 0};
    masks.lineFeeds = chunk.lineFeeds;
    if (!chunk.anyRare)
        return masks;
    /* the returns of a CRLF log are in every chunk; the other two are rare */
    const __m256i cr = _mm256_set1_epi8('\r');
    __m256i lowReturns = _mm256_cmpeq_epi8(chunk.low, cr);
    __m256i highReturns = _mm256_cmpeq_epi8(chunk.high, cr);
    masks.returns = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(lowReturns))} |
                    uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(highReturns))} << 32;
    __m256i others = _mm256_or_si256(_mm256_andnot_si256(lowReturns, chunk.lowRare),
                                     _mm256_andnot_si256(highReturns, chunk.highRare));
    if (_mm256_testz_si256(others, others))
        return masks;
    const __m256i nul = _mm256_setzero_si256();
    const __m256i end = _mm256_set1_epi8(END_OF_FILE_MARK);
    masks.zeros = byte_mask(chunk.low, chunk.high, nul);
    masks.endMarks = byte_mask(chunk.low, chunk.high, end);
    return masks;
}

/* The line feeds of 64 bytes, and whether a stray byte may lie among them
 * (the masks of find_line_bytes_avx2 to be looked at): a zero byte, a
 * carriage return that no line feed follows (the byte after the 64 is
 * read), or a Ctrl-Z, which endMarks says as find_line_feeds_avx2's does.
 * Without strays, every return of the bytes is one that loading drops just
 * before a line feed: in a log with CRLF line ends this costs no mask of
 * the returns. */
struct FeedMasks {
    uint64_t lineFeeds;
    bool strays;
    bool endMarks;
};

__attribute__((target(FAST_TARGET))) inline FeedMasks find_feeds_and_strays_avx2(const char* at)
{
    ChunkLook chunk = look_at_chunk_avx2(at);
    FeedMasks masks{0, false, false};
    masks.lineFeeds = chunk.lineFeeds;
    if (!chunk.anyRare)
        return masks;
    /* a rare byte is a stray unless it is a return with a line feed one
     * byte on */
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    __m256i lowNext = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    __m256i highNext = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 33));
    __m256i lowPaired = _mm256_and_si256(_mm256_cmpeq_epi8(chunk.low, cr), _mm256_cmpeq_epi8(lowNext, lf));
    __m256i highPaired = _mm256_and_si256(_mm256_cmpeq_epi8(chunk.high, cr), _mm256_cmpeq_epi8(highNext, lf));
    __m256i strays = _mm256_or_si256(_mm256_andnot_si256(lowPaired, chunk.lowRare),
                                     _mm256_andnot_si256(highPaired, chunk.highRare));
    if (_mm256_testz_si256(strays, strays))
        return masks;
    const __m256i end = _mm256_set1_epi8(END_OF_FILE_MARK);
    __m256i marks = _mm256_or_si256(_mm256_cmpeq_epi8(chunk.low, end), _mm256_cmpeq_epi8(chunk.high, end));
    masks.strays = true;
    masks.endMarks = !_mm256_testz_si256(marks, marks);
    return masks;
}

/* find_line_feeds_avx2 and find_feeds_and_strays_avx2, which they must
 * agree with, for the two chunks of 128 bytes at once: the skip loop then
 * tests for rare bytes, and goes round, once for both. */
struct FeedPair {
    uint64_t lineFeeds[2];   /* the first chunk's, the second's */
    bool strays;
    bool endMarks;
};

/* Whether any byte of the four is a Ctrl-Z. */
__attribute__((target(FAST_TARGET))) inline bool any_end_mark(const __m256i v[4])
{
    const __m256i end = _mm256_set1_epi8(END_OF_FILE_MARK);
    __m256i marks = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v[0], end), _mm256_cmpeq_epi8(v[1], end)),
                                    _mm256_or_si256(_mm256_cmpeq_epi8(v[2], end), _mm256_cmpeq_epi8(v[3], end)));
    return !_mm256_testz_si256(marks, marks);
}

__attribute__((target(FAST_TARGET))) inline FeedPair find_line_feed_pair_avx2(const char* at)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    __m256i v[4];
    for (unsigned i = 0; i < 4; i++)
        v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * i));
    FeedPair pair{{byte_mask(v[0], v[1], lf), byte_mask(v[2], v[3], lf)}, false, false};
    pair.endMarks = any_end_mark(v);
    return pair;
}

/* RETURNS: every pair is taken to hold returns, as those of a log with
 * CRLF line ends do, and the test that no rare byte lies in it, which
 * would fail, is left out. */
template <bool RETURNS>
__attribute__((target(FAST_TARGET))) inline FeedPair find_feed_pair_and_strays_avx2(const char* at)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    __m256i v[4], rare[4];
    for (unsigned i = 0; i < 4; i++) {
        v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * i));
        rare[i] = rare_bytes_in(v[i]);
    }
    FeedPair pair{{byte_mask(v[0], v[1], lf), byte_mask(v[2], v[3], lf)}, false, false};
    if (!RETURNS) {
        __m256i anyRare = _mm256_or_si256(_mm256_or_si256(rare[0], rare[1]), _mm256_or_si256(rare[2], rare[3]));
        if (_mm256_testz_si256(anyRare, anyRare))
            return pair;
    }
    /* a rare byte is a stray unless it is a return with a line feed one
     * byte on */
    const __m256i cr = _mm256_set1_epi8('\r');
    __m256i strays = _mm256_setzero_si256();
    for (unsigned i = 0; i < 4; i++) {
        __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * i + 1));
        __m256i paired = _mm256_and_si256(_mm256_cmpeq_epi8(v[i], cr), _mm256_cmpeq_epi8(next, lf));
        strays = _mm256_or_si256(strays, _mm256_andnot_si256(paired, rare[i]));
    }
    if (_mm256_testz_si256(strays, strays))
        return pair;
    pair.strays = true;
    pair.endMarks = any_end_mark(v);
    return pair;
}

#endif
