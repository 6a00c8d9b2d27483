/*
 * Where the line feeds, carriage returns, zero bytes and Ctrl-Z bytes lie in 64 bytes,
 * as bit masks (bit n for byte n).  Finding line ends this way costs a
 * fraction of a cycle a byte, which is what lets a years-long log be read at
 * close to the speed of the disk cache.  x86-64 always has SSE2, and AVX2 is
 * used where the processor has it; elsewhere a plain loop gives the same
 * masks.
 */
#ifndef ZAVCALC_BYTE_MASKS_H
#define ZAVCALC_BYTE_MASKS_H

#include <cstdint>

#include "vector_units.h"

constexpr unsigned MASK_BYTES = 64;
constexpr char END_OF_FILE_MARK = 26;   /* Ctrl-Z */

struct ByteMasks {
    uint64_t lineFeeds;
    uint64_t returns;    /* carriage returns */
    uint64_t zeros;      /* zero bytes */
    uint64_t endMarks;
};

inline ByteMasks find_line_bytes_plain(const char* at)
{
    ByteMasks masks{0, 0, 0, 0};
    for (unsigned i = 0; i < MASK_BYTES; i++) {
        masks.lineFeeds |= static_cast<uint64_t>(at[i] == '\n') << i;
        masks.returns |= static_cast<uint64_t>(at[i] == '\r') << i;
        masks.zeros |= static_cast<uint64_t>(at[i] == '\0') << i;
        masks.endMarks |= static_cast<uint64_t>(at[i] == END_OF_FILE_MARK) << i;
    }
    return masks;
}

/* Only the line feeds, with endMarks non-zero when a Ctrl-Z is among the
 * bytes (its place is not given): enough to pass over dropped lines. */
inline ByteMasks find_line_feeds_plain(const char* at)
{
    ByteMasks masks = find_line_bytes_plain(at);
    masks.returns = masks.zeros = 0;
    return masks;
}

#if ZAVCALC_X86
__attribute__((target("sse2"))) inline ByteMasks find_line_feeds_sse2(const char* at)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i end = _mm_set1_epi8(END_OF_FILE_MARK);
    ByteMasks masks{0, 0, 0, 0};
    __m128i marks = _mm_setzero_si128();
    for (unsigned i = 0; i < 4; i++) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        masks.lineFeeds |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << (16 * i);
        marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, end));
    }
    masks.endMarks = static_cast<uint16_t>(_mm_movemask_epi8(marks));
    return masks;
}

__attribute__((target("avx2"))) inline ByteMasks find_line_feeds_avx2(const char* at)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i end = _mm256_set1_epi8(END_OF_FILE_MARK);
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    ByteMasks masks{0, 0, 0, 0};
    masks.lineFeeds = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)))} |
                      uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))} << 32;
    __m256i marks = _mm256_or_si256(_mm256_cmpeq_epi8(low, end), _mm256_cmpeq_epi8(high, end));
    masks.endMarks = !_mm256_testz_si256(marks, marks);
    return masks;
}

__attribute__((target("sse2"))) inline ByteMasks find_line_bytes_sse2(const char* at)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    const __m128i end = _mm_set1_epi8(END_OF_FILE_MARK);
    ByteMasks masks{0, 0, 0, 0};
    __m128i v[4];
    __m128i rare = _mm_setzero_si128();
    for (unsigned i = 0; i < 4; i++) {
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        masks.lineFeeds |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], lf)))} << (16 * i);
        rare = _mm_or_si128(rare, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v[i], cr), _mm_cmpeq_epi8(v[i], nul)),
                                               _mm_cmpeq_epi8(v[i], end)));
    }
    if (_mm_movemask_epi8(rare) == 0)   /* none of the rare bytes: their masks stay 0 */
        return masks;
    for (unsigned i = 0; i < 4; i++) {
        masks.returns |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], cr)))} << (16 * i);
        masks.zeros |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], nul)))} << (16 * i);
        masks.endMarks |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], end)))} << (16 * i);
    }
    return masks;
}

/* With AVX2 the three rare bytes (zero, carriage return, Ctrl-Z) are first
 * looked for together, by one table lookup a byte: at each low half-byte
 * the table holds the rare byte with that low half (0x00, 0x1A, 0x0D) or a
 * byte whose low half differs, and a byte with its high bit set looks up
 * 0, which never equals it.  Their own masks are made only where one is. */
__attribute__((target("avx2"))) inline ByteMasks find_line_bytes_avx2(const char* at)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i rareBytes = _mm256_setr_epi8(0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x1A, 0x0C,
                                               0x0D, 0x0D, 0x0F, 0x00, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                               0x09, 0x0A, 0x1A, 0x0C, 0x0D, 0x0D, 0x0F, 0x00);
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    ByteMasks masks{0, 0, 0, 0};
    masks.lineFeeds = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)))} |
                      uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))} << 32;
    __m256i lowRare = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(rareBytes, low), low);
    __m256i highRare = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(rareBytes, high), high);
    __m256i rare = _mm256_or_si256(lowRare, highRare);
    if (_mm256_testz_si256(rare, rare))
        return masks;
    /* the returns of a CRLF log are in every chunk; the other two are rare */
    const __m256i cr = _mm256_set1_epi8('\r');
    __m256i lowReturns = _mm256_cmpeq_epi8(low, cr);
    __m256i highReturns = _mm256_cmpeq_epi8(high, cr);
    masks.returns = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(lowReturns))} |
                    uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(highReturns))} << 32;
    __m256i others = _mm256_or_si256(_mm256_andnot_si256(lowReturns, lowRare), _mm256_andnot_si256(highReturns, highRare));
    if (_mm256_testz_si256(others, others))
        return masks;
    const __m256i nul = _mm256_setzero_si256();
    const __m256i end = _mm256_set1_epi8(END_OF_FILE_MARK);
    for (unsigned i = 0; i < 2; i++) {
        __m256i v = i == 0 ? low : high;
        masks.zeros |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, nul)))} << (32 * i);
        masks.endMarks |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, end)))} << (32 * i);
    }
    return masks;
}
#endif

#endif
