#include "core/JoinedTextCleanup.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/ByteBlocks.h"
#include "core/CleanupPasses.h"
#include "core/ProtectedBlocks.h"
#include "core/TextScan.h"

namespace velorith {

namespace {

constexpr std::string_view kCommentClose = "-->";

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// Copies [from, from + n) to dst, which never lies after from in the same buffer.
char* MoveText(char* dst, const char* from, std::size_t n) {
    if (dst != from)
        std::memmove(dst, from, n);
    return dst + n;
}

// The places worth testing for the tags of the blocks that the comment removal (style and
// script) and the squeezing of spaces (pre as well) leave alone: a "<" followed by the tag's
// first letter, or by "/" for a closing tag.
template <std::size_t N>
struct TagStartsBy {
    const char (&Letters)[N];

    std::size_t Opening(std::string_view text, std::size_t pos) const {
        return Find(text, pos, Letters);
    }
    std::size_t Closing(std::string_view text, std::size_t pos) const {
        static constexpr char kSlash[] = {'/'};
        return Find(text, pos, kSlash);
    }

  private:
    template <std::size_t M>
    static std::size_t Find(std::string_view text, std::size_t pos, const char (&seconds)[M]) {
        if (pos >= text.size())
            return std::string_view::npos;
        const char* const end = text.data() + text.size();
        const char* hit = FindBytePair(text.data() + pos, end, '<', seconds);
        return hit == end ? std::string_view::npos : static_cast<std::size_t>(hit - text.data());
    }
};

constexpr char kStyleOrScript[] = {'s', 'S'};
constexpr char kPreStyleOrScript[] = {'p', 'P', 's', 'S'};

// WriteWithoutComments, with the breaks folded as they are written when Fold is set (floor:
// where the output starts).
template <bool Fold>
char* WriteWithoutCommentsAt(char* floor, char* dst, std::string_view text) {
    char* const start = dst;
    const char* const data = text.data();
    const std::size_t n = text.size();
    auto copy = [&](std::size_t from, std::size_t to) {
        dst = Fold ? CopyFoldingBreaks(floor, dst, data + from, data + to)
                   : MoveText(dst, data + from, to - from);
    };
    std::size_t p = 0;
    while (true) {
        // A cut joins the text before a comment to the text after it, so a new "<!--" may
        // span the join: up to three of its characters already sit at the end of the output.
        std::size_t q = std::string_view::npos;
        const std::size_t kept = dst > start ? static_cast<std::size_t>(dst - start) : 0;
        for (std::size_t k = kept < 3 ? kept : 3; k >= 1; --k) {
            const std::size_t need = 4 - k;
            if (n - p < need)
                continue;
            if (std::memcmp(dst - k, "<!--", k) == 0 &&
                std::memcmp(data + p, "<!--" + k, need) == 0) {
                dst -= k;
                q = p + need;
                break;
            }
        }
        if (q == std::string_view::npos) {
            static constexpr char kBang[] = {'!'};
            const char* a = data + p;
            while (true) {
                a = FindBytePair(a, data + n, '<', kBang);
                if (data + n - a < 4 || (a[2] == '-' && a[3] == '-'))
                    break;
                ++a;
            }
            if (data + n - a < 4) {
                copy(p, n);
                return dst;
            }
            copy(p, static_cast<std::size_t>(a - data));
            q = static_cast<std::size_t>(a - data) + 4;
        }
        // "-->" is searched from the comment's own first character, so the dashes of "<!--"
        // may begin it: "<!-->" is a whole comment.
        std::size_t end;
        if (q < n && data[q] == '>') {
            end = q + 1;
        } else if (q + 1 < n && data[q] == '-' && data[q + 1] == '>') {
            end = q + 2;
        } else {
            const std::size_t c = FindTextAt(text, kCommentClose, q);
            if (c == std::string_view::npos)
                return dst;  // unclosed: the rest goes
            end = c + kCommentClose.size();
        }
        p = end;
    }
}

}  // namespace

char* CopyFoldingBreaks(char* const floor, char* dst, const char* from, const char* to) {
    if (from < to && IsBreak(*from) && dst > floor && IsBreak(dst[-1])) {
        // Folding is the same whether a stretch is folded whole or its two parts are folded
        // first: the output's last stretch is folded again with the one that starts here.
        char* s = dst;
        while (s > floor && IsBreak(s[-1]))
            --s;
        char joined[8];
        std::size_t n = 0;
        FoldBreakStretch(s, dst, joined, n);
        std::size_t m = 0;
        from = FoldBreakStretch(from, to, joined + n, m);
        char folded[4];
        FoldBreakStretch(joined, joined + n + m, folded, n);
        std::memcpy(s, folded, n);
        dst = s + n;
    }
    while (from < to) {
        const char* pair = FindBreakPair(from, to);
        if (pair == to)
            return MoveText(dst, from, static_cast<std::size_t>(to - from));
        // The stretch may begin with the CR of a CR LF pair just before.
        const char* s = pair > from && pair[-1] == '\r' && *pair == '\n' ? pair - 1 : pair;
        dst = MoveText(dst, from, static_cast<std::size_t>(s - from));
        char folded[4];
        std::size_t n = 0;
        from = FoldBreakStretch(s, to, folded, n);
        std::memcpy(dst, folded, n);
        dst += n;
    }
    return dst;
}

bool SquashPiece(ByteOutput& out, std::string_view text, bool startsLine, ConversionHost& host,
                 const char* readableEnd) {
    if (!readableEnd)
        readableEnd = text.data() + text.size();
    if (text.empty())
        return true;
    if (StopAtCheckpoint(host))
        return false;
    const char* const data = text.data();
    const std::size_t size = text.size();
    // The unit only scales reports, so the TABs are counted only when there is a bar.
    const std::size_t unit = host.Progress() ? (size - CountByte(data, data + size, '\t')) / 70 : 0;
    // A "<" after the last ">" opens no tag.
    std::size_t lastClose = size;
    for (std::size_t k = size; k-- > 0;)
        if (data[k] == '>') {
            lastClose = k;
            break;
        }
    // A tag that ends at or after the last but one character other than TAB takes the rest of
    // the text as it is, and no further "<" is looked at.
    std::ptrdiff_t lastButOne = -1;
    for (std::size_t k = size, seen = 0; k-- > 0;)
        if (data[k] != '\t' && ++seen == 2) {
            lastButOne = static_cast<std::ptrdiff_t>(k);
            break;
        }

    // The output is written into room taken from out a few KiB at a time.
    constexpr std::size_t kRoom = 4096;
    char* base = out.Room(kRoom);
    char* dst = base;
    char* limit = base + kRoom;
    std::size_t handedOn = 0;  // what this piece put out before base
    auto makeRoom = [&](std::size_t n) {
        if (static_cast<std::size_t>(limit - dst) < n) {
            out.Advance(static_cast<std::size_t>(dst - base));
            handedOn += static_cast<std::size_t>(dst - base);
            base = dst = out.Room(kRoom);
            limit = base + kRoom;
        }
    };
    auto written = [&] { return handedOn + static_cast<std::size_t>(dst - base); };
    auto finish = [&](bool result) {
        out.Advance(static_cast<std::size_t>(dst - base));
        return result;
    };

    // A space goes when the character before it (TABs aside) is a space or a line break, or
    // when it starts the text and the text starts a line; inside tags everything but TABs
    // stays. These are the rules of the tag walk of WriteSquashedWhitespace, character by
    // character.
    std::size_t lastTagEnd = 0;  // what the output held after the last tag
    bool inTag = false;
    bool tagsOn = true;
    bool afterSpaceOrBreak = startsLine;

    // At a "<" outside a tag while tags are looked for: reports, checkpoint (false after a
    // stop), then opens a tag when a ">" follows.
    auto openTag = [&](std::size_t at) {
        if (unit > 0)
            ReportProgress(host, static_cast<int>(lastTagEnd / unit) + 15);
        if (StopAtCheckpoint(host))
            return false;
        if (lastClose == size || lastClose < at)
            tagsOn = false;
        else
            inTag = true;
        afterSpaceOrBreak = false;
        return true;
    };
    // At the ">" that ends a tag; end: what the output holds with it.
    auto closeTag = [&](std::size_t at, std::size_t end) {
        inTag = false;
        lastTagEnd = end;
        afterSpaceOrBreak = false;
        if (static_cast<std::ptrdiff_t>(at) >= lastButOne)
            tagsOn = false;
    };
    auto step = [&](std::size_t k) {
        const char c = data[k];
        if (c == '\t')
            return true;
        makeRoom(1);
        if (inTag) {
            *dst++ = c;
            if (c == '>')
                closeTag(k, written());
            return true;
        }
        if (c == '<' && tagsOn) {
            if (!openTag(k))
                return false;
            *dst++ = c;
            return true;
        }
        if (c == ' ') {
            if (!afterSpaceOrBreak)
                *dst++ = ' ';
            afterSpaceOrBreak = true;
            return true;
        }
        *dst++ = c;
        afterSpaceOrBreak = IsBreak(c);
        return true;
    };

    std::size_t i = 0;
    // Sixty-four bytes at a time (blocks with a TAB go one by one). The block and the copies
    // read up to eighty bytes from i, which may run past the text into what follows it (up to
    // readableEnd); a block that does holds only the rest of the text, and where nothing
    // readable follows, the rest goes one by one. The copies write whole 16-byte blocks into
    // room kept for that.
    const std::size_t readable = static_cast<std::size_t>(readableEnd - data);
    while (i < size && readable - i >= 80) {
        ByteClasses m = ClassifyBytes64(data + i);
        const unsigned width = size - i < 64 ? static_cast<unsigned>(size - i) : 64;
        if (width < 64) {
            const std::uint64_t valid = (std::uint64_t{1} << width) - 1;
            m.Open &= valid;
            m.Close &= valid;
            m.Space &= valid;
            m.Tab &= valid;
            m.Break &= valid;
        }
        if (m.Tab != 0) {
            for (const std::size_t stop = i + width; i < stop; ++i)
                if (!step(i))
                    return finish(false);
            continue;
        }
        makeRoom(64 + 16);
        // The walk marks the spaces that go; the block is copied once at the end.
        const std::uint64_t spaceOrBreak = m.Space | m.Break;
        const std::size_t blockStart = written();
        std::uint64_t dropped = 0;
        unsigned pos = 0;
        while (pos < width) {
            const std::uint64_t from = ~std::uint64_t{0} << pos;
            if (inTag) {
                const std::uint64_t closes = m.Close & from;
                if (closes == 0)
                    break;
                const unsigned g = static_cast<unsigned>(std::countr_zero(closes));
                const std::uint64_t upTo =
                    g == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (g + 1)) - 1;
                // What the output holds after the tag matters only to the reports.
                closeTag(i + g, unit > 0
                                    ? blockStart + (g + 1) -
                                          static_cast<std::size_t>(std::popcount(dropped & upTo))
                                    : 0);
                pos = g + 1;
                continue;
            }
            const std::uint64_t opens = tagsOn ? m.Open & from : 0;
            const unsigned l = opens ? static_cast<unsigned>(std::countr_zero(opens)) : width;
            if (l > pos) {
                // In [pos, l) a space after a space or a break goes.
                const std::uint64_t range =
                    from & (l == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << l) - 1);
                const std::uint64_t before = ((spaceOrBreak << 1) & ~(std::uint64_t{1} << pos)) |
                                             (static_cast<std::uint64_t>(afterSpaceOrBreak) << pos);
                dropped |= range & m.Space & before;
                afterSpaceOrBreak = (spaceOrBreak >> (l - 1)) & 1;
            }
            if (l == width)
                break;
            if (!openTag(i + l))
                return finish(false);
            // An opened tag runs from its "<"; a "<" that opens none is text like any other.
            pos = l;
        }
        std::uint64_t keep =
            ~dropped & (width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1);
        while (keep != 0) {
            const unsigned s = static_cast<unsigned>(std::countr_zero(keep));
            const unsigned n = static_cast<unsigned>(std::countr_one(keep >> s));
            for (unsigned k = 0; k < n; k += 16)
                std::memcpy(dst + k, data + i + s + k, 16);
            dst += n;
            keep &= n == 64 ? 0 : ~(((std::uint64_t{1} << n) - 1) << s);
        }
        i += width;
    }
    for (; i < size; ++i)
        if (!step(i))
            return finish(false);
    ReportProgress(host, 85);
    host.ProcessPendingEvents();
    return finish(true);
}

bool RemoveCommentsInPlace(char* text, std::size_t& size, bool foldBreaks, ConversionHost& host) {
    // With foldBreaks the first collapse of blank rows is made as the comments are cut; its
    // checkpoints and reports are made by SquashInto, where they belong.
    auto cut = [text, foldBreaks](char* dst, std::string_view piece, bool) {
        return foldBreaks ? WriteWithoutCommentsAt<true>(text, dst, piece)
                          : WriteWithoutCommentsAt<false>(text, dst, piece);
    };
    auto copyBlock = [text, foldBreaks](char* dst, const char* from, std::size_t n) {
        return foldBreaks ? CopyFoldingBreaks(text, dst, from, from + n) : MoveText(dst, from, n);
    };
    return ProcessOutsideBlocks(text, size, kCommentProtected, host, cut,
                                TagStartsBy<2>{kStyleOrScript}, copyBlock);
}

void FoldBreaksInPlace(char* text, std::size_t& size) {
    size = static_cast<std::size_t>(CopyFoldingBreaks(text, text, text, text + size) - text);
}

SquashEnd SquashInto(ByteOutput& out, const char* text, std::size_t size, ConversionHost& host) {
    // The walk below writes in place only through what the pass and the block copy return,
    // and they return where they were given: the text stays as it is.
    char* const base = const_cast<char*>(text);
    // The first collapse is done: here come its checkpoints and reports. A stop found there
    // leaves the line engine an empty text.
    if (!CollapseCheckpoints(host))
        size = 0;
    std::size_t left = size;
    // The pieces and blocks go to out; the walk over a piece may read on into the text after
    // it.
    const char* const textEnd = text + size;
    const bool finished = ProcessOutsideBlocks(
        base, left, kWhitespaceProtected, host,
        [&out, &host, textEnd](char* dst, std::string_view piece, bool startsLine) {
            return SquashPiece(out, piece, startsLine, host, textEnd) ? dst : nullptr;
        },
        TagStartsBy<4>{kPreStyleOrScript},
        [&out](char* dst, const char* from, std::size_t n) {
            out.Append(from, from + n);
            return dst;
        });
    if (!finished)
        return SquashEnd::Stopped;
    return CollapseCheckpoints(host) ? SquashEnd::Squashed : SquashEnd::Emptied;
}

}  // namespace velorith
