#pragma once

#include <string>

#include "cli/CliCommon.h"
#include "core/ScriptTemplate.h"

namespace velorith::cli {

// Finds the template the user asked for: a NAME from Templates/ beside the program, or a path
// to a template file. An empty choice takes the default template. On failure error says
// which file was rejected and why.
bool ChooseTemplate(const CliContext& context, const std::string& choice, ScriptTemplate& script,
                    std::string& error);

}  // namespace velorith::cli
