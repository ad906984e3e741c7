#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Lines.h"

namespace velorith {

// Files are read whole and written whole; nothing is held open between calls.

// True when a regular file (or a link to one) exists at path.
bool IsExistingFile(const std::string& path);
// True when a folder exists at path; an empty path means the current folder.
bool IsExistingFolder(const std::string& path);
// Size in bytes of the file at path, or -1 when it cannot be read.
std::int64_t FileSizeOf(const std::string& path);

// Reads the file at path whole into data. On failure returns false and says why in error.
bool ReadFileWhole(const std::string& path, std::string& data, std::string* error = nullptr);

// Reads the file at path whole and splits it into lines (CR, CR LF, LF; NUL ends the text).
bool ReadLinesFile(const std::string& path, LineList& lines, std::string* error = nullptr);

// Replaces the file at path with data: written to a temporary file beside it, then renamed
// over it, so a crash never leaves half a file. A link at path is followed.
bool WriteFileWhole(const std::string& path, std::string_view data, std::string* error = nullptr);

// Replaces the file at path with the lines, each followed by CR LF, the same atomic way.
bool WriteLinesFile(const std::string& path, const LineList& lines, std::string* error = nullptr);

// Deletes the file at path for good; false when it could not be removed.
bool DeleteFileAt(const std::string& path);

}  // namespace velorith
