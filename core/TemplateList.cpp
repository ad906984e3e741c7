#include "core/TemplateList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/AsciiText.h"
#include "core/FileIo.h"
#include "core/PathParts.h"
#include "core/TemplateFile.h"
#include "core/Utf8Path.h"

namespace fs = std::filesystem;

namespace velorith {

namespace {

// Anything at path, a dangling link included: a restored copy must not take its place.
bool IsTaken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(PathFromUtf8(path), ec));
}

}  // namespace

std::vector<std::string> ListTemplateFiles(const std::string& folder,
                                           std::vector<std::string>* fileNames) {
    std::vector<std::pair<std::string, std::string>> found;  // name, file name
    std::error_code ec;
    fs::directory_iterator it(PathFromUtf8(folder), ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->is_directory(entryError))
            continue;
        const std::string fileName = Utf8FromPath(it->path().filename());
        if (LowerAsciiText(ExtensionPart(fileName)) != ".ini")
            continue;
        if (IsInvalidTemplateFile(Utf8FromPath(it->path())))
            continue;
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
        const std::string target = templatesFolder + fileNames[i];
        if (IsTaken(target) ||
            std::find(listedNames.begin(), listedNames.end(), shipped[i]) != listedNames.end())
            continue;
        std::string bytes;
        std::error_code ec;
        fs::create_directories(PathFromUtf8(templatesFolder), ec);
        if (!ReadFileWhole(shippedFolder + fileNames[i], bytes) ||
            !WriteFileWhole(target, bytes, nullptr, Durability::Durable)) {
            result.Failed.push_back(shippedFolder + fileNames[i]);
            continue;
        }
        ++result.Restored;
    }
    return result;
}

TemplateSelector::TemplateSelector(std::string templatesFolder, TemplateListState& state,
                                   ScriptTemplate& script, const UiStrings& texts,
                                   TemplateSelectorView& view)
    : templatesFolder_(std::move(templatesFolder)),
      state_(state),
      script_(script),
      texts_(texts),
      view_(view) {}

void TemplateSelector::ListTemplates() {
    state_.TemplateNames = ListTemplateFiles(templatesFolder_, &state_.TemplateFileNames);
    view_.SetTemplateEntries(state_.TemplateNames);
}

void TemplateSelector::ListTemplatesAtStartUp() {
    ListTemplates();
    SetCurrent(state_.TemplateNames.empty() ? -1 : 0);
}

void TemplateSelector::ResolveScriptName(const std::string& scriptName) {
    const auto& names = state_.TemplateNames;
    const auto it = std::find(names.begin(), names.end(), scriptName);
    if (it != names.end())
        SetCurrent(static_cast<int>(it - names.begin()));
    else
        SetCurrent(names.empty() ? -1 : 0);
}

bool TemplateSelector::LoadCurrentTemplate() {
    const int index = state_.CurrentTemplateIndex;
    if (index < 0 || index >= static_cast<int>(state_.TemplateNames.size()))
        return false;
    return LoadTemplate(index);
}

bool TemplateSelector::LoadTemplate(int index) {
    const std::string path = TemplateFilePath(index);
    if (path.empty() || !LoadTemplateFile(path, script_))
        return false;
    view_.SelectTemplateEntry(index);
    return true;
}

void TemplateSelector::SelectTemplate(int index) {
    if (LoadTemplate(index))
        SetCurrent(index);
    else
        view_.SelectTemplateEntry(state_.CurrentTemplateIndex);
    const std::string output = view_.OutputFileName();
    if (!output.empty())
        view_.SetOutputFileName(OutputPathFor(output, script_.FileExt));
    if (!state_.TemplateNames.empty())
        view_.ShowTemplateStatus(TemplateStatusText());
}

SelectorKeyOutcome TemplateSelector::HandleSelectorKey(SelectorKey key) {
    switch (key) {
        case SelectorKey::Up:
        case SelectorKey::Down: {
            const int count = static_cast<int>(state_.TemplateNames.size());
            if (count == 0)
                return SelectorKeyOutcome::Handled;
            const int current = state_.CurrentTemplateIndex;
            int next;
            if (key == SelectorKey::Up)
                next = (current <= 0 || current >= count) ? count - 1 : current - 1;
            else
                next = (current < 0 || current >= count - 1) ? 0 : current + 1;
            SelectTemplate(next);
            return SelectorKeyOutcome::Handled;
        }
        case SelectorKey::Tab:
            return SelectorKeyOutcome::MoveFocus;
        case SelectorKey::Other:
            break;
    }
    return SelectorKeyOutcome::LeaveToSelector;
}

void TemplateSelector::RefreshTemplatesAfterEditor() {
    ListTemplates();
    const auto& names = state_.TemplateNames;
    if (names.empty()) {
        // Every template is gone: nothing is current any more, so none is saved as ScriptName.
        SetCurrent(-1);
        return;
    }
    const auto it = std::find(names.begin(), names.end(), state_.RememberedTemplateName);
    const int index = it != names.end() ? static_cast<int>(it - names.begin()) : 0;
    SetCurrent(index);
    view_.SelectTemplateEntry(index);
    view_.ShowTemplateStatus(TemplateStatusText());
    LoadTemplate(index);
}

std::string TemplateSelector::CurrentTemplateName() const {
    const int index = state_.CurrentTemplateIndex;
    if (index < 0 || index >= static_cast<int>(state_.TemplateNames.size()))
        return {};
    return state_.TemplateNames[index];
}

std::string TemplateSelector::TemplateStatusText() const {
    if (state_.TemplateNames.empty())
        return {};
    return texts_.Text(TextKey::Output) + " " + CurrentTemplateName();
}

std::string TemplateSelector::TemplateFilePath(int index) const {
    if (index < 0 || index >= static_cast<int>(state_.TemplateNames.size()))
        return {};
    const bool haveFile = state_.TemplateFileNames.size() == state_.TemplateNames.size();
    return templatesFolder_ +
           (haveFile ? state_.TemplateFileNames[index] : state_.TemplateNames[index] + ".ini");
}

void TemplateSelector::SetCurrent(int index) {
    state_.CurrentTemplateIndex = index;
    state_.RememberedTemplateName = index >= 0 ? state_.TemplateNames[index] : std::string();
}

}  // namespace velorith
