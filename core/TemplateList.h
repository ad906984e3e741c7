#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velorith {

// The folder of template files inside the program folder.
inline constexpr const char* kTemplatesFolder = "Templates/";

// The list of valid template files and which one is in force. Shared by the main window and the
// template editor; CurrentTemplateIndex and RememberedTemplateName always change together.
struct TemplateListState {
    std::vector<std::string> TemplateNames;  // sorted by character code
    int CurrentTemplateIndex = -1;           // -1: no current template
    std::string RememberedTemplateName;
    // The file name each entry was listed from, parallel to TemplateNames. The extension test
    // ignores letter case, so "Perl.INI" lists as "Perl"; on a case-sensitive file system the
    // file must then be opened by its own name, not by the name with ".ini".
    std::vector<std::string> TemplateFileNames;
};

// Lists the valid template files of a folder: regular files whose extension, lower-cased, is
// ".ini" and that pass IsInvalidTemplateFile. Names (file names without the extension) are
// sorted by character code; fileNames, when given, receives the matching file names. A missing
// folder gives an empty list.
std::vector<std::string> ListTemplateFiles(const std::string& folder,
                                           std::vector<std::string>* fileNames = nullptr);

// False for a name that cannot name a file in the templates folder: empty or blank, "." or
// "..", or holding a slash or a backslash (a path out of the folder, here or on Windows).
bool IsUsableTemplateName(std::string_view name);

// What RestoreShippedTemplates did.
struct RestoredTemplates {
    int Restored = 0;
    std::vector<std::string> Failed;  // shipped files that could not be copied
};

// Copies back every shipped template (a valid template file of shippedFolder) that the templates
// folder lacks: one whose file name is taken there (tested on the disk, so a case-insensitive
// file system counts "php.ini" for "PHP.ini") or whose name is in listedNames is left alone.
// Copies are durable and never replace a file. Both folders end with "/".
RestoredTemplates RestoreShippedTemplates(const std::string& shippedFolder,
                                          const std::string& templatesFolder,
                                          const std::vector<std::string>& listedNames);

}  // namespace velorith
