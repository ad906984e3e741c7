/*
 * Turns text fed in pieces into statements: each row becomes StringBefore, the row with the
 * template's pairs applied, then StringAfter and CR LF. The constructor picks one path: a byte map
 * when every find is a single byte, a pair scanner when finds are short and hold no break, and
 * otherwise whole lines, held up to kHeldLineMost and streamed through stages_ past that. Feed
 * takes any split of the text, with pendingCr_, held_ and carry_ keeping what spans two pieces, so
 * Finish must follow the last piece to close the final statement. Each row passes a checkpoint,
 * and a stop there makes Feed return false.
 */
#include "core/StatementWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/ConversionEngine.h"
#include "core/StreamConversion.h"
#include "core/TextScan.h"

namespace velorith {

// The bytes a line of text is searched for: CR, LF and the first byte of each pair.
static_assert(ByteSet::kMost >= 2 + ScriptTemplate::kPairCount);

StatementWriter::StatementWriter(const ScriptTemplate& script, ByteOutput& output,
                                 ConversionHost* host, std::size_t lineLimit)
    : script_(script),
      output_(output),
      checkpoints_(host),
      lineLimit_(lineLimit),
      pass_(script),
      stages_(script, pass_, output, lineLimit) {
    // Every statement ends with StringAfter and CR LF, whatever break ended the row in the text.
    after_ = script.StringAfter + "\r\n";
    shortBefore_ = ShortText(script.StringBefore);
    shortAfter_ = ShortText(after_);
    breaks_.Add('\r');
    breaks_.Add('\n');
    // The byte map is tried first and the pair scanner only when it fails, so at most one of the
    // two flags is set.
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
    // A match begun in a block may end past it: its replacement is written there too; a
    // stretch is copied 32 bytes at once.
    blockRoom_ = 66 * most + longestRepl + 3 * ShortText::kBlock + 32;
    // Only when some pair can lengthen the text are line sizes checked against the limit.
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
        growing_ = growing_ || script.Repl[k].size() > script.Find[k].size();
    // A line no longer than threshold_ cannot pass lineLimit_ even if every byte grows the most:
    // with a limit of 1000 and at most 4 bytes per byte, lines up to 250 bytes go unchecked.
    threshold_ = lineLimit_ / pass_.MostPerByte();
}

bool StatementWriter::Feed(const char* p, const char* end) {
    // A CR that ended the previous piece makes an LF at the start of this one part of the same
    // break, so that LF is skipped and counted in fed_.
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

bool StatementWriter::Finish() {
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
    // A line streamed through stages_ is closed; otherwise a line still carried, never having met
    // a break, is written whole.
    if (streaming_) {
        EndStreamedLine();
        return true;
    }
    if (!carrying_)
        return true;
    carrying_ = false;
    return WriteLine(carry_);
}

bool StatementWriter::MapsSingleBytes() {
    // special_ starts with CR and LF; each usable one-byte find adds its byte, and replacement_
    // maps that byte to its replacement.
    special_ = breaks_;
    std::array<bool, ScriptTemplate::kPairCount> live{};
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        const std::string& find = script_.Find[k];
        if (find.empty())
            continue;
        // A find longer than one byte cannot be done by a byte map.
        if (find.size() != 1)
            return false;
        // Pairs apply in order, so when an earlier mapped pair's replacement holds this find's
        // byte, the later pair would also rewrite those bytes, which one pass over the text cannot
        // do.
        for (int i = 0; i < k; ++i)
            if (live[i] && script_.Repl[i].find(find[0]) != std::string::npos)
                return false;
        const char c = find[0];
        // A find of CR or LF never matches inside a row, and a byte already mapped has no
        // occurrences left for a later pair; these and NUL stay out of the map.
        if (c == '\r' || c == '\n' || c == '\0' || special_.Has(c))
            continue;
        live[k] = true;
        special_.Add(c);
        replacement_[static_cast<unsigned char>(c)] = ShortText(script_.Repl[k]);
    }
    return true;
}

bool StatementWriter::MapsPairs() {
    // Finds of at most 16 bytes can be tested within one ShortText block, and a find split across
    // pieces is settled by 16 more bytes.
    if (!pass_.Usable() || !pass_.Matches() || pass_.LongestFind() > ShortText::kBlock)
        return false;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        const std::string& find = script_.Find[k];
        if (!find.empty() && find.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return false;
    }
    special_ = breaks_;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        const std::string& find = script_.Find[k];
        // Only first bytes that begin a pair the scanner keeps become stop bytes; other bytes are
        // copied with the text.
        if (!find.empty() && pass_.PairsBeginningWith(find[0]) != 0)
            special_.Add(find[0]);
    }
    return true;
}

bool StatementWriter::StartLine() {
    ++lines_;
    if (checkpoints_.StopHere())
        return false;
    shortBefore_.AppendTo(output_);
    return true;
}

inline const char* StatementWriter::SkipPairedLf(const char* p, const char* end) {
    // At the end of the piece the LF is still to come, so pendingCr_ has Feed drop it from the
    // next piece.
    if (p < end) {
        if (*p == '\n')
            ++p;
    } else {
        pendingCr_ = true;
    }
    return p;
}

bool StatementWriter::FeedMapped(const char* p, const char* end) {
    // The finder is sized by the count of stop bytes; a count of 2 means only CR and LF, with no
    // mapped byte.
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
bool StatementWriter::FeedMapped(const Finder& find, const char* p, const char* end) {
    // Sixty-four bytes at a time while the text goes on past them (the copies read up to
    // fifteen bytes further): one search gives every special byte of the block, and room
    // for all the block can become is taken at once.
    while (end - p >= 80) {
        // Bit i of specials is set when p[i] is a stop byte; bits are cleared from the low end as
        // they are handled.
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
                    // With the CR at 63, its LF is p[64], outside the mask; pos becomes 65 and the
                    // next block starts after it.
                    if (pos <= 64)
                        specials &= specials - 1;
                    continue;
                }
                ++lines_;
                if (checkpoints_.StopHere()) {
                    output_.Advance(static_cast<std::size_t>(out - start));
                    return false;
                }
                out = shortBefore_.WriteAt(out);
                inLine_ = true;
            }
            // k is the next stop byte, or 64 when none is left; the 16-byte copies can read up to
            // p[79], which is why a block needs 80 bytes of text.
            const unsigned k = specials ? static_cast<unsigned>(std::countr_zero(specials)) : 64;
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
    // The last bytes, fewer than 80, go stretch by stretch.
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

// Copies the n bytes at from (n <= 64) to out, where there is room for 32 bytes more than n
// and the text goes on 32 bytes past them: most stretches between stops are short, and one
// 32-byte copy takes them whole.
inline void CopyStretch(char* out, const char* from, unsigned n) {
    std::memcpy(out, from, 32);
    for (unsigned i = 32; i < n; i += 16)
        std::memcpy(out + i, from + i, 16);
}

inline std::uint64_t StatementWriter::Offset(const char* p) const {
    // Offsets count from the start of all text fed, so they stay right when the piece is the
    // joined buffer of held and new bytes.
    return pieceOffset_ + static_cast<std::uint64_t>(p - pieceStart_);
}

inline bool StatementWriter::StartPairLine(const char* p) {
    lineStart_ = Offset(p);
    return StartLine();
}

inline void StatementWriter::EndPairLine(std::uint64_t end) {
    // Without a growing pair no line can pass the limit.
    if (!growing_)
        return;
    const std::uint64_t size = end - lineStart_;
    if (size > threshold_) {
        // A line marked by MarkStreamed is judged by PastStreamedLimit from its size and match
        // counts; a shorter one goes to CheckHeldGrowth.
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

inline void StatementWriter::CountMatch(int k, const char* p) {
    ++matches_[k];
    if (pass_.ReplSize(k) <= pass_.FindSize(k))
        return;
    grown_ += pass_.ReplSize(k) - pass_.FindSize(k);
    // Growth is checked while the line runs: 900 bytes in with 150 grown passes a limit of 1000
    // and calls CheckHeldGrowth.
    const std::uint64_t size = Offset(p) - lineStart_;
    if (size + grown_ > lineLimit_)
        pass_.CheckHeldGrowth(static_cast<std::size_t>(size), matches_, lineLimit_);
}

inline bool StatementWriter::MayBeginFind(const char* q, const char* end) const {
    const std::size_t n = static_cast<std::size_t>(end - q);
    // bits holds one bit per pair whose find begins with *q; a pair counts only when its find is
    // longer than what is left and starts with all of it.
    for (unsigned bits = pass_.PairsBeginningWith(*q); bits != 0; bits &= bits - 1) {
        const int k = std::countr_zero(bits);
        if (pass_.FindSize(k) > n && pass_.FindBegins(k, std::string_view(q, n)))
            return true;
    }
    return false;
}

bool StatementWriter::FeedPairs(const char* p, const char* end) {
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
bool StatementWriter::FeedPairs(const Finder& find, const char* p, const char* end) {
    // pieceEnd is the offset, in all text fed, just past this piece.
    const std::uint64_t pieceEnd = fed_ + static_cast<std::uint64_t>(end - p);
    if (!held_.empty()) {
        // The held bytes go on with enough of the new ones to tell a find begun in them.
        const std::size_t before = held_.size();
        // At most 16 new bytes join, enough to finish any find, since none is longer.
        const std::size_t taken =
            std::min<std::size_t>(static_cast<std::size_t>(end - p), ShortText::kBlock);
        std::string joined;
        joined.swap(held_);
        joined.append(p, taken);
        pieceStart_ = joined.data();
        pieceOffset_ = fed_ - before;
        const char* const jend = joined.data() + joined.size();
        // With a full 16 new bytes, only matches starting in the held bytes are done here and the
        // rest goes through the main scan; a shorter piece is taken whole and may be held again.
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
        // used - before is how far a match begun in the held bytes reached into the piece; those
        // bytes are skipped.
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

inline void StatementWriter::MarkStreamed() {
    // Once a line is longer than kHeldLineMost, its growth check goes by PastStreamedLimit.
    if (inLine_ && fed_ - lineStart_ > kHeldLineMost)
        lineStreamed_ = true;
}

template <typename Finder>
inline bool StatementWriter::PairBlocks(const Finder& find, const char*& p, const char* end) {
    // A block needs 96 bytes: the 64 scanned plus the 32 that CopyStretch may read past a stretch
    // starting as late as 64.
    while (end - p >= 96) {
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
                // On a stop, what was written is kept and p moves past only the bytes already
                // copied.
                if (checkpoints_.StopHere()) {
                    output_.Advance(static_cast<std::size_t>(out - start));
                    p += copied;
                    return false;
                }
                out = shortBefore_.WriteAt(out);
                inLine_ = true;
            }
            const unsigned k = specials ? static_cast<unsigned>(std::countr_zero(specials)) : 64;
            if (k == 64) {
                CopyStretch(out, p + copied, 64 - copied);
                out += 64 - copied;
                copied = pos = 64;
                break;
            }
            specials &= specials - 1;
            const char c = p[k];
            if (c == '\r' || c == '\n') {
                CopyStretch(out, p + copied, k - copied);
                out += k - copied;
                // The growth check sees the row ending at its break, the break left out.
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
            // A stop byte only begins a find here; MatchInBlock says which pair, if any, matches
            // at it.
            const int pair = pass_.MatchInBlock(p + k);
            pos = k + 1;
            if (pair < 0)
                continue;  // copied with the bytes around it
            CopyStretch(out, p + copied, k - copied);
            out += k - copied;
            const char* repl = pass_.PaddedRepl(pair);
            const std::size_t n = pass_.ReplSize(pair);
            // The replacement goes in whole 16-byte copies that may run past n, into room that
            // blockRoom_ leaves.
            for (std::size_t i = 0; i < n; i += 16)
                std::memcpy(out + i, repl + i, 16);
            out += n;
            // pos moves past the matched find, possibly beyond 64 when the match began near the
            // block's end; stop bytes inside the match are masked off.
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
            CopyStretch(out, p + copied, pos - copied);
            out += pos - copied;
            copied = pos;
        }
        output_.Advance(static_cast<std::size_t>(out - start));
        p += copied;
    }
    return true;
}

template <typename Finder>
inline bool StatementWriter::PairTail(const Finder& find, const char* p, const char* stopAt,
                                      const char* end, const char*& r) {
    // The scan stops at stopAt, but matches may read up to end, so a match begun before stopAt can
    // finish past it; r gives where the scan ended.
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
        // A partial find is held only at the real end of the piece; the next Feed joins it, or
        // Finish writes it unchanged.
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

bool StatementWriter::FeedLines(const char* p, const char* end) {
    while (p < end) {
        const char* q = FindLineBreak(p, end);
        // A streamed line takes each segment through stages_ until its break ends it.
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
            // The line is started first, so StringBefore comes before the carried bytes and this
            // piece go through the stages; swapping with an empty string frees carry_'s memory.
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

inline void StatementWriter::EndStreamedLine() {
    stages_.Finish();
    output_.Append(after_);
    streaming_ = false;
}

inline bool StatementWriter::WriteLine(std::string_view line) {
    if (skipBlank_ && lines_ > 0 && line.empty())
        return true;
    if (!StartLine())
        return false;
    const std::size_t most = pass_.MostPerByte();
    // The direct path needs the line's worst size, its size times MostPerByte, within both
    // kDirectRoom and lineLimit_: a 100-byte line with 3 bytes per byte needs 300.
    if (pass_.Usable() && line.size() <= kDirectRoom / most && line.size() * most <= lineLimit_) {
        // Straight into the output, with room for the most the line can become: it cannot
        // pass the limit.
        char* const at = output_.Room(line.size() * most + 16);
        PairWriter writer(pass_, at, line.data() + line.size());
        pass_.Scan(line.data(), line.data() + line.size(), line.data() + line.size(), writer);
        output_.Advance(static_cast<std::size_t>(writer.Out() - at));
    } else {
        // Otherwise ApplyReplacePairs works in scratch_; when it returns false the line is written
        // as it stands.
        std::string_view replaced;
        output_.Append(ApplyReplacePairs(line, script_, pass_, scratch_, replaced, lineLimit_)
                           ? replaced
                           : line);
    }
    output_.Append(after_);
    return true;
}

}  // namespace velorith
