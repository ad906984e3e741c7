#pragma once

#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "core/ScriptTemplate.h"

namespace velorith::cli {

// The templates listed in the templates folder, in list order; fileNames receives the
// file each name was listed from.
std::vector<std::string> ListProgramTemplates(const CliContext& context,
                                              std::vector<std::string>* fileNames = nullptr);

// Finds the template the user asked for: a name exactly as listed from the templates folder,
// else a path to a template file. An empty choice takes the template named by ScriptName in the
// settings file, else the first listed one, else the empty template. On failure error names the
// rejected file and the reason. path, when given, receives the file read (empty for the empty
// template).
bool ChooseTemplate(const CliContext& context, const std::string& choice, ScriptTemplate& script,
                    std::string& error, std::string* path = nullptr);

}  // namespace velorith::cli
