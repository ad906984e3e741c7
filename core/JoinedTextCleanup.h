#pragma once

#include <cstddef>
#include <string_view>

#include "core/ByteStreams.h"
#include "core/ConversionHost.h"

namespace velorith {

// The clean-up of a whole file as the streaming conversion holds it (lines joined with CR LF),
// in fewer and cheaper sweeps than the line engine's pass-by-pass form, which stays the
// reference: the same text, checkpoints and reports. The first collapse of blank rows is made
// while the comments are cut, and the squeezed text goes straight on to the statements.

// The comment removal in place, with its checkpoints; with foldBreaks the first collapse of
// blank rows is made too (its checkpoints and reports are SquashInto's). False after a stop.
bool RemoveCommentsInPlace(char* text, std::size_t& size, bool foldBreaks, ConversionHost& host);

// The first collapse of blank rows alone, without its checkpoints and reports.
void FoldBreaksInPlace(char* text, std::size_t& size);

enum class SquashEnd {
    Squashed,
    Emptied,  // a stop at the last collapse's checkpoints: the line engine has no text left
    Stopped,  // a stop at a protected block's checkpoint: the line engine stops there
};

// The rest of the whitespace clean-up after the first collapse: its checkpoints and reports,
// the squeezing of spaces outside the protected blocks, and the checkpoints and reports of the
// last collapse, whose folding is left to whoever reads out. text is only read.
SquashEnd SquashInto(ByteOutput& out, const char* text, std::size_t size, ConversionHost& host);

// Writes [from, to) at dst with every stretch of CR and LF folded as CollapseBlankRows does;
// a stretch that starts at from is folded together with the one that ends the output before
// dst (the output starts at floor). dst may lie before from in the same buffer. Returns the
// end of what was written.
char* CopyFoldingBreaks(char* floor, char* dst, const char* from, const char* to);

// WriteSquashedWhitespace writing to out, with the same result, reports and checkpoints;
// false after a stop. The text may be read on up to readableEnd (null: its own end).
bool SquashPiece(ByteOutput& out, std::string_view text, bool startsLine, ConversionHost& host,
                 const char* readableEnd = nullptr);

}  // namespace velorith
