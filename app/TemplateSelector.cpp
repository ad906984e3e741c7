/*
 * Keeps the main window's template selector, the shared TemplateListState and the template in
 * force in step. ListTemplates rebuilds the names from the folder and refills the view. SetCurrent
 * is where the current index and the remembered name change together. LoadTemplate reads a file
 * into the script and selects the view entry only when the read succeeds. At start-up the list
 * must be built before ResolveScriptName looks a name up.
 */
#include "app/TemplateSelector.h"

#include <algorithm>
#include <utility>

#include "core/PathParts.h"
#include "core/TemplateFile.h"

namespace velorith {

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
    // An unknown or empty saved name falls back to the first entry, or to -1 when the folder holds
    // no templates.
    if (it != names.end())
        SetCurrent(static_cast<int>(it - names.begin()));
    else
        SetCurrent(names.empty() ? -1 : 0);
}

bool TemplateSelector::LoadCurrentTemplate() {
    const int index = state_.CurrentTemplateIndex;
    if (index < 0 || index >= static_cast<int>(state_.TemplateNames.size()))
        return false;
    // Only loads: CurrentTemplateIndex is already set by the start-up calls before this one.
    return LoadTemplate(index);
}

bool TemplateSelector::LoadTemplate(int index) {
    const std::string path = TemplateFilePath(index);
    if (path.empty() || !LoadTemplateFile(path, script_))
        return false;
    view_.SelectTemplateEntry(index);
    return true;
}

// A failed load leaves the current index alone and puts the view back on that entry, so the
// selector never shows a template that is not in force.
void TemplateSelector::SelectTemplate(int index) {
    if (LoadTemplate(index))
        SetCurrent(index);
    else
        view_.SelectTemplateEntry(state_.CurrentTemplateIndex);
    // The extension comes from the script in force, which after a failed load is still the
    // previous template's.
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
            // Both directions wrap. With count 3, Up from 0 gives 2 and Down from 2 gives 0. An
            // index of -1 or one past the list goes to the last entry on Up and to the first on
            // Down.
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
    // The name, not the old index, is looked up, because the editor may have added, removed or
    // renamed files and so moved the entries.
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
    // The file names are used only when they pair one to one with the names. Otherwise the name
    // plus ".ini" is used, so "Basic" gives the folder followed by "Basic.ini".
    const bool haveFile = state_.TemplateFileNames.size() == state_.TemplateNames.size();
    return templatesFolder_ +
           (haveFile ? state_.TemplateFileNames[index] : state_.TemplateNames[index] + ".ini");
}

void TemplateSelector::SetCurrent(int index) {
    state_.CurrentTemplateIndex = index;
    // A non-negative index must be inside TemplateNames; every caller checks this, or passes 0
    // only when the list is not empty.
    state_.RememberedTemplateName = index >= 0 ? state_.TemplateNames[index] : std::string();
}

}  // namespace velorith
