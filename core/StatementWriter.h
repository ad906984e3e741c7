#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ByteBlocks.h"
#include "core/ByteStreams.h"
#include "core/ConversionHost.h"
#include "core/PairPass.h"
#include "core/PairStages.h"
#include "core/ScriptTemplate.h"
#include "core/ShortText.h"

namespace velorith {

// Writes the statements of the lines it is fed: StringBefore, the line with the pairs applied,
// StringAfter, CR LF. With a host, each line is a checkpoint before it is written.
class StatementWriter {
  public:
    StatementWriter(const ScriptTemplate& script, ByteOutput& output, ConversionHost* host,
                    std::size_t lineLimit);

    // Takes the next piece of the text; false when a stop was found at a line's checkpoint.
    bool Feed(const char* p, const char* end);

    // Ends the text: a last line without a break is written too.
    bool Finish();

    // How many lines were begun: each is a checkpoint when there is a host.
    std::size_t Lines() const { return lines_; }

    // For text whose breaks are all CR LF pairs: every empty line but a first one is left out
    // (and not counted), as the collapse of blank rows leaves the text.
    void SkipBlankRows() { skipBlank_ = true; }

  private:
    // The steps a block or line goes through are inline: the walks over the text call them at
    // every stop, and they are defined (and used) only in StatementWriter.cpp.
    // True when the pairs, applied one after the other, come to replacing single bytes of
    // the line each on its own: every Find is one byte, and no replacement holds the Find of
    // a later pair. A later pair whose byte is a line break or an earlier pair's byte never
    // matches then, so it is left out.
    bool MapsSingleBytes();

    // True when the pairs can be applied in one pass as the text goes by, lines and all:
    // their finds hold no line break or NUL (which the text never has there) and are short
    // enough to be told within the bytes a block reads ahead.
    bool MapsPairs();

    bool StartLine();

    // After a CR at p[-1]: an LF right after it belongs to the same break, maybe in the next
    // piece.
    inline const char* SkipPairedLf(const char* p, const char* end);

    bool FeedMapped(const char* p, const char* end);

    template <typename Finder>
    bool FeedMapped(const Finder& find, const char* p, const char* end);

    // Where p lies in the whole text.
    inline std::uint64_t Offset(const char* p) const;

    inline bool StartPairLine(const char* p);

    // A line of the pair map ends at offset end: checked against the limit as the line
    // engine checks it, a line held whole or one that went through the pairs as it came
    // (one that passed kHeldLineMost at the end of a piece).
    inline void EndPairLine(std::uint64_t end);

    // Counts a match of pair k that ends at p; one that may take the line past the limit is
    // checked at once (as a held line: that fails a streamed one as well).
    inline void CountMatch(int k, const char* p);

    // True when [q, end) may be the start of a find that goes on past end.
    inline bool MayBeginFind(const char* q, const char* end) const;

    bool FeedPairs(const char* p, const char* end);

    template <typename Finder>
    bool FeedPairs(const Finder& find, const char* p, const char* end);

    // A line still open at the end of a piece that is longer than kHeldLineMost goes through
    // the pairs as it comes in the line engine: its limit is counted so.
    inline void MarkStreamed();

    // Sixty-four bytes at a time while the text goes on past them, as FeedMapped does; a
    // find begun in a block can be told from the bytes after it (finds are 16 bytes at most).
    template <typename Finder>
    [[gnu::always_inline]] inline bool PairBlocks(const Finder& find, const char*& p,
                                                  const char* end);

    // The bytes of [p, stopAt), a byte at a time where they begin something; a match may end
    // past stopAt (within end). A find that may go on past end is held for the next piece
    // when stopAt is end. r is where it stopped.
    template <typename Finder>
    [[gnu::always_inline]] inline bool PairTail(const Finder& find, const char* p,
                                                const char* stopAt, const char* end,
                                                const char*& r);

    bool FeedLines(const char* p, const char* end);

    inline void EndStreamedLine();

    inline bool WriteLine(std::string_view line);

    // A line that can become at most this much is written straight into the output.
    static constexpr std::size_t kDirectRoom = std::size_t{1} << 20;

    const ScriptTemplate& script_;
    ByteOutput& output_;
    Checkpoints checkpoints_;  // none without a host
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

}  // namespace velorith
