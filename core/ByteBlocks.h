#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velorith {

// Searches and classifications that look at many bytes at once (16 at a time where the machine
// has SSE2, one at a time elsewhere); the clean-up of large texts is built on them.

// The first place in [p, end) where first is followed by one of the N bytes in seconds, or end
// when none (the pair must lie whole in [p, end)).
template <std::size_t N>
const char* FindBytePair(const char* p, const char* end, char first, const char (&seconds)[N]) {
#if defined(__SSE2__)
    const __m128i wantFirst = _mm_set1_epi8(first);
    __m128i wantSecond[N];
    for (std::size_t k = 0; k < N; ++k)
        wantSecond[k] = _mm_set1_epi8(seconds[k]);
    while (end - p >= 17) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        __m128i second = _mm_cmpeq_epi8(b, wantSecond[0]);
        for (std::size_t k = 1; k < N; ++k)
            second = _mm_or_si128(second, _mm_cmpeq_epi8(b, wantSecond[k]));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, wantFirst), second));
        if (mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; end - p >= 2; ++p) {
        if (*p != first)
            continue;
        for (char c : seconds)
            if (p[1] == c)
                return p;
    }
    return end;
}

// The first place in [p, end) where first is followed by a byte of seconds and then a byte of
// thirds, or end when none (the three must lie whole in [p, end)). The second and third bytes
// are compared with bit 0x20 set, so seconds and thirds given as lower-case letters match
// either case (and "/" matches itself).
template <std::size_t N, std::size_t M>
const char* FindByteTriple(const char* p, const char* end, char first, const char (&seconds)[N],
                           const char (&thirds)[M]) {
#if defined(__SSE2__)
    const __m128i wantFirst = _mm_set1_epi8(first);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    __m128i wantSecond[N];
    __m128i wantThird[M];
    for (std::size_t k = 0; k < N; ++k)
        wantSecond[k] = _mm_set1_epi8(seconds[k]);
    for (std::size_t k = 0; k < M; ++k)
        wantThird[k] = _mm_set1_epi8(thirds[k]);
    while (end - p >= 18) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), caseBit);
        const __m128i c =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)), caseBit);
        __m128i second = _mm_cmpeq_epi8(b, wantSecond[0]);
        for (std::size_t k = 1; k < N; ++k)
            second = _mm_or_si128(second, _mm_cmpeq_epi8(b, wantSecond[k]));
        __m128i third = _mm_cmpeq_epi8(c, wantThird[0]);
        for (std::size_t k = 1; k < M; ++k)
            third = _mm_or_si128(third, _mm_cmpeq_epi8(c, wantThird[k]));
        const int mask = _mm_movemask_epi8(
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, wantFirst), second), third));
        if (mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    auto in = [](char c, const auto& set) {
        for (char x : set)
            if (static_cast<char>(c | 0x20) == x)
                return true;
        return false;
    };
    for (; end - p >= 3; ++p)
        if (*p == first && in(p[1], seconds) && in(p[2], thirds))
            return p;
    return end;
}

// The first place in [p, end) where two line-break characters meet other than as one CR LF
// pair ("\r\r", "\n\n" or "\n\r"), or end. Only around such a place can a stretch of breaks
// change when runs of breaks are collapsed.
inline const char* FindBreakPair(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 17) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i aCr = _mm_cmpeq_epi8(a, cr);
        const __m128i bLf = _mm_cmpeq_epi8(b, lf);
        const __m128i aBreak = _mm_or_si128(aCr, _mm_cmpeq_epi8(a, lf));
        const __m128i bBreak = _mm_or_si128(_mm_cmpeq_epi8(b, cr), bLf);
        const __m128i pair =
            _mm_andnot_si128(_mm_and_si128(aCr, bLf), _mm_and_si128(aBreak, bBreak));
        const int mask = _mm_movemask_epi8(pair);
        if (mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; end - p >= 2; ++p) {
        const bool a = *p == '\r' || *p == '\n';
        const bool b = p[1] == '\r' || p[1] == '\n';
        if (a && b && !(*p == '\r' && p[1] == '\n'))
            return p;
    }
    return end;
}

// The first line break in [p, end) that is not half of a CR LF pair: a CR not followed by an
// LF (a CR at end - 1 counts, its LF may come later) or an LF not preceded by a CR (an LF at
// p counts: what lies before p is not looked at). end when none.
inline const char* FindLoneBreak(const char* p, const char* end) {
    if (p == end)
        return end;
    if (*p == '\n' || (*p == '\r' && (end - p == 1 || p[1] != '\n')))
        return p;
    ++p;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 17) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i prevCr =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)), cr);
        const __m128i nextLf =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), lf);
        const __m128i lone = _mm_or_si128(_mm_andnot_si128(nextLf, _mm_cmpeq_epi8(a, cr)),
                                          _mm_andnot_si128(prevCr, _mm_cmpeq_epi8(a, lf)));
        const int mask = _mm_movemask_epi8(lone);
        if (mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' && (end - p == 1 || p[1] != '\n'))
            return p;
        if (*p == '\n' && p[-1] != '\r')
            return p;
    }
    return end;
}

// Where the bytes of interest to the squeezing of spaces lie in 64 bytes: bit k stands for
// byte k.
struct ByteClasses {
    std::uint64_t Open = 0;   // "<"
    std::uint64_t Close = 0;  // ">"
    std::uint64_t Space = 0;
    std::uint64_t Tab = 0;
    std::uint64_t Break = 0;  // CR or LF
};

inline ByteClasses ClassifyBytes64(const char* p) {
    ByteClasses c;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i sp = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const auto bits = [&](__m128i hits) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
                   << (16 * k);
        };
        c.Open |= bits(_mm_cmpeq_epi8(b, lt));
        c.Close |= bits(_mm_cmpeq_epi8(b, gt));
        c.Space |= bits(_mm_cmpeq_epi8(b, sp));
        c.Tab |= bits(_mm_cmpeq_epi8(b, tab));
        c.Break |= bits(_mm_or_si128(_mm_cmpeq_epi8(b, cr), _mm_cmpeq_epi8(b, lf)));
    }
#else
    for (int k = 0; k < 64; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        switch (p[k]) {
            case '<':
                c.Open |= bit;
                break;
            case '>':
                c.Close |= bit;
                break;
            case ' ':
                c.Space |= bit;
                break;
            case '\t':
                c.Tab |= bit;
                break;
            case '\r':
            case '\n':
                c.Break |= bit;
                break;
            default:
                break;
        }
    }
#endif
    return c;
}

// How many bytes of [p, end) are c.
inline std::size_t CountByte(const char* p, const char* end, char c) {
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi8(c);
    while (end - p >= 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        count += static_cast<std::size_t>(
            std::popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, want)))));
        p += 16;
    }
#endif
    for (; p < end; ++p)
        count += *p == c;
    return count;
}

}  // namespace velorith
