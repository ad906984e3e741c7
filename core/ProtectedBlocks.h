#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/AsciiText.h"
#include "core/ConversionHost.h"
#include "core/TextScan.h"

namespace velorith {

// The blocks a clean-up pass leaves alone, and the walk that runs a pass around them.

struct ProtectedBlock {
    std::string_view Open;   // "<" and the tag name, lower case
    std::string_view Close;  // lower case, starting with "</"
};

// Textarea content is text to the browser, a "<!--" in it included, so it is kept from both.
inline constexpr std::array<ProtectedBlock, 3> kCommentProtected{{
    {"<style", "</style>"},
    {"<script", "</script>"},
    {"<textarea", "</textarea>"},
}};

inline constexpr std::array<ProtectedBlock, 4> kWhitespaceProtected{{
    {"<pre", "</pre>"},
    {"<style", "</style>"},
    {"<script", "</script>"},
    {"<textarea", "</textarea>"},
}};

// The longest opening tag name with the character that must follow it.
inline constexpr std::size_t kLongestOpening = sizeof("<textarea");

// True when tag (lower case) stands at text[at], ignoring ASCII letter case; text[at] is
// known to be its "<".
inline bool TagAt(std::string_view text, std::size_t at, std::string_view tag) {
    if (text.size() - at < tag.size())
        return false;
    for (std::size_t i = 1; i < tag.size(); ++i)
        if (LowerAscii(text[at + i]) != tag[i])
            return false;
    return true;
}

// True when an opening tag of the name open ("<" and the name, lower case) stands at
// text[at]: the name in any letter case, ended by ">", whitespace or "/" (browsers take
// "<script/>" for an opening tag too), so "<scriptx>" is another tag.
inline bool OpeningTagAt(std::string_view text, std::size_t at, std::string_view open) {
    if (text.size() - at <= open.size() || !TagAt(text, at, open))
        return false;
    switch (text[at + open.size()]) {
        case '>':
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '\f':
        case '/':
            return true;
        default:
            return false;
    }
}

// Gives the next "<" at or after pos that may start an opening tag (Opening) or a closing tag
// (Closing) of the blocks, or npos. This one gives every "<"; a faster one may skip those that
// cannot start any of them.
struct EveryTagStart {
    std::size_t Opening(std::string_view text, std::size_t pos) const {
        return FindByteAt(text, '<', pos);
    }
    std::size_t Closing(std::string_view text, std::size_t pos) const {
        return FindByteAt(text, '<', pos);
    }
};

// Finds tag (lower case, starting with "<") in text from pos, ignoring ASCII letter case;
// find(text, pos) gives the places worth testing.
template <typename Find>
std::size_t FindTagNoCase(std::string_view text, std::string_view tag, std::size_t pos, Find find) {
    for (pos = find(text, pos); pos != std::string_view::npos; pos = find(text, pos + 1))
        if (TagAt(text, pos, tag))
            return pos;
    return std::string_view::npos;
}

// Copies [from, from + n) to dst, which may lie before from in the same buffer; returns the
// end of what was written.
inline char* MoveBytes(char* dst, const char* from, std::size_t n) {
    if (dst != from)
        std::memmove(dst, from, n);
    return dst + n;
}

// Copies a protected block unchanged.
struct MoveBlock {
    char* operator()(char* dst, const char* from, std::size_t n) const {
        return MoveBytes(dst, from, n);
    }
};

// Runs pass over the parts of text outside the given blocks and keeps the blocks, all in
// place: text is read ahead of where the result is written. Each block is found by its opening
// tag and ends at its closing tag; a block without closing tag is not protected.
// pass(dst, piece, startsLine) writes its result at dst and returns its end, or null after a
// stop (the text is of no use then, as the caller stops at its next checkpoint). tags gives
// the places worth testing for the blocks' tags, copyBlock writes a block. Returns false when
// a stop was found at a block's own checkpoint.
template <std::size_t N, typename Pass, typename TagStarts = EveryTagStart,
          typename CopyBlock = MoveBlock>
bool ProcessOutsideBlocks(char* const base, std::size_t& size,
                          const std::array<ProtectedBlock, N>& blocks, ConversionHost& host,
                          Pass pass, TagStarts tags = {}, CopyBlock copyBlock = {}) {
    const std::string_view text(base, size);
    char* w = base;
    auto runPass = [&](std::size_t from, std::size_t to, bool startsLine) {
        char* end = pass(w, text.substr(from, to - from), startsLine);
        if (end)
            w = end;
    };
    // The first of all opening tags at or after pos, with which of them it is: one scan of
    // the "<" characters serves every tag.
    auto findBlock = [&](std::size_t pos, std::size_t& which) {
        for (pos = tags.Opening(text, pos); pos != std::string_view::npos;
             pos = tags.Opening(text, pos + 1))
            for (which = 0; which < N; ++which)
                if (OpeningTagAt(text, pos, blocks[which].Open))
                    return pos;
        return std::string_view::npos;
    };
    std::size_t cur = 0;
    std::size_t j = 0;
    for (std::size_t at = findBlock(0, j); at != std::string_view::npos; at = findBlock(cur, j)) {
        if (StopAtCheckpoint(host))
            return false;
        runPass(cur, at, cur == 0);
        cur = at;
        const std::size_t close = FindTagNoCase(
            text, blocks[j].Close, cur,
            [&tags](std::string_view t, std::size_t from) { return tags.Closing(t, from); });
        if (close == std::string_view::npos)
            break;
        const std::size_t end = close + blocks[j].Close.size();
        w = copyBlock(w, base + cur, end - cur);
        cur = end;
    }
    runPass(cur, text.size(), cur == 0);
    size = static_cast<std::size_t>(w - base);
    return true;
}

}  // namespace velorith
