#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velorith {

// Fast byte searches over large texts, eight bytes at a time where the machine allows it.

// The byte c in each of the eight bytes of a word.
constexpr std::uint64_t RepeatedByte(unsigned char c) {
    return 0x0101010101010101ULL * c;
}

// High bit set in the bytes of x that are zero; only the lowest one flagged is sure to be
// zero (a borrow can flag a byte above a true zero). Cheapest for finding the first hit.
constexpr std::uint64_t FirstZeroByteFlags(std::uint64_t x) {
    return (x - RepeatedByte(1)) & ~x & RepeatedByte(0x80);
}

// High bit set in exactly the bytes of x that are zero.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) {
    constexpr std::uint64_t kLow7 = RepeatedByte(0x7F);
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The first CR or LF in [p, end), or end.
inline const char* FindLineBreak(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kCr = RepeatedByte('\r');
        constexpr std::uint64_t kLf = RepeatedByte('\n');
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t a = word ^ kCr;
            const std::uint64_t b = word ^ kLf;
            // A byte is zero in a or b where the text holds a CR or an LF.
            const std::uint64_t hits = FirstZeroByteFlags(a) | FirstZeroByteFlags(b);
            if (hits)
                return p + (std::countr_zero(hits) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// The first c in [p, end), or end. Looks at the next 32 bytes inline (markup is dense, and a
// library call per character found would cost more than the search), then hands the rest to
// memchr, which is faster over long distances.
inline const char* FindByte(const char* p, const char* end, char c) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t pattern = RepeatedByte(static_cast<unsigned char>(c));
        for (int i = 0; i < 4 && end - p >= 8; ++i) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t a = word ^ pattern;
            const std::uint64_t hits = FirstZeroByteFlags(a);
            if (hits)
                return p + (std::countr_zero(hits) >> 3);
            p += 8;
        }
    }
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return hit ? static_cast<const char*>(hit) : end;
}

// Position of the first c in text at or after pos, or npos.
inline std::size_t FindByteAt(std::string_view text, char c, std::size_t pos) {
    if (pos >= text.size())
        return std::string_view::npos;
    const char* end = text.data() + text.size();
    const char* hit = FindByte(text.data() + pos, end, c);
    return hit == end ? std::string_view::npos : static_cast<std::size_t>(hit - text.data());
}

// Position of needle in text at or after pos, or npos.
inline std::size_t FindTextAt(std::string_view text, std::string_view needle, std::size_t pos) {
    if (needle.empty())
        return pos <= text.size() ? pos : std::string_view::npos;
    for (pos = FindByteAt(text, needle[0], pos); pos != std::string_view::npos;
         pos = FindByteAt(text, needle[0], pos + 1)) {
        if (text.size() - pos < needle.size())
            return std::string_view::npos;
        if (std::memcmp(text.data() + pos + 1, needle.data() + 1, needle.size() - 1) == 0)
            return pos;
    }
    return std::string_view::npos;
}

}  // namespace velorith
