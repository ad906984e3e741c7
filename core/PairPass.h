#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ScriptTemplate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velorith {

// The five find/replace pairs applied in one left-to-right pass over a text, where that gives
// exactly what applying them one after the other gives: no find can match inside or across
// what an earlier pair puts in, and no two finds that can match can overlap. Each byte of the
// text then belongs to one match at most, every pair matches where it would on its own turn,
// and one pass finds them all. Decided once per template, conservatively; a template that
// fails the test is applied pair after pair as before.
class PairPass {
  public:
    static constexpr int kPairs = ScriptTemplate::kPairCount;
    using Counts = std::array<std::size_t, kPairs>;

    explicit PairPass(const ScriptTemplate& script);

    bool Usable() const { return usable_; }
    // True when some pair can match: without one the text stays as it is.
    bool Matches() const { return firstBytes_.Count > 0; }
    // The longest find that can match.
    std::size_t LongestFind() const { return longestFind_; }
    // No match makes more bytes than this many times its find.
    std::size_t MostPerByte() const { return mostPerByte_; }

    // Throws TextGrowthError where the pairs, one after the other on a text of size bytes with
    // these matches, would make it longer than most: as ApplyReplacePairs checks each pair
    // that lengthens its find and matches, against the text as it stands before it.
    void CheckHeldGrowth(std::size_t size, const Counts& matches, std::size_t most) const;
    // True where a pair that lengthens its find would make the text longer than limit, as
    // the stages of a streamed line count: what comes out of each stage, matched or not.
    bool PastStreamedLimit(std::uint64_t size, const Counts& matches, std::uint64_t limit) const;

    // Goes through [p, end) and tells sink of every match that begins before stopAt, in
    // order: sink.Stretch(from, to) for the bytes before it, sink.Match(pair, at) for it.
    // Returns where the bytes it went through end: at stopAt, or past a match that ends
    // after it; the stretch up to there is told too.
    template <typename Sink>
    const char* Scan(const char* p, const char* stopAt, const char* end, Sink& sink) const;

    // The replacement of pair k, with room after it to be copied in 16-byte blocks.
    const char* PaddedRepl(int k) const { return padded_[k].data(); }
    std::size_t ReplSize(int k) const { return replSize_[k]; }
    std::size_t FindSize(int k) const { return findSize_[k]; }

    // Bit k set where pair k can match and its find begins with c.
    unsigned PairsBeginningWith(char c) const {
        return firstBytes_.Pairs[static_cast<unsigned char>(c)];
    }
    // True when the find of pair k begins with text.
    bool FindBegins(int k, std::string_view text) const {
        return std::string_view(find_[k]).starts_with(text);
    }

    // The pair whose find is at c (c < end), or -1.
    int MatchAt(const char* c, const char* end) const {
        for (unsigned bits = firstBytes_.Pairs[static_cast<unsigned char>(*c)]; bits != 0;
             bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            const std::size_t n = findSize_[k];
            if (static_cast<std::size_t>(end - c) < n)
                continue;
            const char* f = find_[k].data();
            std::size_t i = 1;
            while (i < n && c[i] == f[i])
                ++i;
            if (i == n)
                return k;
        }
        return -1;
    }

    // MatchAt where the text goes on at least 16 bytes past c: each find is compared whole, as
    // two 8-byte words under a mask.
    int MatchInBlock(const char* c) const {
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, c, 8);
        std::memcpy(&high, c + 8, 8);
        for (unsigned bits = firstBytes_.Pairs[static_cast<unsigned char>(*c)]; bits != 0;
             bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            const Words& w = words_[k];
            if ((((low ^ w.Low) & w.LowMask) | ((high ^ w.High) & w.HighMask)) == 0)
                return k;
        }
        return -1;
    }

  private:
    // A find of 16 bytes at most as two words in the machine's order, and which of their
    // bytes it holds.
    struct Words {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        std::uint64_t LowMask = 0;
        std::uint64_t HighMask = 0;
    };

    struct FirstBytes {
        std::array<std::uint8_t, 256> Pairs{};  // bit k: pair k's find begins with the byte
        char Bytes[kPairs] = {};
        int Count = 0;
    };

    // Bit k set where p[k] begins a find that can match, for the 16 bytes at p.
    unsigned Mask16(const char* p) const {
#if defined(__SSE2__)
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_cmpeq_epi8(block, wanted_[0]);
        for (int k = 1; k < firstBytes_.Count; ++k)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted_[k]));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
        unsigned mask = 0;
        for (int i = 0; i < 16; ++i)
            if (firstBytes_.Pairs[static_cast<unsigned char>(p[i])] != 0)
                mask |= 1u << i;
        return mask;
#endif
    }

    bool usable_ = true;
    std::size_t longestFind_ = 0;
    std::size_t mostPerByte_ = 1;
    FirstBytes firstBytes_;
    std::array<std::string, kPairs> find_{};    // "" for a pair that never matches
    std::array<Words, kPairs> words_{};         // the finds of 16 bytes at most
    std::array<std::string, kPairs> padded_{};  // the replacement and 16 bytes of room
    Counts findSize_{};                         // of the template, even if it never matches
    Counts replSize_{};
#if defined(__SSE2__)
    __m128i wanted_[kPairs];
#endif
};

template <typename Sink>
const char* PairPass::Scan(const char* p, const char* stopAt, const char* end, Sink& sink) const {
    if (firstBytes_.Count == 0) {
        sink.Stretch(p, stopAt);
        return stopAt;
    }
    const char* copied = p;  // the bytes before it are told
    auto at = [&](const char* c) {
        if (c < copied)
            return;  // inside a find already matched
        const int k = MatchAt(c, end);
        if (k < 0)
            return;
        sink.Stretch(copied, c);
        sink.Match(k, c);
        copied = c + findSize_[k];
    };
    const char* b = p;
    // Sixteen bytes at a time where they may be read; candidates past stopAt are left.
    while (end - b >= 16 && stopAt - b > 0) {
        unsigned mask = Mask16(b);
        if (stopAt - b < 16)
            mask &= (1u << (stopAt - b)) - 1;
        for (; mask != 0; mask &= mask - 1)
            at(b + std::countr_zero(mask));
        b += 16;
    }
    for (; b < stopAt; ++b)
        if (firstBytes_.Pairs[static_cast<unsigned char>(*b)] != 0)
            at(b);
    const char* const done = copied > stopAt ? copied : stopAt;
    sink.Stretch(copied, done);
    return done;
}

// Counts the matches of each pair.
struct PairCounter {
    PairPass::Counts Matches{};
    void Stretch(const char*, const char*) {}
    void Match(int k, const char*) { ++Matches[k]; }
};

// Writes the text with the pairs applied at out, which has room for what it can become and
// 16 bytes more; end is where the readable text ends (copies read ahead within it).
class PairWriter {
  public:
    PairWriter(const PairPass& pass, char* out, const char* end)
        : pass_(pass), out_(out), end_(end) {}

    void Stretch(const char* from, const char* to) {
        const std::size_t n = static_cast<std::size_t>(to - from);
        if (static_cast<std::size_t>(end_ - from) >= ((n + 15) & ~std::size_t{15})) {
            for (std::size_t i = 0; i < n; i += 16)
                std::memcpy(out_ + i, from + i, 16);
        } else if (n > 0) {
            std::memcpy(out_, from, n);
        }
        out_ += n;
    }
    void Match(int k, const char*) {
        matched_ = true;
        const char* repl = pass_.PaddedRepl(k);
        const std::size_t n = pass_.ReplSize(k);
        for (std::size_t i = 0; i < n; i += 16)
            std::memcpy(out_ + i, repl + i, 16);
        out_ += n;
    }
    char* Out() const { return out_; }
    bool Matched() const { return matched_; }

  private:
    const PairPass& pass_;
    char* out_;
    const char* end_;
    bool matched_ = false;
};

}  // namespace velorith
