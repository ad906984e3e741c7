#include "core/StreamConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/ByteBlocks.h"
#include "core/CleanupPasses.h"
#include "core/JoinedTextCleanup.h"
#include "core/PipedOutput.h"
#include "core/TextScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velorith {

namespace {

// A small set of bytes: CR, LF and one byte for each of the five pairs at most.
class ByteSet {
  public:
    static constexpr int kMost = 2 + ScriptTemplate::kPairCount;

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

// A short text kept with room after it, so it can be copied as one 16-byte block.
class ShortText {
  public:
    static constexpr std::size_t kBlock = 16;

    ShortText() = default;
    explicit ShortText(std::string_view text) : text_(text) {
        if (text.size() <= kBlock)
            std::memcpy(block_, text.data(), text.size());
    }
    std::size_t Size() const { return text_.size(); }
    // Writes the text at out, which has room for at least a block more than it; returns the
    // end of the text.
    char* WriteAt(char* out) const {
        if (text_.size() <= kBlock)
            std::memcpy(out, block_, kBlock);
        else
            std::memcpy(out, text_.data(), text_.size());
        return out + text_.size();
    }
    void AppendTo(ByteOutput& output) const {
        char* const at = output.Room(text_.size() + kBlock);
        output.Advance(static_cast<std::size_t>(WriteAt(at) - at));
    }

  private:
    std::string text_;
    char block_[kBlock] = {};
};

// Appends [p, q) to output; end is where the readable text ends. A stretch shorter than a
// block is copied as one block when the text goes on that far.
inline void AppendStretch(ByteOutput& output, const char* p, const char* q, const char* end) {
    const std::size_t n = static_cast<std::size_t>(q - p);
    if (n <= ShortText::kBlock && end - p >= static_cast<std::ptrdiff_t>(ShortText::kBlock)) {
        std::memcpy(output.Room(ShortText::kBlock), p, ShortText::kBlock);
        output.Advance(n);
    } else {
        output.Append(p, q);
    }
}

// The five pairs applied to a line that comes in pieces: each pair is a stage that holds back
// only the bytes that may begin its find and hands what it makes on in pieces, so a line of
// any length, and any growth, takes little memory. Gives the same text as ApplyReplacePairs on
// the whole line, and fails past the same line limit.
class PairStages {
  public:
    PairStages(const ScriptTemplate& script, const PairPass& pass, ByteOutput& output,
               std::size_t lineLimit)
        : output_(output), lineLimit_(lineLimit), pass_(pass) {
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
            if (!script.Find[k].empty())
                stages_.push_back({&script.Find[k], &script.Repl[k], {}, {}, 0});
    }

    void Feed(std::string_view bytes) {
        if (pass_.Usable())
            FeedOnePass(bytes);
        else
            Push(0, bytes);
    }

    // Ends the line: what each stage held back can no longer begin a find.
    void Finish() {
        if (pass_.Usable()) {
            FinishOnePass();
            return;
        }
        for (std::size_t k = 0; k < stages_.size(); ++k) {
            Stage& stage = stages_[k];
            Emit(k, stage.Held);
            stage.Held.clear();
            Pass(k);
            stage.Count = 0;
        }
    }

  private:
    // A stage hands on what it made once it has this much.
    static constexpr std::size_t kPiece = std::size_t{64} << 10;

    // Writes what the one pass makes straight to the output, counting the matches; a match
    // that may take the line past the limit has the stages' counts checked at once.
    struct OnePassSink {
        PairStages& Stages;
        const char* Base;  // where the text went through begins
        void Stretch(const char* from, const char* to) { Stages.output_.Append(from, to); }
        void Match(int k, const char* at) {
            const PairPass& pass = Stages.pass_;
            ++Stages.matches_[k];
            Stages.output_.Append(std::string_view(pass.PaddedRepl(k), pass.ReplSize(k)));
            if (pass.ReplSize(k) <= pass.FindSize(k))
                return;
            Stages.grown_ += pass.ReplSize(k) - pass.FindSize(k);
            Stages.CheckLimit(Stages.read_ + static_cast<std::uint64_t>(at - Base) +
                              pass.FindSize(k));
        }
    };

    // Throws when the bytes of the line read so far (to the end of what was matched) already
    // make one of the stages' outputs longer than the limit: it can only grow from there.
    void CheckLimit(std::uint64_t read) const {
        if (read + grown_ > lineLimit_ && pass_.PastStreamedLimit(read, matches_, lineLimit_))
            throw TextGrowthError{};
    }

    // Goes through [p, end) to stopAt and keeps the rest, which may begin a find, in held_.
    void PassThrough(const char* p, const char* stopAt, const char* end) {
        OnePassSink sink{*this, p};
        const char* done = pass_.Scan(p, stopAt, end, sink);
        read_ += static_cast<std::uint64_t>(done - p);
        CheckLimit(read_);
        held_.assign(done, end);
    }

    // Where the one pass may stop in [p, end) without a find that begins before it running
    // past end.
    const char* StopAt(const char* p, const char* end) const {
        const std::size_t keep = pass_.LongestFind() > 0 ? pass_.LongestFind() - 1 : 0;
        return static_cast<std::size_t>(end - p) > keep ? end - keep : p;
    }

    void FeedOnePass(std::string_view bytes) {
        if (held_.empty()) {
            PassThrough(bytes.data(), StopAt(bytes.data(), bytes.data() + bytes.size()),
                        bytes.data() + bytes.size());
            return;
        }
        // The held bytes and as many new ones as a find begun in them may need.
        const std::size_t before = held_.size();
        const std::size_t keep = pass_.LongestFind() - 1;
        const std::size_t taken = std::min(bytes.size(), keep);
        held_.append(bytes.substr(0, taken));
        std::string joined;
        joined.swap(held_);
        const char* const p = joined.data();
        const char* const end = p + joined.size();
        const std::uint64_t readBefore = read_;
        PassThrough(p, StopAt(p, end), end);
        const std::size_t used = static_cast<std::size_t>(read_ - readBefore);
        if (used < before)
            return;  // all the new bytes are held with the old ones
        held_.clear();
        bytes.remove_prefix(used - before);
        PassThrough(bytes.data(), StopAt(bytes.data(), bytes.data() + bytes.size()),
                    bytes.data() + bytes.size());
    }

    void FinishOnePass() {
        const std::string rest = std::move(held_);
        held_.clear();
        PassThrough(rest.data(), rest.data() + rest.size(), rest.data() + rest.size());
        read_ = 0;
        grown_ = 0;
        matches_ = {};
        held_.clear();
    }

    struct Stage {
        const std::string* Find;
        const std::string* Repl;
        std::string Held;         // the end of its input that may begin a find
        std::string Made;         // its output not yet handed on
        std::uint64_t Count = 0;  // its output of this line so far
    };

    void Push(std::size_t k, std::string_view bytes) {
        if (k == stages_.size()) {
            output_.Append(bytes);
            return;
        }
        Stage& stage = stages_[k];
        const std::string& find = *stage.Find;
        const bool held = !stage.Held.empty();
        if (held)
            stage.Held.append(bytes);
        const std::string_view text = held ? std::string_view(stage.Held) : bytes;
        std::size_t pos = 0;
        for (std::size_t at = text.find(find); at != std::string_view::npos;
             at = text.find(find, pos)) {
            Emit(k, text.substr(pos, at - pos));
            Emit(k, *stage.Repl);
            pos = at + find.size();
        }
        const std::size_t keep = std::min(text.size() - pos, find.size() - 1);
        Emit(k, text.substr(pos, text.size() - pos - keep));
        if (held)
            stage.Held.erase(0, stage.Held.size() - keep);
        else
            stage.Held.assign(text.substr(text.size() - keep));
    }

    void Emit(std::size_t k, std::string_view bytes) {
        Stage& stage = stages_[k];
        stage.Count += bytes.size();
        if (stage.Count > lineLimit_ && stage.Repl->size() > stage.Find->size())
            throw TextGrowthError{};
        if (bytes.size() >= kPiece) {
            // A long stretch goes on as it is rather than be copied.
            Pass(k);
            Push(k + 1, bytes);
            return;
        }
        stage.Made.append(bytes);
        if (stage.Made.size() >= kPiece)
            Pass(k);
    }

    void Pass(std::size_t k) {
        Stage& stage = stages_[k];
        if (stage.Made.empty())
            return;
        Push(k + 1, stage.Made);  // the later stages never touch this one
        stage.Made.clear();
    }

    ByteOutput& output_;
    std::size_t lineLimit_;
    std::vector<Stage> stages_;
    const PairPass& pass_;
    // The one pass: the end of the line read so far that may begin a find, how much of the
    // line went through, what the matches added, and the matches of each pair.
    std::string held_;
    std::uint64_t read_ = 0;
    std::uint64_t grown_ = 0;
    PairPass::Counts matches_{};
};

// Writes the statements of the lines it is fed: StringBefore, the line with the pairs applied,
// StringAfter, CR LF. With a host, each line is a checkpoint before it is written.
class StatementWriter {
  public:
    StatementWriter(const ScriptTemplate& script, ByteOutput& output, ConversionHost* host,
                    std::size_t lineLimit)
        : script_(script),
          output_(output),
          host_(host),
          lineLimit_(lineLimit),
          pass_(script),
          stages_(script, pass_, output, lineLimit) {
        after_ = script.StringAfter + "\r\n";
        shortBefore_ = ShortText(script.StringBefore);
        shortAfter_ = ShortText(after_);
        breaks_.Add('\r');
        breaks_.Add('\n');
        byteMap_ = MapsSingleBytes();
        pairMap_ = !byteMap_ && MapsPairs();
        // A byte of the text becomes at most this much: itself, a replacement, or the end of
        // a statement and the start of the next.
        std::size_t most = std::max<std::size_t>(1, after_.size() + script.StringBefore.size());
        for (const ShortText& r : replacement_)
            most = std::max(most, r.Size());
        std::size_t longestRepl = 0;
        if (pairMap_)
            for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
                longestRepl = std::max(longestRepl, pass_.ReplSize(k));
        most = std::max(most, longestRepl);
        // A match begun in a block may end past it: its replacement is written there too.
        blockRoom_ = 66 * most + longestRepl + 3 * ShortText::kBlock;
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
            growing_ = growing_ || script.Repl[k].size() > script.Find[k].size();
        threshold_ = lineLimit_ / pass_.MostPerByte();
    }

    // Takes the next piece of the text; false when a stop was found at a line's checkpoint.
    bool Feed(const char* p, const char* end) {
        if (pendingCr_ && p < end) {
            pendingCr_ = false;
            if (*p == '\n') {
                ++p;
                ++fed_;
            }
        }
        if (pairMap_)
            return FeedPairs(p, end);
        return byteMap_ ? FeedMapped(p, end) : FeedLines(p, end);
    }

    // Ends the text: a last line without a break is written too.
    bool Finish() {
        if (pairMap_) {
            // What was held could only have begun a find that the text no longer finishes.
            output_.Append(held_);
            held_.clear();
            if (inLine_) {
                EndPairLine(fed_);
                output_.Append(after_);
            }
            inLine_ = false;
            return true;
        }
        if (byteMap_) {
            if (inLine_)
                output_.Append(after_);
            inLine_ = false;
            return true;
        }
        if (streaming_) {
            EndStreamedLine();
            return true;
        }
        if (!carrying_)
            return true;
        carrying_ = false;
        return WriteLine(carry_);
    }

    // True when the pairs, applied one after the other, come to replacing single bytes of
    // the line each on its own: every Find is one byte, and no replacement holds the Find of
    // a later pair. A later pair whose byte is a line break or an earlier pair's byte never
    // matches then, so it is left out.
    bool MapsSingleBytes() {
        special_ = breaks_;
        std::array<bool, ScriptTemplate::kPairCount> live{};
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
            const std::string& find = script_.Find[k];
            if (find.empty())
                continue;
            if (find.size() != 1)
                return false;
            for (int i = 0; i < k; ++i)
                if (live[i] && script_.Repl[i].find(find[0]) != std::string::npos)
                    return false;
            const char c = find[0];
            if (c == '\r' || c == '\n' || c == '\0' || special_.Has(c))
                continue;
            live[k] = true;
            special_.Add(c);
            replacement_[static_cast<unsigned char>(c)] = ShortText(script_.Repl[k]);
        }
        return true;
    }

    // True when the pairs can be applied in one pass as the text goes by, lines and all:
    // their finds hold no line break or NUL (which the text never has there) and are short
    // enough to be told within the bytes a block reads ahead.
    bool MapsPairs() {
        if (!pass_.Usable() || !pass_.Matches() || pass_.LongestFind() > ShortText::kBlock)
            return false;
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
            const std::string& find = script_.Find[k];
            if (!find.empty() &&
                find.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
                return false;
        }
        special_ = breaks_;
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
            const std::string& find = script_.Find[k];
            if (!find.empty() && pass_.PairsBeginningWith(find[0]) != 0)
                special_.Add(find[0]);
        }
        return true;
    }

    // How many lines were begun: each is a checkpoint when there is a host.
    std::size_t Lines() const { return lines_; }

    // For text whose breaks are all CR LF pairs: every empty line but a first one is left out
    // (and not counted), as the collapse of blank rows leaves the text.
    void SkipBlankRows() { skipBlank_ = true; }

  private:
    bool StartLine() {
        ++lines_;
        if (host_ && StopAtCheckpoint(*host_))
            return false;
        shortBefore_.AppendTo(output_);
        return true;
    }

    // After a CR at p[-1]: an LF right after it belongs to the same break, maybe in the next
    // piece.
    const char* SkipPairedLf(const char* p, const char* end) {
        if (p < end) {
            if (*p == '\n')
                ++p;
        } else {
            pendingCr_ = true;
        }
        return p;
    }

    bool FeedMapped(const char* p, const char* end) {
        switch (special_.Count()) {
            case 2:
                return FeedMapped(ByteFinder<2>(special_), p, end);
            case 3:
                return FeedMapped(ByteFinder<3>(special_), p, end);
            case 4:
                return FeedMapped(ByteFinder<4>(special_), p, end);
            default:
                return FeedMapped(ByteFinder<ByteSet::kMost>(special_), p, end);
        }
    }

    template <typename Finder>
    bool FeedMapped(const Finder& find, const char* p, const char* end) {
        // Sixty-four bytes at a time while the text goes on past them (the copies read up to
        // fifteen bytes further): one search gives every special byte of the block, and room
        // for all the block can become is taken at once.
        while (end - p >= 80) {
            std::uint64_t specials = find.Mask64(p);
            char* const start = output_.Room(blockRoom_);
            char* out = start;
            unsigned pos = 0;
            while (pos < 64) {
                if (!inLine_) {
                    if (skipBlank_ && lines_ > 0 && p[pos] == '\r') {
                        // A blank row goes with its CR LF (the LF may be the next block's).
                        specials &= specials - 1;
                        pos += 2;
                        if (pos <= 64)
                            specials &= specials - 1;
                        continue;
                    }
                    ++lines_;
                    if (host_ && StopAtCheckpoint(*host_)) {
                        output_.Advance(static_cast<std::size_t>(out - start));
                        return false;
                    }
                    out = shortBefore_.WriteAt(out);
                    inLine_ = true;
                }
                const unsigned k =
                    specials ? static_cast<unsigned>(std::countr_zero(specials)) : 64;
                for (unsigned i = pos; i < k; i += 16)
                    std::memcpy(out + (i - pos), p + i, 16);
                out += k - pos;
                if (k == 64) {
                    pos = 64;
                    break;
                }
                specials &= specials - 1;
                const char c = p[k];
                pos = k + 1;
                if (c == '\r' || c == '\n') {
                    out = shortAfter_.WriteAt(out);
                    inLine_ = false;
                    // An LF right after a CR is the same break (it may be the next block's
                    // first byte).
                    if (c == '\r' && p[k + 1] == '\n') {
                        ++pos;
                        if (k + 1 < 64)
                            specials &= specials - 1;
                    }
                } else {
                    out = replacement_[static_cast<unsigned char>(c)].WriteAt(out);
                }
            }
            output_.Advance(static_cast<std::size_t>(out - start));
            p += pos;
        }
        while (p < end) {
            if (!inLine_) {
                if (skipBlank_ && lines_ > 0 && *p == '\r') {
                    p = SkipPairedLf(p + 1, end);
                    continue;
                }
                if (!StartLine())
                    return false;
                inLine_ = true;
            }
            const char* q = find(p, end);
            AppendStretch(output_, p, q, end);
            if (q == end)
                break;
            const char c = *q;
            p = q + 1;
            if (c == '\r' || c == '\n') {
                shortAfter_.AppendTo(output_);
                inLine_ = false;
                if (c == '\r')
                    p = SkipPairedLf(p, end);
            } else {
                replacement_[static_cast<unsigned char>(c)].AppendTo(output_);
            }
        }
        return true;
    }

    // Where p lies in the whole text.
    std::uint64_t Offset(const char* p) const {
        return pieceOffset_ + static_cast<std::uint64_t>(p - pieceStart_);
    }

    bool StartPairLine(const char* p) {
        lineStart_ = Offset(p);
        return StartLine();
    }

    // A line of the pair map ends at offset end: checked against the limit as the line
    // engine checks it, a line held whole or one that went through the pairs as it came
    // (one that passed kHeldLineMost at the end of a piece).
    void EndPairLine(std::uint64_t end) {
        if (!growing_)
            return;
        const std::uint64_t size = end - lineStart_;
        if (size > threshold_) {
            if (lineStreamed_) {
                if (pass_.PastStreamedLimit(size, matches_, lineLimit_))
                    throw TextGrowthError{};
            } else {
                pass_.CheckHeldGrowth(static_cast<std::size_t>(size), matches_, lineLimit_);
            }
        }
        matches_ = {};
        grown_ = 0;
        lineStreamed_ = false;
    }

    // Counts a match of pair k that ends at p; one that may take the line past the limit is
    // checked at once (as a held line: that fails a streamed one as well).
    void CountMatch(int k, const char* p) {
        ++matches_[k];
        if (pass_.ReplSize(k) <= pass_.FindSize(k))
            return;
        grown_ += pass_.ReplSize(k) - pass_.FindSize(k);
        const std::uint64_t size = Offset(p) - lineStart_;
        if (size + grown_ > lineLimit_)
            pass_.CheckHeldGrowth(static_cast<std::size_t>(size), matches_, lineLimit_);
    }

    // True when [q, end) may be the start of a find that goes on past end.
    bool MayBeginFind(const char* q, const char* end) const {
        const std::size_t n = static_cast<std::size_t>(end - q);
        for (unsigned bits = pass_.PairsBeginningWith(*q); bits != 0; bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            if (pass_.FindSize(k) > n && pass_.FindBegins(k, std::string_view(q, n)))
                return true;
        }
        return false;
    }

    bool FeedPairs(const char* p, const char* end) {
        switch (special_.Count()) {
            case 3:
                return FeedPairs(ByteFinder<3>(special_), p, end);
            case 4:
                return FeedPairs(ByteFinder<4>(special_), p, end);
            case 5:
                return FeedPairs(ByteFinder<5>(special_), p, end);
            default:
                return FeedPairs(ByteFinder<ByteSet::kMost>(special_), p, end);
        }
    }

    template <typename Finder>
    bool FeedPairs(const Finder& find, const char* p, const char* end) {
        const std::uint64_t pieceEnd = fed_ + static_cast<std::uint64_t>(end - p);
        if (!held_.empty()) {
            // The held bytes go on with enough of the new ones to tell a find begun in them.
            const std::size_t before = held_.size();
            const std::size_t taken =
                std::min<std::size_t>(static_cast<std::size_t>(end - p), ShortText::kBlock);
            std::string joined;
            joined.swap(held_);
            joined.append(p, taken);
            pieceStart_ = joined.data();
            pieceOffset_ = fed_ - before;
            const char* const jend = joined.data() + joined.size();
            const char* const stopAt = taken == ShortText::kBlock ? joined.data() + before : jend;
            const char* r = nullptr;
            if (!PairTail(find, joined.data(), stopAt, jend, r))
                return false;
            const std::size_t used = static_cast<std::size_t>(r - joined.data());
            if (!held_.empty() || stopAt == jend) {
                // Everything new went into the joined bytes (or is held again).
                fed_ = pieceEnd;
                MarkStreamed();
                return true;
            }
            p += used - before;
        }
        pieceStart_ = p;
        pieceOffset_ = pieceEnd - static_cast<std::uint64_t>(end - p);
        fed_ = pieceEnd;
        if (!PairBlocks(find, p, end))
            return false;
        const char* r = nullptr;
        if (!PairTail(find, p, end, end, r))
            return false;
        MarkStreamed();
        return true;
    }

    // A line still open at the end of a piece that is longer than kHeldLineMost goes through
    // the pairs as it comes in the line engine: its limit is counted so.
    void MarkStreamed() {
        if (inLine_ && fed_ - lineStart_ > kHeldLineMost)
            lineStreamed_ = true;
    }

    // Sixty-four bytes at a time while the text goes on past them, as FeedMapped does; a
    // find begun in a block can be told from the bytes after it (finds are 16 bytes at most).
    template <typename Finder>
    bool PairBlocks(const Finder& find, const char*& p, const char* end) {
        while (end - p >= 80) {
            std::uint64_t specials = find.Mask64(p);
            char* const start = output_.Room(blockRoom_);
            char* out = start;
            unsigned pos = 0;
            unsigned copied = 0;  // the bytes before it are written
            while (pos < 64) {
                if (!inLine_) {
                    if (skipBlank_ && lines_ > 0 && p[pos] == '\r') {
                        // A blank row goes with its CR LF (the LF may be the next block's).
                        pos += 2;
                        copied = pos;
                        specials = pos >= 64 ? 0 : specials & (~std::uint64_t{0} << pos);
                        continue;
                    }
                    ++lines_;
                    lineStart_ = Offset(p + pos);
                    if (host_ && StopAtCheckpoint(*host_)) {
                        output_.Advance(static_cast<std::size_t>(out - start));
                        p += copied;
                        return false;
                    }
                    out = shortBefore_.WriteAt(out);
                    inLine_ = true;
                }
                const unsigned k =
                    specials ? static_cast<unsigned>(std::countr_zero(specials)) : 64;
                if (k == 64) {
                    for (unsigned i = copied; i < 64; i += 16)
                        std::memcpy(out + (i - copied), p + i, 16);
                    out += 64 - copied;
                    copied = pos = 64;
                    break;
                }
                specials &= specials - 1;
                const char c = p[k];
                if (c == '\r' || c == '\n') {
                    for (unsigned i = copied; i < k; i += 16)
                        std::memcpy(out + (i - copied), p + i, 16);
                    out += k - copied;
                    EndPairLine(Offset(p + k));
                    out = shortAfter_.WriteAt(out);
                    inLine_ = false;
                    pos = k + 1;
                    // An LF right after a CR is the same break (it may be the next block's
                    // first byte).
                    if (c == '\r' && p[k + 1] == '\n') {
                        ++pos;
                        if (k + 1 < 64)
                            specials &= specials - 1;
                    }
                    copied = pos;
                    continue;
                }
                const int pair = pass_.MatchAt(p + k, end);
                pos = k + 1;
                if (pair < 0)
                    continue;  // copied with the bytes around it
                for (unsigned i = copied; i < k; i += 16)
                    std::memcpy(out + (i - copied), p + i, 16);
                out += k - copied;
                const char* repl = pass_.PaddedRepl(pair);
                const std::size_t n = pass_.ReplSize(pair);
                for (std::size_t i = 0; i < n; i += 16)
                    std::memcpy(out + i, repl + i, 16);
                out += n;
                pos = k + static_cast<unsigned>(pass_.FindSize(pair));
                copied = pos;
                if (pos >= 64)
                    specials = 0;
                else
                    specials &= ~std::uint64_t{0} << pos;
                CountMatch(pair, p + pos);
            }
            if (copied < pos) {
                // The block ended on a byte that began no find.
                for (unsigned i = copied; i < pos; i += 16)
                    std::memcpy(out + (i - copied), p + i, 16);
                out += pos - copied;
                copied = pos;
            }
            output_.Advance(static_cast<std::size_t>(out - start));
            p += copied;
        }
        return true;
    }

    // The bytes of [p, stopAt), a byte at a time where they begin something; a match may end
    // past stopAt (within end). A find that may go on past end is held for the next piece
    // when stopAt is end. r is where it stopped.
    template <typename Finder>
    bool PairTail(const Finder& find, const char* p, const char* stopAt, const char* end,
                  const char*& r) {
        while (p < stopAt) {
            if (!inLine_) {
                if (skipBlank_ && lines_ > 0 && *p == '\r') {
                    p = SkipPairedLf(p + 1, end);
                    continue;
                }
                if (!StartPairLine(p)) {
                    r = p;
                    return false;
                }
                inLine_ = true;
            }
            const char* q = find(p, stopAt);
            AppendStretch(output_, p, q, end);
            p = q;
            if (q == stopAt)
                break;
            const char c = *q;
            if (c == '\r' || c == '\n') {
                EndPairLine(Offset(q));
                shortAfter_.AppendTo(output_);
                inLine_ = false;
                p = q + 1;
                if (c == '\r')
                    p = SkipPairedLf(p, end);
                continue;
            }
            const int pair = pass_.MatchAt(q, end);
            if (pair >= 0) {
                output_.Append(std::string_view(pass_.PaddedRepl(pair), pass_.ReplSize(pair)));
                p = q + pass_.FindSize(pair);
                CountMatch(pair, p);
                continue;
            }
            if (stopAt == end && MayBeginFind(q, end)) {
                held_.assign(q, end);
                r = end;
                return true;
            }
            output_.Append(q, q + 1);
            p = q + 1;
        }
        r = p;
        return true;
    }

    bool FeedLines(const char* p, const char* end) {
        while (p < end) {
            const char* q = FindLineBreak(p, end);
            if (streaming_) {
                stages_.Feed(std::string_view(p, static_cast<std::size_t>(q - p)));
                if (q == end)
                    break;
                EndStreamedLine();
            } else if (q == end) {
                // The line goes on in the next piece; a long one is begun and streamed
                // through the pairs instead of being held whole.
                if (carry_.size() + static_cast<std::size_t>(end - p) <= kHeldLineMost) {
                    carry_.append(p, end);
                    carrying_ = true;
                    break;
                }
                if (!StartLine())
                    return false;
                streaming_ = true;
                stages_.Feed(carry_);
                stages_.Feed(std::string_view(p, static_cast<std::size_t>(end - p)));
                std::string().swap(carry_);
                carrying_ = false;
                break;
            } else {
                std::string_view line(p, static_cast<std::size_t>(q - p));
                if (carrying_) {
                    carry_.append(line);
                    line = carry_;
                }
                if (!WriteLine(line))
                    return false;
                carry_.clear();
                carrying_ = false;
            }
            p = q + 1;
            if (*q == '\r')
                p = SkipPairedLf(p, end);
        }
        return true;
    }

    void EndStreamedLine() {
        stages_.Finish();
        output_.Append(after_);
        streaming_ = false;
    }

    bool WriteLine(std::string_view line) {
        if (skipBlank_ && lines_ > 0 && line.empty())
            return true;
        if (!StartLine())
            return false;
        const std::size_t most = pass_.MostPerByte();
        if (pass_.Usable() && line.size() <= kDirectRoom / most &&
            line.size() * most <= lineLimit_) {
            // Straight into the output, with room for the most the line can become: it cannot
            // pass the limit.
            char* const at = output_.Room(line.size() * most + 16);
            PairWriter writer(pass_, at, line.data() + line.size());
            pass_.Scan(line.data(), line.data() + line.size(), line.data() + line.size(), writer);
            output_.Advance(static_cast<std::size_t>(writer.Out() - at));
        } else {
            std::string_view replaced;
            output_.Append(ApplyReplacePairs(line, script_, pass_, scratch_, replaced, lineLimit_)
                               ? replaced
                               : line);
        }
        output_.Append(after_);
        return true;
    }

    // A line that can become at most this much is written straight into the output.
    static constexpr std::size_t kDirectRoom = std::size_t{1} << 20;

    const ScriptTemplate& script_;
    ByteOutput& output_;
    ConversionHost* host_;
    std::size_t lineLimit_;
    PairPass pass_;
    PairStages stages_;  // a long line's pairs, as it comes
    bool streaming_ = false;
    std::string after_;
    ByteSet breaks_;
    ByteSet special_;
    std::array<ShortText, 256> replacement_{};
    ShortText shortBefore_;
    ShortText shortAfter_;
    bool byteMap_ = false;
    bool pairMap_ = false;  // the pairs applied in one pass as the text goes by
    // The pair map: the bytes at the end of the last piece that may begin a find, the offset
    // of the text fed so far and of where the piece being gone through begins, and for the
    // line limit where the line began and what its matches made.
    std::string held_;
    std::uint64_t fed_ = 0;
    const char* pieceStart_ = nullptr;
    std::uint64_t pieceOffset_ = 0;
    std::uint64_t lineStart_ = 0;
    PairPass::Counts matches_{};
    std::uint64_t grown_ = 0;
    bool lineStreamed_ = false;
    bool growing_ = false;         // some pair makes its find longer
    std::uint64_t threshold_ = 0;  // a line up to this long cannot pass the limit
    bool inLine_ = false;
    bool pendingCr_ = false;
    bool carrying_ = false;
    bool skipBlank_ = false;
    std::size_t lines_ = 0;
    std::size_t blockRoom_ = 0;  // room for what 64 bytes of text can become
    std::string carry_;
    std::string scratch_[2];
};

// Hands the text it gathers on to statements a buffer at a time.
class StatementFeed : public ByteOutput {
  public:
    explicit StatementFeed(StatementWriter& statements)
        : ByteOutput(OutputBuffer::Drained, std::size_t{64} << 10), statements_(statements) {}

  protected:
    void Drain(std::string_view bytes) override {
        statements_.Feed(bytes.data(), bytes.data() + bytes.size());
    }

  private:
    StatementWriter& statements_;
};

// Gathers the text it is fed with every line ending in one CR LF pair, a last line without a
// break included: the form the clean-up works on. Runs of lines that already end so go in
// whole.
class LineJoiner {
  public:
    explicit LineJoiner(ByteOutput& output) : output_(output) {}

    void Feed(const char* p, const char* end) {
        if (pendingCr_ && p < end) {
            pendingCr_ = false;
            if (*p == '\n')
                ++p;
        }
        while (p < end) {
            const char* q = FindLoneBreak(p, end);
            if (q > p) {
                output_.Append(p, q);
                endsLine_ = q[-1] == '\n';
            }
            if (q == end)
                break;
            // A lone CR or LF becomes a pair; a CR that ends the piece may have its LF next.
            output_.Append("\r\n");
            endsLine_ = true;
            p = q + 1;
            if (*q == '\r' && p == end)
                pendingCr_ = true;
        }
    }

    void Finish() {
        if (!endsLine_ && output_.Size() > 0)
            output_.Append("\r\n");
    }

  private:
    ByteOutput& output_;
    bool pendingCr_ = false;
    bool endsLine_ = false;
};

// Moves the host's bar by the share of the input read so far, on a scale to 95 but not beyond
// 94: the end of the conversion reports 95 and 100. Reports only a changed percent: one per piece
// at most, so a large file costs a hundred reports, and the window paints the bar at its next pump.
class ReadShare {
  public:
    ReadShare(ConversionHost& host, std::int64_t size)
        : target_(size > 0 ? host.Progress() : nullptr),
          size_(size > 0 ? static_cast<std::uint64_t>(size) : 0) {
        Report(0);
    }

    void Add(std::size_t bytes) {
        if (!target_)
            return;
        read_ += bytes;
        const std::uint64_t share = std::min(read_, size_) * kReadShareScale / size_;
        Report(static_cast<int>(std::min<std::uint64_t>(share, kReadShareScale - 1)));
    }

  private:
    static constexpr std::uint64_t kReadShareScale = 95;

    void Report(int position) {
        if (!target_ || position == shown_)
            return;
        shown_ = position;
        target_->SetPosition(position);
        target_->RefreshPercentLabels();
    }

    ProgressTarget* target_;
    std::uint64_t size_;
    std::uint64_t read_ = 0;
    int shown_ = -1;
};

// Reads source piece by piece into one buffer and hands each piece to feed, up to the first
// NUL. Returns false when a read failed or feed said stop (result tells which).
template <typename Feed>
bool ReadPieces(ByteSource& source, std::size_t chunkSize, StreamResult& result, Feed feed) {
    const std::int64_t hint = source.SizeHint();
    // One byte more than the expected size tells the end in a single read.
    std::size_t size = chunkSize;
    if (hint >= 0 && static_cast<std::uint64_t>(hint) < chunkSize)
        size = static_cast<std::size_t>(hint) + 1;
    std::unique_ptr<char[]> buffer(new char[size]);
    std::size_t offset = 0;
    // The first two bytes, which may come in separate reads, tell a UTF-16 byte-order mark.
    std::string head;
    while (true) {
        const std::ptrdiff_t got = source.Read(buffer.get(), size);
        if (got < 0) {
            result.Outcome = StreamOutcome::ReadFailed;
            return false;
        }
        if (got == 0) {
            source.Release();
            return true;
        }
        std::size_t n = static_cast<std::size_t>(got);
        if (head.size() < 2) {
            head.append(buffer.get(), std::min<std::size_t>(n, 2 - head.size()));
            result.Utf16Mark = StartsWithUtf16Mark(head);
        }
        const void* nul = std::memchr(buffer.get(), '\0', n);
        if (nul) {
            n = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.get());
            result.TextEnd = offset + n;
        }
        if (!feed(buffer.get(), buffer.get() + n)) {
            result.Outcome = StreamOutcome::Stopped;
            return false;
        }
        if (nul) {
            source.Release();
            return true;
        }
        offset += n;
    }
}

}  // namespace

namespace {

StreamResult ConvertStreamUnguarded(ByteSource& input, ByteOutput& output, ConversionMode mode,
                                    const ScriptTemplate& script, const CleanupOptions& options,
                                    ConversionHost& host, std::size_t chunkSize,
                                    std::size_t lineLimit) {
    StreamResult result;
    if (chunkSize == 0)
        chunkSize = 1;
    host.ProcessPendingEvents();

    const bool framed = mode == ConversionMode::File ? script.AddToFile : script.AddToBlock;
    auto writeHead = [&] {
        if (framed) {
            output.Append(script.AddTop);
            output.Append("\r\n");
        }
        output.Append(script.BeforeComment);
        output.Append(kGeneratedComment);
        output.Append("\r\n");
    };

    // With empty rows removed, the squeezed text goes straight on to statements that make no
    // checkpoints; the lines' checkpoints follow, in the same number and after the same
    // checkpoints of the clean-up as when the lines are written one by one. A long text's
    // statements are written by a thread of their own while the squeezing goes on (nothing
    // else touches output meanwhile). False after a stop.
    auto squashToStatements = [&](std::size_t size, auto squashInto) {
        StatementWriter quiet(script, output, nullptr, lineLimit);
        quiet.SkipBlankRows();  // the last collapse of blank rows
        auto squash = [&](ByteOutput& feed, auto close) {
            const SquashEnd end = squashInto(feed);
            if (end != SquashEnd::Stopped)
                feed.Flush();
            close();
            return end;
        };
        SquashEnd end;
        if (size >= kPipedStatementsFrom) {
            PipedOutput feed(
                [&quiet](std::string_view bytes) {
                    quiet.Feed(bytes.data(), bytes.data() + bytes.size());
                },
                PipedOutput::kDefaultCapacity, PipedOutput::kDefaultBuffers,
                host.MayUseSecondThread());
            end = squash(feed, [&feed] { feed.Close(); });
        } else {
            StatementFeed feed(quiet);
            end = squash(feed, [] {});
        }
        if (end == SquashEnd::Stopped)
            return false;
        quiet.Finish();
        // After a stop at the last collapse the line engine has no lines left to check.
        const std::size_t lines = end == SquashEnd::Emptied ? 0 : quiet.Lines();
        for (std::size_t k = 0; k < lines; ++k)
            if (StopAtCheckpoint(host))
                return false;
        return true;
    };
    const std::string_view whole =
        options.DeleteEmptyRows ? input.WholeBytes() : std::string_view();
    const bool inPlace = !whole.empty() && IsLinesOfPairs(whole);
    if (!whole.empty() && !input.WholeBytesIntact()) {
        input.Release();
        result.Outcome = StreamOutcome::ReadFailed;
        return result;
    }
    if (inPlace) {
        // A file of CR LF lines is cleaned where it lies: what the comment removal and the
        // first collapse keep is noted as stretches of it, and only a window of that is
        // copied at a time.
        result.Utf16Mark = StartsWithUtf16Mark(whole.substr(0, 2));
        KeptStretches kept;
        const bool cleaned =
            KeepCleanedStretches(whole, options.DeleteComments, kept, host) &&
            (writeHead(), squashToStatements(kept.Size(), [&](ByteOutput& squashed) {
                 return SquashStretchesInto(squashed, kept, host);
             }));
        const bool intact = input.WholeBytesIntact();
        input.Release();
        if (!intact) {
            result.Outcome = StreamOutcome::ReadFailed;
            return result;
        }
        if (!cleaned) {
            result.Outcome = StreamOutcome::Stopped;
            return result;
        }
    } else if (options.DeleteComments || options.DeleteEmptyRows) {
        // The clean-up looks ahead over the whole text: it is read whole, each line followed
        // by CR LF, and cleaned in place.
        KeptBytes text;
        const std::int64_t hint = input.SizeHint();
        if (hint > 0)
            text.Reserve(static_cast<std::size_t>(hint) + static_cast<std::size_t>(hint) / 8 +
                         4096);
        LineJoiner join(text);
        if (!ReadPieces(input, chunkSize, result, [&](const char* p, const char* end) {
                join.Feed(p, end);
                return true;
            }))
            return result;
        join.Finish();
        std::size_t size = text.Size();
        if (options.DeleteComments) {
            if (!RemoveCommentsInPlace(text.Data(), size, options.DeleteEmptyRows, host)) {
                result.Outcome = StreamOutcome::Stopped;
                return result;
            }
        } else {
            FoldBreaksInPlace(text.Data(), size);
        }
        writeHead();
        const bool written =
            options.DeleteEmptyRows
                ? squashToStatements(size,
                                     [&](ByteOutput& squashed) {
                                         return SquashInto(squashed, text.Data(), size, host);
                                     })
                : [&] {
                      StatementWriter statements(script, output, &host, lineLimit);
                      return statements.Feed(text.Data(), text.Data() + size) &&
                             statements.Finish();
                  }();
        if (!written) {
            result.Outcome = StreamOutcome::Stopped;
            return result;
        }
    } else {
        writeHead();
        // A long file's statements are handed to the system on a thread of their own while
        // the next ones are written.
        const std::int64_t hint = input.SizeHint();
        std::optional<PipedOutput> piped;
        if (hint >= static_cast<std::int64_t>(kPipedStatementsFrom))
            piped.emplace([&output](std::string_view bytes) { output.AppendLarge(bytes); },
                          PipedOutput::kDefaultCapacity, PipedOutput::kDefaultBuffers,
                          host.MayUseSecondThread());
        StatementWriter writer(script, piped ? *piped : output, &host, lineLimit);
        ReadShare share(host, hint);
        const bool written = ReadPieces(input, chunkSize, result,
                                        [&](const char* p, const char* end) {
                                            if (!writer.Feed(p, end))
                                                return false;
                                            share.Add(static_cast<std::size_t>(end - p));
                                            return true;
                                        }) &&
                             writer.Finish();
        if (piped) {
            if (written)
                piped->Flush();
            piped->Close();
        }
        if (!written) {
            if (result.Outcome == StreamOutcome::Converted)
                result.Outcome = StreamOutcome::Stopped;
            return result;
        }
    }

    ReportProgress(host, 95);
    host.ProcessPendingEvents();
    ReportProgress(host, 100);
    host.ProcessPendingEvents();
    if (framed) {
        output.Append(script.AddBottom);
        output.Append("\r\n");
    }
    host.ProcessPendingEvents();
    return result;
}

}  // namespace

StreamResult ConvertStream(ByteSource& input, ByteOutput& output, ConversionMode mode,
                           const ScriptTemplate& script, const CleanupOptions& options,
                           ConversionHost& host, std::size_t chunkSize, std::uint64_t lineLimit) {
    // A file that needs more memory than there is fails alone: the batch goes on with the
    // next one, and whatever it took is given back on the way out.
    StreamResult result;
    try {
        return ConvertStreamUnguarded(
            input, output, mode, script, options, host, chunkSize,
            static_cast<std::size_t>(std::min<std::uint64_t>(lineLimit, SIZE_MAX / 2)));
    } catch (const std::bad_alloc&) {
        result.Outcome = StreamOutcome::NoMemory;
    } catch (const std::length_error&) {
        result.Outcome = StreamOutcome::NoMemory;
    } catch (const TextGrowthError&) {
        result.Outcome = StreamOutcome::TooLarge;
    }
    input.Release();
    return result;
}

}  // namespace velorith
