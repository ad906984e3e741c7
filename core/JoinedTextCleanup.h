#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ByteBlocks.h"
#include "core/ByteStreams.h"
#include "core/ConversionHost.h"

namespace velorith {

// The clean-up of a whole file as the streaming conversion holds it (lines joined with CR LF),
// in fewer and cheaper sweeps than the line engine's pass-by-pass form, which stays the
// reference: the same text, checkpoints and reports. The first collapse of blank rows is made
// while the comments are cut, and the squashed text goes straight on to the statements.

// The comment removal in place, with its checkpoints; with collapseBreaks the first collapse of
// blank rows is made too (its checkpoints and reports are SquashInto's). False after a stop.
bool RemoveCommentsInPlace(char* text, std::size_t& size, bool collapseBreaks,
                           ConversionHost& host);

// The first collapse of blank rows alone, without its checkpoints and reports.
void CollapseBreaksInPlace(char* text, std::size_t& size);

enum class SquashEnd {
    Squashed,
    Emptied,  // a stop at the last collapse's checkpoints: the line engine has no text left
    Stopped,  // a stop at a protected block's checkpoint: the line engine stops there
};

// The rest of the whitespace clean-up after the first collapse: its checkpoints and reports,
// the squashing of spaces outside the protected blocks, and the checkpoints and reports of the
// last collapse, whose collapsing is left to whoever reads out. text is only read.
SquashEnd SquashInto(ByteOutput& out, const char* text, std::size_t size, ConversionHost& host);

// What the comment removal and the first collapse keep of a text that is only read: the
// stretches of it that stay, in order.
class KeptStretches {
  public:
    struct Stretch {
        const char* Data;
        std::size_t Size;
    };

    void Append(const char* from, const char* to);
    // Appends leaving out each CR LF pair that follows another: the collapse of blank rows on a
    // text whose breaks are all CR LF pairs.
    void AppendCollapsing(const char* from, const char* to);
    std::size_t Size() const { return size_; }
    bool EndsWith(const char* bytes, std::size_t k) const;
    void DropLast(std::size_t k);
    const std::vector<Stretch>& List() const { return list_; }

  private:
    std::vector<Stretch> list_;
    std::size_t size_ = 0;
};

// True for a text of lines that each end in a CR LF pair, with no other break and no NUL: the
// form the clean-up works on, so such a file can be cleaned where it lies.
bool IsLinesOfPairs(std::string_view text);

// For a text IsLinesOfPairs holds for: the comment removal (when removeComments, with its
// checkpoints) and the first collapse of blank rows, as the stretches they keep. False after a
// stop.
bool KeepCleanedStretches(std::string_view text, bool removeComments, KeptStretches& kept,
                          ConversionHost& host);

// SquashInto for the text the stretches make, taken into a window windowStep bytes at a time.
inline constexpr std::size_t kSquashWindowStep = std::size_t{64} << 10;
SquashEnd SquashStretchesInto(ByteOutput& out, const KeptStretches& kept, ConversionHost& host,
                              std::size_t windowStep = kSquashWindowStep);

// Writes [from, to) at dst with every stretch of CR and LF collapsed as CollapseBlankRows does;
// a stretch that starts at from is collapsed together with the one that ends the output before
// dst (the output starts at floor). dst may lie before from in the same buffer. Returns the
// end of what was written.
char* CopyCollapsingBreaks(char* floor, char* dst, const char* from, const char* to);

// WriteSquashedWhitespace writing to out, with the same result, reports and checkpoints;
// false after a stop. The text may be read on up to readableEnd (null: its own end).
bool SquashPiece(ByteOutput& out, std::string_view text, bool startsLine, ConversionHost& host,
                 const char* readableEnd = nullptr);

// Copies the bytes of the 64 at from whose bits are set in keep to dst, in order, and returns
// the end of what was kept. Reads and writes up to 80 bytes (the bytes after the kept ones are
// written over later). The Wide form packs eight bytes at a time by a table of shuffles, with
// no branch per run kept; PackKept takes the best the machine has.
char* PackKept(char* dst, const char* from, std::uint64_t keep);
char* PackKeptPlain(char* dst, const char* from, std::uint64_t keep);
#if VELORITH_WIDE_VECTORS
VELORITH_WIDE char* PackKeptWide(char* dst, const char* from, std::uint64_t keep);
#endif

}  // namespace velorith
