#include "core/JoinedTextCleanup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/ByteBlocks.h"
#include "core/CleanupPasses.h"
#include "core/ProtectedBlocks.h"
#include "core/TextScan.h"

namespace velorith {

namespace {

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// The places worth testing for the tags of the blocks that the comment removal (style and
// script) and the squashing of spaces (pre as well) leave alone: a "<" followed by the first
// two letters of one of the tags, or by "/" and the first letter for a closing tag.
template <std::size_t N, std::size_t M>
struct TagStartsBy {
    const char (&Firsts)[N];
    const char (&Seconds)[M];

    std::size_t Opening(std::string_view text, std::size_t pos) const {
        return Find(text, pos, Firsts, Seconds);
    }
    std::size_t Closing(std::string_view text, std::size_t pos) const {
        static constexpr char kSlash[] = {'/'};
        return Find(text, pos, kSlash, Firsts);
    }

  private:
    template <std::size_t A, std::size_t B>
    static std::size_t Find(std::string_view text, std::size_t pos, const char (&seconds)[A],
                            const char (&thirds)[B]) {
        if (pos >= text.size())
            return std::string_view::npos;
        const char* const end = text.data() + text.size();
        const char* hit = FindByteTriple(text.data() + pos, end, '<', seconds, thirds);
        return hit == end ? std::string_view::npos : static_cast<std::size_t>(hit - text.data());
    }
};

// The second and third letters of the tags whose content the comment removal keeps ("<st"yle,
// "<sc"ript, "<te"xtarea), and of those the squashing keeps, which add "<pr"e.
constexpr char kCommentKeptSecond[] = {'s', 't'};
constexpr char kCommentKeptThird[] = {'t', 'c', 'e'};
constexpr char kSquashKeptSecond[] = {'p', 's', 't'};
constexpr char kSquashKeptThird[] = {'r', 't', 'c', 'e'};
using CommentTagStarts = TagStartsBy<2, 3>;
using WhitespaceTagStarts = TagStartsBy<3, 4>;

// Where the comment removal writes when it collapses the breaks as it goes.
struct CollapsingOutput : InPlaceCommentOutput {
    void Copy(const char* from, const char* to) {
        Dst = CopyCollapsingBreaks(Floor, Dst, from, to);
    }
};

// Where the comment removal writes when the text is only read: the stretches kept.
struct StretchOutput {
    KeptStretches& Kept;

    std::size_t Size() const { return Kept.Size(); }
    bool EndsWith(const char* bytes, std::size_t k) const { return Kept.EndsWith(bytes, k); }
    void DropLast(std::size_t k) { Kept.DropLast(k); }
    void Copy(const char* from, const char* to) { Kept.AppendCollapsing(from, to); }
};

// The text a list of stretches makes, held a window at a time in one buffer.
class StretchWindow {
  public:
    StretchWindow(const KeptStretches& kept, std::size_t step)
        : list_(kept.List()), total_(kept.Size()), step_(step == 0 ? 1 : step) {
        buffer_.reserve(step_ * 2);
    }

    std::size_t Step() const { return step_; }

    // The window holds the text from Start() on, View().size() bytes of it.
    std::string_view View() const { return buffer_; }
    std::size_t Start() const { return start_; }
    std::size_t End() const { return start_ + buffer_.size(); }
    bool AtTextEnd() const { return End() >= total_; }

    // Takes in at least more bytes, fewer at the text's end.
    void Extend(std::size_t more) {
        const std::size_t want = End() + more;
        while (End() < want && next_ < list_.size()) {
            const KeptStretches::Stretch& s = list_[next_];
            const std::size_t take = std::min(s.Size - taken_, want - End());
            buffer_.append(s.Data + taken_, take);
            taken_ += take;
            if (taken_ == s.Size) {
                ++next_;
                taken_ = 0;
            }
        }
    }
    // Takes in at least up to pos and more bytes after it.
    void ExtendTo(std::size_t pos, std::size_t more) {
        while (End() < pos + more && !AtTextEnd())
            Extend(step_);
    }
    // Forgets the text before pos, once that is worth moving the rest for.
    void DropBefore(std::size_t pos) {
        const std::size_t drop = pos - start_;
        if (drop >= step_ && drop * 2 >= buffer_.size()) {
            buffer_.erase(0, drop);
            start_ = pos;
        }
    }

  private:
    const std::vector<KeptStretches::Stretch>& list_;
    std::size_t total_;
    std::size_t step_;
    std::string buffer_;
    std::size_t start_ = 0;
    std::size_t next_ = 0;   // the next stretch to take in
    std::size_t taken_ = 0;  // how much of it is in
};

// For each pattern of eight kept bytes: the shuffle that packs them to the front, and how many
// they are.
struct PackEntry {
    std::uint64_t Shuffle;
    std::uint64_t Count;
};
constexpr auto kPackTable = [] {
    std::array<PackEntry, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        std::uint64_t shuffle = 0;
        unsigned n = 0;
        for (unsigned k = 0; k < 8; ++k)
            if (bits & (1u << k))
                shuffle |= static_cast<std::uint64_t>(k) << (8 * n++);
        for (unsigned k = n; k < 8; ++k)
            shuffle |= std::uint64_t{0x80} << (8 * k);  // zero: written over later
        table[bits] = {shuffle, n};
    }
    return table;
}();

// WriteWithoutComments with the breaks collapsed as they are written.
char* WriteWithoutCommentsCollapsing(char* floor, char* dst, std::string_view text) {
    CollapsingOutput out{{floor, dst}};
    WriteWithoutCommentsTo(out, text);
    return out.Dst;
}

}  // namespace

char* PackKeptPlain(char* dst, const char* from, std::uint64_t keep) {
    while (keep != 0) {
        const unsigned s = static_cast<unsigned>(std::countr_zero(keep));
        const unsigned n = static_cast<unsigned>(std::countr_one(keep >> s));
        for (unsigned k = 0; k < n; k += 16)
            std::memcpy(dst + k, from + s + k, 16);
        dst += n;
        keep &= n == 64 ? 0 : ~(((std::uint64_t{1} << n) - 1) << s);
    }
    return dst;
}

#if VELORITH_WIDE_VECTORS
VELORITH_WIDE char* PackKeptWide(char* dst, const char* from, std::uint64_t keep) {
    for (unsigned w = 0; w < 8; ++w) {
        const PackEntry& e = kPackTable[(keep >> (8 * w)) & 0xFF];
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 8 * w));
        const __m128i packed =
            _mm_shuffle_epi8(bytes, _mm_cvtsi64_si128(static_cast<long long>(e.Shuffle)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
        dst += e.Count;
    }
    return dst;
}
#endif

char* PackKept(char* dst, const char* from, std::uint64_t keep) {
#if VELORITH_WIDE_VECTORS
    if (kWideVectors)
        return PackKeptWide(dst, from, keep);
#endif
    return PackKeptPlain(dst, from, keep);
}

char* CopyCollapsingBreaks(char* const floor, char* dst, const char* from, const char* to) {
    if (from < to && IsBreak(*from) && dst > floor && IsBreak(dst[-1])) {
        // Collapsing is the same whether a stretch is collapsed whole or its two parts are
        // collapsed first: the output's last stretch is collapsed again with the one that starts
        // here.
        char* s = dst;
        while (s > floor && IsBreak(s[-1]))
            --s;
        char joined[8];
        std::size_t n = 0;
        CollapseBreakStretch(s, dst, joined, n);
        std::size_t m = 0;
        from = CollapseBreakStretch(from, to, joined + n, m);
        char collapsed[4];
        CollapseBreakStretch(joined, joined + n + m, collapsed, n);
        std::memcpy(s, collapsed, n);
        dst = s + n;
    }
    while (from < to) {
        const char* pair = FindBreakPair(from, to);
        if (pair == to)
            return MoveBytes(dst, from, static_cast<std::size_t>(to - from));
        // The stretch may begin with the CR of a CR LF pair just before.
        const char* s = pair > from && pair[-1] == '\r' && *pair == '\n' ? pair - 1 : pair;
        dst = MoveBytes(dst, from, static_cast<std::size_t>(s - from));
        char collapsed[4];
        std::size_t n = 0;
        from = CollapseBreakStretch(s, to, collapsed, n);
        std::memcpy(dst, collapsed, n);
        dst += n;
    }
    return dst;
}

namespace {

// Writes into room taken from an output a few KiB at a time.
class RoomyWriter {
  public:
    explicit RoomyWriter(ByteOutput& out) : out_(out) { Take(); }

    // At least n bytes of room at Dst().
    void MakeRoom(std::size_t n) {
        if (static_cast<std::size_t>(limit_ - dst_) < n) {
            Hand();
            Take();
        }
    }
    char*& Dst() { return dst_; }
    // What was written so far.
    std::size_t Written() const { return handedOn_ + static_cast<std::size_t>(dst_ - base_); }
    void Finish() { out_.Advance(static_cast<std::size_t>(dst_ - base_)); }

  private:
    static constexpr std::size_t kRoom = 4096;

    void Hand() {
        out_.Advance(static_cast<std::size_t>(dst_ - base_));
        handedOn_ += static_cast<std::size_t>(dst_ - base_);
    }
    void Take() {
        base_ = dst_ = out_.Room(kRoom);
        limit_ = base_ + kRoom;
    }

    ByteOutput& out_;
    char* base_ = nullptr;
    char* dst_ = nullptr;
    char* limit_ = nullptr;
    std::size_t handedOn_ = 0;  // what was put out before base_
};

// The squashing of one piece of joined text: a space goes when the character before it (TABs
// aside) is a space or a line break, or when it starts the text and the text starts a line;
// inside tags everything but TABs stays. These are the rules of the tag walk of
// WriteSquashedWhitespace, character by character, and sixty-four bytes at a time where the
// block holds no TAB.
class PieceSquasher {
  public:
    PieceSquasher(ByteOutput& out, std::string_view text, bool startsLine, ConversionHost& host)
        : out_(out),
          host_(host),
          data_(text.data()),
          size_(text.size()),
          afterSpaceOrBreak_(startsLine) {
        // The unit only scales reports, so the TABs are counted only when there is a bar.
        unit_ = host.Progress() ? (size_ - CountByte(data_, data_ + size_, '\t')) / 70 : 0;
        lastClose_ = FindLastClose();
        lastButOne_ = FindLastButOne();
    }

    // readable: how far the text may be read past its end. False after a stop.
    bool Run(std::size_t readable) {
        std::size_t i = 0;
        // The block and the copies read up to eighty bytes from i, which may run past the text
        // into what follows it; a block that does holds only the rest of the text, and where
        // nothing readable follows, the rest goes one by one.
        while (i < size_ && readable - i >= 80) {
            if (!SquashBlock(i))
                return Finish(false);
        }
        for (; i < size_; ++i)
            if (!Step(i))
                return Finish(false);
        ReportProgress(host_, 85);
        host_.ProcessPendingEvents();
        return Finish(true);
    }

  private:
    // A "<" after the last ">" opens no tag.
    std::size_t FindLastClose() const {
        for (std::size_t k = size_; k-- > 0;)
            if (data_[k] == '>')
                return k;
        return size_;
    }

    // A tag that ends at or after the last but one character other than TAB takes the rest of
    // the text as it is, and no further "<" is looked at.
    std::ptrdiff_t FindLastButOne() const {
        for (std::size_t k = size_, seen = 0; k-- > 0;)
            if (data_[k] != '\t' && ++seen == 2)
                return static_cast<std::ptrdiff_t>(k);
        return -1;
    }

    bool Finish(bool result) {
        out_.Finish();
        return result;
    }

    // At a "<" outside a tag while tags are looked for: reports, checkpoint (false after a
    // stop), then opens a tag when a ">" follows.
    bool OpenTag(std::size_t at) {
        if (unit_ > 0)
            ReportProgress(host_, static_cast<int>(lastTagEnd_ / unit_) + 15);
        if (StopAtCheckpoint(host_))
            return false;
        if (lastClose_ == size_ || lastClose_ < at)
            tagsOn_ = false;
        else
            inTag_ = true;
        afterSpaceOrBreak_ = false;
        return true;
    }

    // At the ">" that ends a tag; end: what the output holds with it.
    void CloseTag(std::size_t at, std::size_t end) {
        inTag_ = false;
        lastTagEnd_ = end;
        afterSpaceOrBreak_ = false;
        if (static_cast<std::ptrdiff_t>(at) >= lastButOne_)
            tagsOn_ = false;
    }

    // The character at k on its own.
    bool Step(std::size_t k) {
        const char c = data_[k];
        if (c == '\t')
            return true;
        out_.MakeRoom(1);
        char*& dst = out_.Dst();
        if (inTag_) {
            *dst++ = c;
            if (c == '>')
                CloseTag(k, out_.Written());
            return true;
        }
        if (c == '<' && tagsOn_) {
            if (!OpenTag(k))
                return false;
            *dst++ = c;
            return true;
        }
        if (c == ' ') {
            if (!afterSpaceOrBreak_)
                *dst++ = ' ';
            afterSpaceOrBreak_ = true;
            return true;
        }
        *dst++ = c;
        afterSpaceOrBreak_ = IsBreak(c);
        return true;
    }

    // The (up to) sixty-four bytes at i, which it moves past; a block with a TAB goes one by
    // one. The copies write whole 16-byte blocks into room kept for that.
    bool SquashBlock(std::size_t& i) {
        ByteClasses m = ClassifyBytes64(data_ + i);
        const unsigned width = size_ - i < 64 ? static_cast<unsigned>(size_ - i) : 64;
        const std::uint64_t valid =
            width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
        if (width < 64) {
            m.Open &= valid;
            m.Close &= valid;
            m.Space &= valid;
            m.Tab &= valid;
            m.Break &= valid;
        }
        if (m.Tab != 0) {
            for (const std::size_t stop = i + width; i < stop; ++i)
                if (!Step(i))
                    return false;
            return true;
        }
        out_.MakeRoom(64 + 16);
        // A space goes when the character before it is a space or a break and it lies outside
        // the tags: the characters next to a tag's "<" and ">" are neither, so the spaces that
        // may go are marked for the whole block at once, and the walk only marks the tags.
        const std::uint64_t spaceOrBreak = m.Space | m.Break;
        const std::uint64_t mayGo =
            m.Space & ((spaceOrBreak << 1) | static_cast<std::uint64_t>(afterSpaceOrBreak_));
        std::uint64_t tagged = 0;
        if (!MarkTags(m, i, width, mayGo, tagged))
            return false;
        const std::uint64_t dropped = mayGo & ~tagged;
        // After the block: whether its last character is a space or a break outside the tags.
        afterSpaceOrBreak_ = ((spaceOrBreak & ~tagged) >> (width - 1)) & 1;
        out_.Dst() = PackKept(out_.Dst(), data_ + i, ~dropped & valid);
        i += width;
        return true;
    }

    // Walks the tags of the block at i: tagged gets the bytes inside them. False after a stop.
    bool MarkTags(const ByteClasses& m, std::size_t i, unsigned width, std::uint64_t mayGo,
                  std::uint64_t& tagged) {
        const std::size_t blockStart = out_.Written();
        unsigned pos = 0;
        while (pos < width) {
            const std::uint64_t from = ~std::uint64_t{0} << pos;
            if (inTag_) {
                const std::uint64_t closes = m.Close & from;
                if (closes == 0) {
                    tagged |= from;
                    break;
                }
                const unsigned g = static_cast<unsigned>(std::countr_zero(closes));
                const std::uint64_t upTo =
                    g == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (g + 1)) - 1;
                tagged |= from & upTo;
                // What the output holds after the tag matters only to the reports.
                CloseTag(i + g, unit_ > 0 ? blockStart + (g + 1) -
                                                static_cast<std::size_t>(
                                                    std::popcount(mayGo & ~tagged & upTo))
                                          : 0);
                pos = g + 1;
                continue;
            }
            const std::uint64_t opens = tagsOn_ ? m.Open & from : 0;
            if (opens == 0)
                break;
            const unsigned l = static_cast<unsigned>(std::countr_zero(opens));
            if (!OpenTag(i + l))
                return false;
            // An opened tag runs from its "<"; a "<" that opens none is text like any other.
            pos = l;
        }
        return true;
    }

    RoomyWriter out_;
    ConversionHost& host_;
    const char* data_;
    std::size_t size_;
    std::size_t unit_ = 0;
    std::size_t lastClose_ = 0;
    std::ptrdiff_t lastButOne_ = -1;
    std::size_t lastTagEnd_ = 0;  // what the output held after the last tag
    bool inTag_ = false;
    bool tagsOn_ = true;
    bool afterSpaceOrBreak_;
};

}  // namespace

bool SquashPiece(ByteOutput& out, std::string_view text, bool startsLine, ConversionHost& host,
                 const char* readableEnd) {
    if (text.empty())
        return true;
    if (StopAtCheckpoint(host))
        return false;
    if (!readableEnd)
        readableEnd = text.data() + text.size();
    PieceSquasher squasher(out, text, startsLine, host);
    return squasher.Run(static_cast<std::size_t>(readableEnd - text.data()));
}

void KeptStretches::Append(const char* from, const char* to) {
    if (from == to)
        return;
    const std::size_t n = static_cast<std::size_t>(to - from);
    if (!list_.empty() && list_.back().Data + list_.back().Size == from)
        list_.back().Size += n;
    else
        list_.push_back({from, n});
    size_ += n;
}

void KeptStretches::AppendCollapsing(const char* from, const char* to) {
    auto skipPairs = [to](const char* p) {
        while (to - p >= 2 && p[0] == '\r' && p[1] == '\n')
            p += 2;
        return p;
    };
    // The pairs right after the pair that ends what is kept go.
    if (size_ > 0 && list_.back().Data[list_.back().Size - 1] == '\n')
        from = skipPairs(from);
    while (from < to) {
        // With every break a pair, two breaks meet other than as a pair only as "\n\r".
        static constexpr char kCr[] = {'\r'};
        const char* pair = FindBytePair(from, to, '\n', kCr);
        if (pair == to) {
            Append(from, to);
            return;
        }
        Append(from, pair + 1);
        from = skipPairs(pair + 1);
    }
}

bool KeptStretches::EndsWith(const char* bytes, std::size_t k) const {
    if (k > size_)
        return false;
    std::size_t i = list_.size();
    std::size_t inStretch = 0;  // how many of stretch i - 1's last bytes were compared
    for (std::size_t m = k; m-- > 0;) {
        while (inStretch == (i > 0 ? list_[i - 1].Size : 0)) {
            --i;
            inStretch = 0;
        }
        const Stretch& s = list_[i - 1];
        if (s.Data[s.Size - 1 - inStretch] != bytes[m])
            return false;
        ++inStretch;
    }
    return true;
}

void KeptStretches::DropLast(std::size_t k) {
    size_ -= k;
    while (k > 0) {
        Stretch& s = list_.back();
        const std::size_t n = std::min(k, s.Size);
        s.Size -= n;
        k -= n;
        if (s.Size == 0)
            list_.pop_back();
    }
}

bool IsLinesOfPairs(std::string_view text) {
    if (text.empty() || text.back() != '\n')
        return false;
    const char* const end = text.data() + text.size();
    return FindLoneBreak(text.data(), end) == end;
}

bool KeepCleanedStretches(std::string_view text, bool removeComments, KeptStretches& kept,
                          ConversionHost& host) {
    if (!removeComments) {
        kept.AppendCollapsing(text.data(), text.data() + text.size());
        return true;
    }
    // The walk writes nothing in place: the pass and the block copy keep stretches and return
    // where they were given.
    char* const base = const_cast<char*>(text.data());
    std::size_t size = text.size();
    StretchOutput out{kept};
    auto cut = [&out](char* dst, std::string_view piece, bool) {
        WriteWithoutCommentsTo(out, piece);
        return dst;
    };
    auto copyBlock = [&kept](char* dst, const char* from, std::size_t n) {
        kept.AppendCollapsing(from, from + n);
        return dst;
    };
    return ProcessOutsideBlocks(base, size, kCommentProtected, host, cut,
                                CommentTagStarts{kCommentKeptSecond, kCommentKeptThird}, copyBlock);
}

SquashEnd SquashStretchesInto(ByteOutput& out, const KeptStretches& kept, ConversionHost& host,
                              std::size_t windowStep) {
    // The first collapse is done: here come its checkpoints and reports. A stop found there
    // leaves the line engine an empty text, which the walk below does not enter.
    const bool empty = !CollapseCheckpoints(host) || kept.Size() == 0;
    if (!empty) {
        // The walk of ProcessOutsideBlocks over the window: a tag is tested only once the
        // window holds all it could be, or the text ends.
        StretchWindow window(kept, windowStep);
        const WhitespaceTagStarts tags{kSquashKeptSecond, kSquashKeptThird};
        constexpr std::size_t npos = std::string_view::npos;
        auto findTag = [&](std::size_t pos, auto find, auto matches, std::size_t longest) {
            while (true) {
                const std::string_view w = window.View();
                const std::size_t base = window.Start();
                std::size_t resume = npos;
                for (std::size_t at = find(w, pos - base); at != npos; at = find(w, at + 1)) {
                    if (w.size() - at < longest && !window.AtTextEnd()) {
                        resume = at;
                        break;
                    }
                    if (matches(w, at))
                        return base + at;
                }
                if (window.AtTextEnd())
                    return npos;
                if (resume == npos)
                    resume = std::max(pos - base, w.size() > longest ? w.size() - longest : 0);
                pos = base + resume;
                window.Extend(window.Step());
            }
        };
        std::size_t which = 0;
        auto findBlock = [&](std::size_t pos) {
            return findTag(
                pos, [&](std::string_view w, std::size_t from) { return tags.Opening(w, from); },
                [&](std::string_view w, std::size_t at) {
                    for (which = 0; which < kWhitespaceProtected.size(); ++which)
                        if (OpeningTagAt(w, at, kWhitespaceProtected[which].Open))
                            return true;
                    return false;
                },
                kLongestOpening);
        };
        auto findClose = [&](std::size_t pos) {
            const std::string_view close = kWhitespaceProtected[which].Close;
            return findTag(
                pos, [&](std::string_view w, std::size_t from) { return tags.Closing(w, from); },
                [&](std::string_view w, std::size_t at) { return TagAt(w, at, close); },
                close.size());
        };
        // A piece is squashed with the window reaching on past it where the text does.
        auto squash = [&](std::size_t from, std::size_t to) {
            window.ExtendTo(to, 80);
            const std::string_view w = window.View();
            SquashPiece(out, w.substr(from - window.Start(), to - from), from == 0, host,
                        w.data() + w.size());
        };
        window.Extend(window.Step());
        std::size_t cur = 0;
        for (std::size_t at = findBlock(0); at != npos; at = findBlock(cur)) {
            if (StopAtCheckpoint(host))
                return SquashEnd::Stopped;
            squash(cur, at);
            cur = at;
            const std::size_t close = findClose(cur);
            if (close == npos)
                break;
            const std::size_t end = close + kWhitespaceProtected[which].Close.size();
            const std::string_view w = window.View();
            out.Append(w.substr(cur - window.Start(), end - cur));
            cur = end;
            window.DropBefore(cur);
        }
        // The last piece runs to the text's end.
        window.ExtendTo(kept.Size(), 0);
        squash(cur, kept.Size());
    }
    return CollapseCheckpoints(host) ? SquashEnd::Squashed : SquashEnd::Emptied;
}

bool RemoveCommentsInPlace(char* text, std::size_t& size, bool collapseBreaks,
                           ConversionHost& host) {
    // With collapseBreaks the first collapse of blank rows is made as the comments are cut; its
    // checkpoints and reports are made by SquashInto, where they belong.
    auto cut = [text, collapseBreaks](char* dst, std::string_view piece, bool) {
        return collapseBreaks ? WriteWithoutCommentsCollapsing(text, dst, piece)
                              : WriteWithoutComments(dst, piece);
    };
    auto copyBlock = [text, collapseBreaks](char* dst, const char* from, std::size_t n) {
        return collapseBreaks ? CopyCollapsingBreaks(text, dst, from, from + n)
                              : MoveBytes(dst, from, n);
    };
    return ProcessOutsideBlocks(text, size, kCommentProtected, host, cut,
                                CommentTagStarts{kCommentKeptSecond, kCommentKeptThird}, copyBlock);
}

void CollapseBreaksInPlace(char* text, std::size_t& size) {
    size = static_cast<std::size_t>(CopyCollapsingBreaks(text, text, text, text + size) - text);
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
        WhitespaceTagStarts{kSquashKeptSecond, kSquashKeptThird},
        [&out](char* dst, const char* from, std::size_t n) {
            out.Append(from, from + n);
            return dst;
        });
    if (!finished)
        return SquashEnd::Stopped;
    return CollapseCheckpoints(host) ? SquashEnd::Squashed : SquashEnd::Emptied;
}

}  // namespace velorith
