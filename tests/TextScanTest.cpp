#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "core/TextScan.h"

using namespace velorith;

namespace {

// The plain loops the word-at-a-time scans must agree with.
std::size_t ReferenceLineBreak(const std::string& text) {
    const std::size_t at = text.find_first_of("\r\n");
    return at == std::string::npos ? text.size() : at;
}
std::size_t ReferenceByte(const std::string& text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string::npos ? text.size() : at;
}

// Filler bytes around a hit: plain text, bytes with the high bit set, and the bytes one below
// each searched byte, which a borrow from a hit below them could mistake for a hit.
const char kFillers[] = {'a', '\x80', '\xff', '\x0c', '\x09', '\x3b', '\x00', '\x01'};

TEST(TextScan, LineBreakAtEveryOffsetOfSeveralWords) {
    for (char filler : kFillers) {
        for (std::size_t length = 0; length <= 40; ++length) {
            const std::string plain(length, filler);
            EXPECT_EQ(FindLineBreak(plain.data(), plain.data() + length) - plain.data(),
                      static_cast<std::ptrdiff_t>(length))
                << "no break, filler " << int(filler);
            for (std::size_t at = 0; at < length; ++at) {
                for (const char* brk : {"\r", "\n", "\r\n", "\n\r"}) {
                    std::string text = plain;
                    text.replace(at, std::min(std::strlen(brk), length - at), brk,
                                 std::min(std::strlen(brk), length - at));
                    // A second break further on must not hide the first.
                    if (at + 5 < length)
                        text[at + 5] = '\n';
                    EXPECT_EQ(static_cast<std::size_t>(
                                  FindLineBreak(text.data(), text.data() + length) - text.data()),
                              ReferenceLineBreak(text))
                        << "length " << length << " at " << at << " filler " << int(filler);
                }
            }
        }
    }
}

TEST(TextScan, ByteAtEveryOffsetOfSeveralWords) {
    for (char wanted : {'<', '\x80', '\xfe', '\0', '-'}) {
        for (char filler : kFillers) {
            if (filler == wanted)
                continue;
            // Past the four inline words the search goes on by memchr: both parts are covered.
            for (std::size_t length = 0; length <= 48; ++length) {
                const std::string plain(length, filler);
                EXPECT_EQ(FindByte(plain.data(), plain.data() + length, wanted),
                          plain.data() + length);
                for (std::size_t at = 0; at < length; ++at) {
                    std::string text = plain;
                    text[at] = wanted;
                    if (at > 0)
                        text[at - 1] = static_cast<char>(wanted - 1);
                    if (at + 1 < length)
                        text[at + 1] = static_cast<char>(wanted + 1);
                    EXPECT_EQ(
                        static_cast<std::size_t>(
                            FindByte(text.data(), text.data() + length, wanted) - text.data()),
                        ReferenceByte(text, wanted))
                        << "wanted " << int(wanted) << " length " << length << " at " << at;
                }
            }
        }
    }
}

TEST(TextScan, ZeroByteFlagsOfEveryByte) {
    for (int byte = 0; byte < 8; ++byte) {
        for (unsigned above : {0x00u, 0x01u, 0x80u, 0xffu}) {
            // A zero at byte, the given value in every byte above it, 0x42 below.
            std::uint64_t word = 0;
            for (int k = 0; k < 8; ++k) {
                const std::uint64_t value = k < byte ? 0x42 : (k == byte ? 0 : above);
                word |= value << (8 * k);
            }
            std::uint64_t exact = 0;
            for (int k = 0; k < 8; ++k)
                if (((word >> (8 * k)) & 0xff) == 0)
                    exact |= std::uint64_t{0x80} << (8 * k);
            EXPECT_EQ(ZeroBytes(word), exact) << byte << " " << above;
            const std::uint64_t first = FirstZeroByteFlags(word);
            EXPECT_EQ(std::countr_zero(first) >> 3, byte) << byte << " " << above;
            EXPECT_EQ(first & ~RepeatedByte(0x80), 0u);
        }
    }
    EXPECT_EQ(ZeroBytes(RepeatedByte(0x80)), 0u);
    EXPECT_EQ(FirstZeroByteFlags(RepeatedByte(0xff)), 0u);
}

TEST(TextScan, FindTextAtTable) {
    const struct {
        const char* Text;
        const char* Needle;
        std::size_t From;
        std::size_t Expected;
    } cases[] = {
        {"<!-- a -->", "-->", 0, 7},
        {"--->", "-->", 0, 1},
        {"abc", "", 2, 2},
        {"abc", "", 4, std::string::npos},
        {"abc", "abcd", 0, std::string::npos},
        {"ab-", "-->", 0, std::string::npos},  // a first byte at the end, too little after it
        {"0123456789012345678901234567890123456789-->", "-->", 3, 40},
        {"x\x80\xff\x80\xff", "\x80\xff", 2, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindTextAt(c.Text, c.Needle, c.From), c.Expected) << c.Text << " " << c.Needle;
}

}  // namespace
