#pragma once

#include <string>
#include <string_view>

namespace velorith {

// Path parts used wherever one path is derived from another. The folder part ends at the
// last "/" (and also at "\" or ":" on Windows).

// Everything up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path);
// What follows the folder part.
std::string_view FileNamePart(std::string_view path);
// From the last "." of the file name to its end, dot included; empty without a dot.
std::string_view ExtensionPart(std::string_view path);
// The file name without its extension.
std::string_view BaseNamePart(std::string_view path);
// The path with its extension cut off, followed by "." and fileExt.
std::string OutputPathFor(std::string_view inputPath, std::string_view fileExt);
// The folder with a trailing "/" (unchanged when it is empty or already ends with a separator).
std::string WithTrailingSeparator(std::string_view folder);

}  // namespace velorith
