#pragma once

#include <string>
#include <string_view>

#include "core/Lines.h"
#include "core/ScriptTemplate.h"

namespace velorith {

// Template files: a header line, then key=value lines compared exactly, first one wins.

inline constexpr const char* kTemplateHeader = "[VRT:TEMPLATE]";
inline constexpr const char* kLegacyTemplateHeader = "[VRP:PROFILE]";
inline constexpr std::size_t kTemplateMinLines = 20;

// True when line is one of the two headers, ignoring ASCII letter case, nothing around it.
bool IsTemplateHeader(std::string_view line);

// Every "&&&&" becomes a CR, then every "%%%%" an LF.
std::string DecodeLineBreaks(std::string_view text);
// Every CR becomes "&&&&", then every LF "%%%%".
std::string EncodeLineBreaks(std::string_view text);

// Fills script from the lines of a template file. Fails, leaving script untouched, for no
// lines, a wrong header or fewer than 20 lines; reason then says which.
bool ParseTemplateLines(const LineList& lines, ScriptTemplate& script,
                        std::string* reason = nullptr);

// Reads and parses the template file at path; on failure script is untouched.
bool LoadTemplateFile(const std::string& path, ScriptTemplate& script,
                      std::string* reason = nullptr);

}  // namespace velorith
