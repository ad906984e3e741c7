#pragma once

#include <string>
#include <string_view>

#include "core/Lines.h"
#include "core/MessageSink.h"
#include "core/ScriptTemplate.h"
#include "core/UiStrings.h"

namespace velorith {

// Template files: a header line, then key=value lines compared exactly, first one wins.

inline constexpr const char* kTemplateHeader = "[VRT:TEMPLATE]";
inline constexpr const char* kLegacyTemplateHeader = "[VRP:PROFILE]";
inline constexpr std::size_t kTemplateMinLines = 20;
// The listing test is one line more lenient than loading, so such a file is listed but fails.
inline constexpr std::size_t kTemplateListMinLines = 19;
// Longest piece of the encoded AddTop and AddBottom texts on one chunk line.
inline constexpr std::size_t kAddTopChunkSize = 244;
inline constexpr std::size_t kAddBottomChunkSize = 241;

// True when line is one of the two headers, ignoring ASCII letter case, nothing around it.
bool IsTemplateHeader(std::string_view line);

// True when text holds "&&&&" or "%%%%": saved in a top or bottom text, they read back as
// line breaks.
bool HoldsLineBreakCodes(std::string_view text);

// Every "&&&&" becomes a CR, then every "%%%%" an LF.
std::string DecodeLineBreaks(std::string_view text);
// Every CR becomes "&&&&", then every LF "%%%%".
std::string EncodeLineBreaks(std::string_view text);

// True when ext can follow an input's name without leading the output elsewhere: it holds no
// "/" or "\\", is no ".." path part, and holds no NUL or other control character.
bool IsUsableFileExt(std::string_view ext);

// Fills script from the lines of a template file. Fails, leaving script untouched, for no
// lines, a wrong header, fewer than 20 lines or a FileExt that IsUsableFileExt refuses; reason
// then says which.
bool ParseTemplateLines(const LineList& lines, ScriptTemplate& script,
                        std::string* reason = nullptr);

// Reads and parses the template file at path; on failure script is untouched. Only a regular
// file (or a link to one) is read, so a pipe or device never blocks the caller.
bool LoadTemplateFile(const std::string& path, ScriptTemplate& script,
                      std::string* reason = nullptr);

// True when the file at path may not be listed: not a readable regular file, no lines, a wrong
// header, fewer than 19 lines, or a FileExt that IsUsableFileExt refuses.
bool IsInvalidTemplateFile(const std::string& path);

// The lines the editor writes for the given field values, in the fixed key order, AddTop and
// AddBottom encoded and cut into chunks. Line breaks and NUL characters cannot be stored in a
// one-line value (they would end the line or the file on reading), so they are left out.
LineList TemplateFileLines(const ScriptTemplate& fields);

// The editor's writer: replaces the file at path with the lines above, durably (synced to the
// disk before and after the rename). False when it could not be written; the editor does not
// report that.
bool SaveTemplateFile(const std::string& path, const ScriptTemplate& fields);

// How the editor's reader ended.
enum class EditorReadResult {
    Read,        // fields filled
    Unreadable,  // missing, unreadable or empty: failed without a message
    BadFormat,   // wrong header or too short: message "099" shown
};

// The editor's reader: fills fields from the template file at path as LoadTemplate would. A bad
// format is reported through messages with UiStrings "099"; fields change only on Read.
EditorReadResult ReadTemplateIntoEditor(const std::string& path, ScriptTemplate& fields,
                                        const UiStrings& texts, ErrorMessageSink& messages);

}  // namespace velorith
