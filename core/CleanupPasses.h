#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/ConversionHost.h"

namespace velorith {

// Clean-up passes run on the joined text (CR LF line breaks) before it is converted.
// Each is a single forward scan: the time grows with the length of the text only.

// Cuts every HTML comment, delimiters included; an unclosed one removes the rest of the text.
std::string RemoveComments(std::string_view text);

// Collapses runs of CR, of LF and of CR LF pairs, so empty rows disappear. Moves the bar three
// times by 5 and pumps; returns an empty text when a stop is found.
std::string CollapseBlankRows(std::string text, ConversionHost& host);
// The same in place: size becomes the new length (0 after a stop). Without collapse only the
// checkpoints and reports are made, for a caller that folds the breaks as it reads the text
// (FoldBreakStretch).
void CollapseBlankRows(char* text, std::size_t& size, ConversionHost& host, bool collapse = true);

// The checkpoints and reports of CollapseBlankRows alone, for a caller that collapses the
// rows as it goes; false when a stop was found (the collapse then yields the empty text).
bool CollapseCheckpoints(ConversionHost& host);

// Folds the stretch of CR and LF characters at p as CollapseBlankRows does: writes the result
// (at most four characters) to out, its length to written, and returns the stretch's end.
const char* FoldBreakStretch(const char* p, const char* end, char* out, std::size_t& written);

// Deletes TABs and squeezes runs of spaces outside tags. startsLine says whether the text
// begins a line (the whole text does; text after a protected block does not). Moves the bar
// from 15 to 85 and pumps once per tag; returns its input unchanged when a stop is found.
std::string SquashWhitespace(std::string_view text, bool startsLine, ConversionHost& host);

// Turns every run of spaces into one space, except that a run at the start of a line
// disappears: after a CR or an LF, or at the very start when startsLine is true.
std::string SquashSpaces(std::string_view text, bool startsLine);

// The in-place forms the engine uses on its one buffer: each writes its result to dst, which
// may lie before the text in the same buffer (the result is never longer than the text), and
// returns the end of what it wrote. WriteSquashedWhitespace returns null when a stop was found;
// what it wrote is then of no use.
char* WriteWithoutComments(char* dst, std::string_view text);
char* WriteSquashedWhitespace(char* dst, std::string_view text, bool startsLine,
                              ConversionHost& host);

// Moves the host's bar to position (when it has one) and lets its labels follow.
void ReportProgress(ConversionHost& host, int position);

}  // namespace velorith
