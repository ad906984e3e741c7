/*
 * Lists the valid template files of a folder and copies back any missing shipped ones.
 * ListTemplateFiles walks the folder and keeps entries that are not folders, have a ".ini"
 * extension in any letter case and pass IsInvalidTemplateFile. It sorts name and file-name pairs
 * together, so the two lists it returns stay parallel. RestoreShippedTemplates lists the shipped
 * folder the same way and copies each file whose target is free and whose name is not already
 * listed.
 */
#include "core/TemplateList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/AsciiText.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/PathParts.h"
#include "core/TemplateFile.h"
#include "core/Utf8Path.h"

namespace fs = std::filesystem;

namespace velorith {

namespace {

// Anything at path, a dangling link included: a restored copy must not take its place.
bool IsTaken(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as taken.
    return fs::exists(fs::symlink_status(PathFromUtf8(path), ec));
}

}  // namespace

std::vector<std::string> ListTemplateFiles(const std::string& folder,
                                           std::vector<std::string>* fileNames) {
    std::vector<std::pair<std::string, std::string>> found;  // name, file name
    std::error_code ec;
    fs::directory_iterator it(PathFromUtf8(folder), ec);
    const fs::directory_iterator end;
    // A missing folder sets ec in the constructor, so the list is empty; an error while iterating
    // ends the walk with what was found.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        // If the folder test fails, the entry is treated as a file and left to
        // IsInvalidTemplateFile.
        if (it->is_directory(entryError))
            continue;
        const std::string fileName = Utf8FromPath(it->path().filename());
        if (LowerAsciiText(ExtensionPart(fileName)) != ".ini")
            continue;
        if (IsInvalidTemplateFile(Utf8FromPath(it->path())))
            continue;
        // "Perl.INI" gives the name "Perl" and keeps "Perl.INI" as the file to open.
        found.emplace_back(std::string(BaseNamePart(fileName)), fileName);
    }
    // std::string orders by unsigned character code: "Zeta" before "alpha", 8-bit codes last.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    if (fileNames)
        fileNames->clear();
    for (auto& [name, file] : found) {
        names.push_back(std::move(name));
        if (fileNames)
            fileNames->push_back(std::move(file));
    }
    return names;
}

bool IsUsableTemplateName(std::string_view name) {
    // Spaces and control characters at both ends are trimmed off as New does.
    std::string_view trimmed = name;
    // Codes up to 32 cover space and control characters; 0x7f and bytes from 0x80 stay. "  ..  "
    // trims to ".." and is refused.
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 32)
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 32)
        trimmed.remove_suffix(1);
    return !trimmed.empty() && trimmed != "." && trimmed != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

RestoredTemplates RestoreShippedTemplates(const std::string& shippedFolder,
                                          const std::string& templatesFolder,
                                          const std::vector<std::string>& listedNames) {
    RestoredTemplates result;
    std::vector<std::string> fileNames;
    const std::vector<std::string> shipped = ListTemplateFiles(shippedFolder, &fileNames);
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        // templatesFolder ends with "/", so plain joining gives the path.
        const std::string target = templatesFolder + fileNames[i];
        if (IsTaken(target) ||
            std::find(listedNames.begin(), listedNames.end(), shipped[i]) != listedNames.end())
            continue;
        std::string bytes;
        std::error_code ec;
        // The folder is created before each copy and any error is ignored; a folder that cannot be
        // made shows up as a failed write.
        fs::create_directories(PathFromUtf8(templatesFolder), ec);
        if (!ReadFileWhole(shippedFolder + fileNames[i], bytes) ||
            !WriteFileWhole(target, bytes, nullptr, Durability::Durable)) {
            // Failed records the source path, not the target.
            result.Failed.push_back(shippedFolder + fileNames[i]);
            continue;
        }
        ++result.Restored;
    }
    return result;
}

}  // namespace velorith
