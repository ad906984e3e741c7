#include "cli/TemplateChoice.h"

#include "core/FileIo.h"
#include "core/TemplateFile.h"

namespace velorith::cli {

bool ChooseTemplate(const CliContext& context, const std::string& choice, ScriptTemplate& script,
                    std::string& error) {
    if (choice.empty())
        return true;  // the empty template: lines pass through unchanged
    std::string path = choice;
    if (choice.find('/') == std::string::npos) {
        const std::string named = context.ProgramFolder + "Templates/" + choice + ".ini";
        if (IsExistingFile(named))
            path = named;
    }
    if (!IsExistingFile(path)) {
        error = "no template named '" + choice + "' and no such template file";
        return false;
    }
    std::string reason;
    if (!LoadTemplateFile(path, script, &reason)) {
        error = path + ": not a usable template: " + reason;
        return false;
    }
    return true;
}

}  // namespace velorith::cli
