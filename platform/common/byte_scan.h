// Finding line ends in text held in memory, for the readers that go through
// large files line by line (the DOS text streams). Most lines
// are short, so a call of memchr per line costs more than the search itself:
// these look at 16 or 64 bytes at a time inline and never read past the range.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace common {

// The bytes equal to ch among the 64 at p, one bit each (bit k for p[k]).
inline uint64_t ByteMask64(const char* p, char ch) {
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi8(ch);
    auto bits = [&](int k) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v))));
    };
    return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
#else
    uint64_t m = 0;
    for (int k = 0; k < 64; k++) m |= static_cast<uint64_t>(p[k] == ch) << k;
    return m;
#endif
}

// The bytes equal to ch1 and those equal to ch2 among the 64 at p, one bit
// each, from one load of each 16 bytes: a scan that looks for two kinds of
// byte pays for the loads once.
inline void ByteMasks64(const char* p, char ch1, char ch2, uint64_t* pm1, uint64_t* pm2) {
#ifdef __SSE2__
    const __m128i v1 = _mm_set1_epi8(ch1), v2 = _mm_set1_epi8(ch2);
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    auto bits = [](__m128i x, __m128i v) {
        return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v))));
    };
    *pm1 = bits(x0, v1) | bits(x1, v1) << 16 | bits(x2, v1) << 32 | bits(x3, v1) << 48;
    *pm2 = bits(x0, v2) | bits(x1, v2) << 16 | bits(x2, v2) << 32 | bits(x3, v2) << 48;
#else
    uint64_t m1 = 0, m2 = 0;
    for (int k = 0; k < 64; k++) {
        m1 |= static_cast<uint64_t>(p[k] == ch1) << k;
        m2 |= static_cast<uint64_t>(p[k] == ch2) << k;
    }
    *pm1 = m1;
    *pm2 = m2;
#endif
}

// The places of one byte value in b[iFrom, iEnd), in order, each for a few
// instructions.
class ByteFinder {
public:
    ByteFinder(const char* b, size_t iFrom, size_t iEnd, char ch) : b_(b), iChunk_(iFrom), iEnd_(iEnd), ch_(ch) {
        if (iFrom < iEnd) Load();
    }

    // The next place, or iEnd when none is left.
    size_t Next() {
        while (mask_ == 0) {
            iChunk_ += 64;
            if (iChunk_ >= iEnd_) {
                iChunk_ = iEnd_;
                return iEnd_;
            }
            Load();
        }
        size_t i = iChunk_ + static_cast<size_t>(__builtin_ctzll(mask_));
        mask_ &= mask_ - 1;
        return i;
    }

private:
    void Load() {
        size_t cbLeft = iEnd_ - iChunk_;
        if (cbLeft >= 64) {
            mask_ = ByteMask64(b_ + iChunk_, ch_);
        } else {
            mask_ = 0;   // the last bytes one by one: nothing past iEnd is read
            for (size_t k = 0; k < cbLeft; k++) mask_ |= static_cast<uint64_t>(b_[iChunk_ + k] == ch_) << k;
        }
    }

    const char* b_;
    size_t iChunk_;   // the 64 bytes that mask_ is of begin here
    size_t iEnd_;
    char ch_;
    uint64_t mask_ = 0;   // one bit for each place in the chunk not yet given
};

// The index of the first CR or LF among the n bytes at p; n when there is none.
inline size_t FindCrOrLf(const char* p, size_t n) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)));
        if (m) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    }
#endif
    for (; i < n; i++)
        if (p[i] == '\r' || p[i] == '\n') return i;
    return n;
}

}  // namespace common
