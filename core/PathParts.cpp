/*
 * Splits a path into folder, file name, extension and base name, each a view into the caller's
 * string, and builds derived paths from them. Every part is found from the last separator and then
 * from the last dot of the file name, so a dot in a folder name is never taken as an extension.
 */
#include "core/PathParts.h"

namespace velorith {

namespace {
#ifdef _WIN32
// With ":" a separator, "C:a.txt" splits into the folder "C:" and the name "a.txt".
constexpr std::string_view kSeparators = "/\\:";
#else
constexpr std::string_view kSeparators = "/";
#endif
}  // namespace

std::string_view FolderPart(std::string_view path) {
    const std::size_t pos = path.find_last_of(kSeparators);
    return pos == std::string_view::npos ? std::string_view{} : path.substr(0, pos + 1);
}

std::string_view FileNamePart(std::string_view path) {
    return path.substr(FolderPart(path).size());
}

std::string_view ExtensionPart(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string_view BaseNamePart(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    return name.substr(0, name.size() - ExtensionPart(path).size());
}

std::string OutputPathFor(std::string_view inputPath, std::string_view fileExt) {
    // Example: "dir/a.txt" with "md" gives "dir/a.md", and "dir/a" gives "dir/a.md" too.
    std::string out(inputPath.substr(0, inputPath.size() - ExtensionPart(inputPath).size()));
    out += '.';
    out += fileExt;
    return out;
}

std::string WithTrailingSeparator(std::string_view folder) {
    std::string out(folder);
    // An empty folder stays empty rather than becoming "/".
    if (!out.empty() && kSeparators.find(out.back()) == std::string_view::npos)
        out += '/';
    return out;
}

}  // namespace velorith
