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
    PairStages(const ScriptTemplate& script, ByteOutput& output, std::size_t lineLimit)
        : output_(output), lineLimit_(lineLimit) {
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
            if (!script.Find[k].empty())
                stages_.push_back({&script.Find[k], &script.Repl[k], {}, {}, 0});
    }

    void Feed(std::string_view bytes) { Push(0, bytes); }

    // Ends the line: what each stage held back can no longer begin a find.
    void Finish() {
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
          stages_(script, output, lineLimit) {
        after_ = script.StringAfter + "\r\n";
        shortBefore_ = ShortText(script.StringBefore);
        shortAfter_ = ShortText(after_);
        breaks_.Add('\r');
        breaks_.Add('\n');
        byteMap_ = MapsSingleBytes();
        // A byte of the text becomes at most this much: itself, a replacement, or the end of
        // a statement and the start of the next.
        std::size_t most = std::max<std::size_t>(1, after_.size() + script.StringBefore.size());
        for (const ShortText& r : replacement_)
            most = std::max(most, r.Size());
        blockRoom_ = 66 * most + 2 * ShortText::kBlock;
    }

    // Takes the next piece of the text; false when a stop was found at a line's checkpoint.
    bool Feed(const char* p, const char* end) {
        if (pendingCr_ && p < end) {
            pendingCr_ = false;
            if (*p == '\n')
                ++p;
        }
        return byteMap_ ? FeedMapped(p, end) : FeedLines(p, end);
    }

    // Ends the text: a last line without a break is written too.
    bool Finish() {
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
        std::string_view replaced;
        output_.Append(ApplyReplacePairs(line, script_, scratch_, replaced, lineLimit_) ? replaced
                                                                                        : line);
        output_.Append(after_);
        return true;
    }

    const ScriptTemplate& script_;
    ByteOutput& output_;
    ConversionHost* host_;
    std::size_t lineLimit_;
    PairStages stages_;  // a long line's pairs, as it comes
    bool streaming_ = false;
    std::string after_;
    ByteSet breaks_;
    ByteSet special_;
    std::array<ShortText, 256> replacement_{};
    ShortText shortBefore_;
    ShortText shortAfter_;
    bool byteMap_ = false;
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
        : ByteOutput(true, std::size_t{64} << 10), statements_(statements) {}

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
            PipedOutput feed([&quiet](std::string_view bytes) {
                quiet.Feed(bytes.data(), bytes.data() + bytes.size());
            });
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
            piped.emplace([&output](std::string_view bytes) { output.AppendLarge(bytes); });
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
