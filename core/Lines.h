#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velorith {

// Files and editor contents travel through the program as ordered lists of lines.
using LineList = std::vector<std::string>;

// Splits a text into lines: CR, CR LF and a lone LF each end a line, a NUL ends the text,
// and a break at the very end does not start an extra empty line.
LineList TextToLines(std::string_view text);

// Same as TextToLines, appending to an existing list.
void AppendTextLines(std::string_view text, LineList& lines);

// Joins lines with CR LF after every line, the last one included.
std::string LinesToText(const LineList& lines);

// Appends the CR LF-joined form of the lines to text (no intermediate copy).
void AppendLinesText(const LineList& lines, std::string& text);

// Position of the first NUL in text, or npos: the text ends there for the line rules.
std::size_t FindTextEnd(std::string_view text);

}  // namespace velorith
