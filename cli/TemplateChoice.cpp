/*
 * Turns the user's template choice into a loaded ScriptTemplate. A name listed from the templates
 * folder wins, then a path on disk. An empty choice takes the settings' ScriptName, else the first
 * listed template. Every failure leaves a message in error naming the file and the reason.
 */
#include "cli/TemplateChoice.h"

#include <algorithm>

#include "config/Settings.h"
#include "core/FileQueries.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"

namespace velorith::cli {

namespace {

bool LoadOrExplain(const std::string& path, ScriptTemplate& script, std::string& error) {
    std::string reason;
    if (LoadTemplateFile(path, script, &reason))
        return true;
    error = path + ": not a usable template: " + reason;
    return false;
}

}  // namespace

std::vector<std::string> ListProgramTemplates(const CliContext& context,
                                              std::vector<std::string>* fileNames) {
    return ListTemplateFiles(context.Locations.TemplatesFolder, fileNames);
}

bool ChooseTemplate(const CliContext& context, const std::string& choice, ScriptTemplate& script,
                    std::string& error, std::string* path) {
    // path is set before loading, so the caller sees the rejected file even when the load fails.
    const auto load = [&](const std::string& file) {
        if (path)
            *path = file;
        return LoadOrExplain(file, script, error);
    };
    std::vector<std::string> files;
    // names and files run in parallel: names[i] was listed from files[i].
    const std::vector<std::string> names = ListProgramTemplates(context, &files);
    const std::string& folder = context.Locations.TemplatesFolder;

    if (choice.empty()) {
        // script and path are left as they are.
        if (names.empty())
            return true;  // the empty template: lines pass through unchanged
        ProgramSettings settings;
        // Index 0 stays when the settings cannot be loaded or when ScriptName is not listed.
        std::size_t index = 0;
        if (LoadSettings(settings, context.Locations.SettingsFile)) {
            const auto it = std::find(names.begin(), names.end(), settings.ScriptName);
            if (it != names.end())
                index = static_cast<std::size_t>(it - names.begin());
        }
        return load(folder + files[index]);
    }

    // A listed name is taken before a file of the same name in the working folder.
    const auto it = std::find(names.begin(), names.end(), choice);
    if (it != names.end())
        return load(folder + files[static_cast<std::size_t>(it - names.begin())]);
    if (IsExistingFile(choice))
        return load(choice);
    if (IsExistingFolder(choice)) {
        error = choice + ": is a folder, not a template file";
        return false;
    }
    if (IsExistingEntry(choice)) {
        error = choice + ": is not a regular file";
        return false;
    }
    error = "no template named '" + choice + "' in " + folder + " and no such template file";
    return false;
}

}  // namespace velorith::cli
