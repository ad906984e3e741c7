#pragma once

#include <cstddef>
#include <string_view>

#include "core/ConversionEngine.h"
#include "core/ConversionHost.h"

namespace velorith {

// The clean-up of a whole file as the streaming conversion holds it, in place. It gives the
// text, checkpoints and reports of CleanUpText with the last collapse of blank rows left to
// the reader, in fewer and cheaper sweeps: the first collapse is made while the comments are
// cut, and the squeezing of spaces walks the tags sixty-four bytes at a time. The line engine
// keeps the pass-by-pass form and is the reference for this one.
bool CleanUpJoinedText(char* text, std::size_t& size, const CleanupOptions& options,
                       ConversionHost& host);

// Writes [from, to) at dst with every stretch of CR and LF folded as CollapseBlankRows does;
// a stretch that starts at from is folded together with the one that ends the output before
// dst (the output starts at floor). dst may lie before from in the same buffer. Returns the
// end of what was written.
char* CopyFoldingBreaks(char* floor, char* dst, const char* from, const char* to);

// WriteSquashedWhitespace with the same result, reports and checkpoints. The text may be read
// on up to readableEnd (null: its own end); what lies there is left as it is.
char* WriteSquashedPiece(char* dst, std::string_view text, bool startsLine, ConversionHost& host,
                         const char* readableEnd = nullptr);

}  // namespace velorith
