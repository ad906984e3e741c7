#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the compiler can build code for AVX2 beside the baseline, the searches look at 32
// bytes at a time on machines that have it (asked once, at start-up).
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define VELORITH_WIDE_VECTORS 1
#define VELORITH_WIDE __attribute__((target("avx2")))
#include <immintrin.h>
#else
#define VELORITH_WIDE_VECTORS 0
#endif

namespace velorith {

// Searches and classifications that look at many bytes at once (32 or 16 at a time where the
// machine allows, one at a time elsewhere); the clean-up of large texts is built on them. Each
// has a Narrow form (16 bytes, SSE2) and, where built, a Wide one (32 bytes, AVX2); the plain
// name takes the best the machine has.

#if VELORITH_WIDE_VECTORS
inline const bool kWideVectors = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
inline constexpr bool kWideVectors = false;
#endif

// FindBytePair 16 bytes at a time (SSE2) or one at a time.
template <std::size_t N>
const char* FindBytePairNarrow(const char* p, const char* end, char first,
                               const char (&seconds)[N]) {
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

#if VELORITH_WIDE_VECTORS
template <std::size_t N>
VELORITH_WIDE const char* FindBytePairWide(const char* p, const char* end, char first,
                                           const char (&seconds)[N]) {
    const __m256i wantFirst = _mm256_set1_epi8(first);
    __m256i wantSecond[N];
    for (std::size_t k = 0; k < N; ++k)
        wantSecond[k] = _mm256_set1_epi8(seconds[k]);
    while (end - p >= 33) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        __m256i second = _mm256_cmpeq_epi8(b, wantSecond[0]);
        for (std::size_t k = 1; k < N; ++k)
            second = _mm256_or_si256(second, _mm256_cmpeq_epi8(b, wantSecond[k]));
        const auto mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, wantFirst), second)));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 32;
    }
    return FindBytePairNarrow(p, end, first, seconds);
}
#endif

// The first place in [p, end) where first is followed by one of the N bytes in seconds, or end
// when none (the pair must lie whole in [p, end)).
template <std::size_t N>
const char* FindBytePair(const char* p, const char* end, char first, const char (&seconds)[N]) {
#if VELORITH_WIDE_VECTORS
    if (kWideVectors)
        return FindBytePairWide(p, end, first, seconds);
#endif
    return FindBytePairNarrow(p, end, first, seconds);
}

// FindByteTriple 16 bytes at a time (SSE2) or one at a time.
template <std::size_t N, std::size_t M>
const char* FindByteTripleNarrow(const char* p, const char* end, char first,
                                 const char (&seconds)[N], const char (&thirds)[M]) {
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

#if VELORITH_WIDE_VECTORS
template <std::size_t N, std::size_t M>
VELORITH_WIDE const char* FindByteTripleWide(const char* p, const char* end, char first,
                                             const char (&seconds)[N], const char (&thirds)[M]) {
    const __m256i wantFirst = _mm256_set1_epi8(first);
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    __m256i wantSecond[N];
    __m256i wantThird[M];
    for (std::size_t k = 0; k < N; ++k)
        wantSecond[k] = _mm256_set1_epi8(seconds[k]);
    for (std::size_t k = 0; k < M; ++k)
        wantThird[k] = _mm256_set1_epi8(thirds[k]);
    while (end - p >= 34) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), caseBit);
        const __m256i c =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2)), caseBit);
        __m256i second = _mm256_cmpeq_epi8(b, wantSecond[0]);
        for (std::size_t k = 1; k < N; ++k)
            second = _mm256_or_si256(second, _mm256_cmpeq_epi8(b, wantSecond[k]));
        __m256i third = _mm256_cmpeq_epi8(c, wantThird[0]);
        for (std::size_t k = 1; k < M; ++k)
            third = _mm256_or_si256(third, _mm256_cmpeq_epi8(c, wantThird[k]));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(a, wantFirst), second), third)));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 32;
    }
    return FindByteTripleNarrow(p, end, first, seconds, thirds);
}
#endif

// The first place in [p, end) where first is followed by a byte of seconds and then a byte of
// thirds, or end when none (the three must lie whole in [p, end)). The second and third bytes
// are compared with bit 0x20 set, so seconds and thirds given as lower-case letters match
// either case (and "/" matches itself).
template <std::size_t N, std::size_t M>
const char* FindByteTriple(const char* p, const char* end, char first, const char (&seconds)[N],
                           const char (&thirds)[M]) {
#if VELORITH_WIDE_VECTORS
    if (kWideVectors)
        return FindByteTripleWide(p, end, first, seconds, thirds);
#endif
    return FindByteTripleNarrow(p, end, first, seconds, thirds);
}

// FindBreakPair 16 bytes at a time (SSE2) or one at a time.
inline const char* FindBreakPairNarrow(const char* p, const char* end) {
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

#if VELORITH_WIDE_VECTORS
VELORITH_WIDE inline const char* FindBreakPairWide(const char* p, const char* end) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    while (end - p >= 33) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i aCr = _mm256_cmpeq_epi8(a, cr);
        const __m256i bLf = _mm256_cmpeq_epi8(b, lf);
        const __m256i aBreak = _mm256_or_si256(aCr, _mm256_cmpeq_epi8(a, lf));
        const __m256i bBreak = _mm256_or_si256(_mm256_cmpeq_epi8(b, cr), bLf);
        const __m256i pair =
            _mm256_andnot_si256(_mm256_and_si256(aCr, bLf), _mm256_and_si256(aBreak, bBreak));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(pair));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 32;
    }
    return FindBreakPairNarrow(p, end);
}
#endif

// The first place in [p, end) where two line-break characters meet other than as one CR LF
// pair ("\r\r", "\n\n" or "\n\r"), or end. Only around such a place can a stretch of breaks
// change when runs of breaks are collapsed.
inline const char* FindBreakPair(const char* p, const char* end) {
#if VELORITH_WIDE_VECTORS
    if (kWideVectors)
        return FindBreakPairWide(p, end);
#endif
    return FindBreakPairNarrow(p, end);
}

// FindLoneBreak from a place past the first byte, whose byte before is looked at: 16 bytes
// at a time (SSE2) or one at a time.
inline const char* FindLoneBreakAfterFirst(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 17) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i prevCr =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)), cr);
        const __m128i nextLf =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), lf);
        const __m128i lone =
            _mm_or_si128(_mm_or_si128(_mm_andnot_si128(nextLf, _mm_cmpeq_epi8(a, cr)),
                                      _mm_andnot_si128(prevCr, _mm_cmpeq_epi8(a, lf))),
                         _mm_cmpeq_epi8(a, _mm_setzero_si128()));
        const int mask = _mm_movemask_epi8(lone);
        if (mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\0' || (*p == '\r' && (end - p == 1 || p[1] != '\n')))
            return p;
        if (*p == '\n' && p[-1] != '\r')
            return p;
    }
    return end;
}

#if VELORITH_WIDE_VECTORS
VELORITH_WIDE inline const char* FindLoneBreakAfterFirstWide(const char* p, const char* end) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    while (end - p >= 33) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i prevCr =
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1)), cr);
        const __m256i nextLf =
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), lf);
        const __m256i lone =
            _mm256_or_si256(_mm256_or_si256(_mm256_andnot_si256(nextLf, _mm256_cmpeq_epi8(a, cr)),
                                            _mm256_andnot_si256(prevCr, _mm256_cmpeq_epi8(a, lf))),
                            _mm256_cmpeq_epi8(a, _mm256_setzero_si256()));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(lone));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 32;
    }
    return FindLoneBreakAfterFirst(p, end);
}
#endif

// The first byte in [p, end) that breaks the form of CR LF lines: a CR not followed by an LF
// (a CR at end - 1 counts, its LF may come later), an LF not preceded by a CR (an LF at p
// counts: what lies before p is not looked at), or a NUL. end when none.
inline const char* FindLoneBreak(const char* p, const char* end) {
    if (p == end)
        return end;
    if (*p == '\n' || *p == '\0' || (*p == '\r' && (end - p == 1 || p[1] != '\n')))
        return p;
#if VELORITH_WIDE_VECTORS
    if (kWideVectors)
        return FindLoneBreakAfterFirstWide(p + 1, end);
#endif
    return FindLoneBreakAfterFirst(p + 1, end);
}

// Where the bytes of interest to the squashing of spaces lie in 64 bytes: bit k stands for
// byte k.
struct ByteClasses {
    std::uint64_t Open = 0;   // "<"
    std::uint64_t Close = 0;  // ">"
    std::uint64_t Space = 0;
    std::uint64_t Tab = 0;
    std::uint64_t Break = 0;  // CR or LF
};

// ClassifyBytes64 16 bytes at a time (SSE2) or one at a time.
inline ByteClasses ClassifyBytes64Narrow(const char* p) {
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

#if VELORITH_WIDE_VECTORS
VELORITH_WIDE inline ByteClasses ClassifyBytes64Wide(const char* p) {
    ByteClasses c;
    const __m256i lt = _mm256_set1_epi8('<');
    const __m256i gt = _mm256_set1_epi8('>');
    const __m256i sp = _mm256_set1_epi8(' ');
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    // (A lambda would not be built for AVX2: the masks are taken one by one.)
#define VELORITH_BITS(hits) \
    (static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits))) << (32 * k))
    for (int k = 0; k < 2; ++k) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
        c.Open |= VELORITH_BITS(_mm256_cmpeq_epi8(b, lt));
        c.Close |= VELORITH_BITS(_mm256_cmpeq_epi8(b, gt));
        c.Space |= VELORITH_BITS(_mm256_cmpeq_epi8(b, sp));
        c.Tab |= VELORITH_BITS(_mm256_cmpeq_epi8(b, tab));
        c.Break |=
            VELORITH_BITS(_mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, lf)));
    }
#undef VELORITH_BITS
    return c;
}
#endif

// Where the bytes of interest to the squashing of spaces lie in the 64 bytes at p.
inline ByteClasses ClassifyBytes64(const char* p) {
#if VELORITH_WIDE_VECTORS
    if (kWideVectors)
        return ClassifyBytes64Wide(p);
#endif
    return ClassifyBytes64Narrow(p);
}

// MaskOfBytes64 16 bytes at a time (SSE2) or one at a time.
template <int N>
std::uint64_t MaskOfBytes64Narrow(const char* p, const char (&bytes)[N]) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    __m128i wanted[N];
    for (int k = 0; k < N; ++k)
        wanted[k] = _mm_set1_epi8(bytes[k]);
    for (int b = 0; b < 4; ++b) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
        __m128i hits = _mm_cmpeq_epi8(block, wanted[0]);
        for (int k = 1; k < N; ++k)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[k]));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
                << (16 * b);
    }
#else
    for (int i = 0; i < 64; ++i)
        for (char c : bytes)
            if (p[i] == c)
                mask |= std::uint64_t{1} << i;
#endif
    return mask;
}

#if VELORITH_WIDE_VECTORS
template <int N>
VELORITH_WIDE std::uint64_t MaskOfBytes64Wide(const char* p, const char (&bytes)[N]) {
    __m256i wanted[N];
    for (int k = 0; k < N; ++k)
        wanted[k] = _mm256_set1_epi8(bytes[k]);
    std::uint64_t mask = 0;
    for (int b = 0; b < 2; ++b) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * b));
        __m256i hits = _mm256_cmpeq_epi8(block, wanted[0]);
        for (int k = 1; k < N; ++k)
            hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, wanted[k]));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits)))
                << (32 * b);
    }
    return mask;
}
#endif

// Bit k set where p[k] is one of the N bytes, for the 64 bytes at p.
template <int N>
std::uint64_t MaskOfBytes64(const char* p, const char (&bytes)[N]) {
#if VELORITH_WIDE_VECTORS
    if (kWideVectors)
        return MaskOfBytes64Wide(p, bytes);
#endif
    return MaskOfBytes64Narrow(p, bytes);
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

// A small set of bytes, seven at most: enough for CR, LF and one byte for each of five pairs.
class ByteSet {
  public:
    static constexpr int kMost = 7;

    void Add(char c) {
        const auto u = static_cast<unsigned char>(c);
        if (has_[u])
            return;
        has_[u] = true;
        bytes_[count_++] = c;
    }
    bool Has(char c) const { return has_[static_cast<unsigned char>(c)]; }
    int Count() const { return count_; }
    // Byte k, or the first byte for the places past the last one.
    char Byte(int k) const { return k < count_ ? bytes_[k] : bytes_[0]; }

  private:
    std::array<bool, 256> has_{};
    char bytes_[kMost] = {};
    int count_ = 0;
};

// Finds the first byte of a set of at most N bytes, 16 bytes at a time where the machine
// allows it; made once per piece of text, so the search is set up once.
template <int N>
class ByteFinder {
  public:
    explicit ByteFinder(const ByteSet& set) : set_(set) {
        for (int k = 0; k < N; ++k)
            bytes_[k] = set.Byte(k);
#if defined(__SSE2__)
        for (int k = 0; k < N; ++k)
            wanted_[k] = _mm_set1_epi8(set.Byte(k));
#endif
    }

    // The first byte of the set in [p, end), or end.
    const char* operator()(const char* p, const char* end) const {
#if defined(__SSE2__)
        while (end - p >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i hits = _mm_cmpeq_epi8(block, wanted_[0]);
            for (int k = 1; k < N; ++k)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted_[k]));
            const int mask = _mm_movemask_epi8(hits);
            if (mask != 0)
                return p + std::countr_zero(static_cast<unsigned>(mask));
            p += 16;
        }
#endif
        while (p < end && !set_.Has(*p))
            ++p;
        return p;
    }

    // Bit k set where p[k] is in the set, for the 64 bytes at p.
    std::uint64_t Mask64(const char* p) const {
        return MaskOfBytes64(p, bytes_);
    }

  private:
    const ByteSet& set_;
    char bytes_[N] = {};
#if defined(__SSE2__)
    __m128i wanted_[N];
#endif
};

}  // namespace velorith
