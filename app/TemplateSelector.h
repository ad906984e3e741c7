#pragma once

#include <string>
#include <vector>

#include "core/ScriptTemplate.h"
#include "core/TemplateList.h"
#include "core/UiStrings.h"

namespace velorith {

// What the main window does for the template selector; the selector itself only mirrors the
// state kept by TemplateSelector.
class TemplateSelectorView {
  public:
    virtual ~TemplateSelectorView() = default;
    // Empties the selector and fills it with names in this order.
    virtual void SetTemplateEntries(const std::vector<std::string>& names) = 0;
    // Shows the entry at index as selected (-1: none). A selection made by the program is not
    // a pick by the user and must not come back as SelectTemplate.
    virtual void SelectTemplateEntry(int index) = 0;
    // The "Single File" page's output file box.
    virtual std::string OutputFileName() const = 0;
    virtual void SetOutputFileName(const std::string& name) = 0;
    // Status bar panel 4 (counting from 0).
    virtual void ShowTemplateStatus(const std::string& text) = 0;
};

// Keys pressed while the template selector has the focus.
enum class SelectorKey { Up, Down, Tab, Other };
enum class SelectorKeyOutcome {
    Handled,          // consumed: a neighbouring template was selected
    MoveFocus,        // consumed: the window moves the focus on by its own focus cycling
    LeaveToSelector,  // not ours: the selector handles it as usual
};

// The selection logic behind the main window's template selector. It works on state, script,
// texts and view owned by the window, which outlive it.
class TemplateSelector {
  public:
    // templatesFolder ends with "/".
    TemplateSelector(std::string templatesFolder, TemplateListState& state, ScriptTemplate& script,
                     const UiStrings& texts, TemplateSelectorView& view);

    // Rebuilds TemplateNames and the selector from the Templates folder.
    void ListTemplates();

    // Start-up: lists the templates and makes the first one current (-1 when there is none).
    void ListTemplatesAtStartUp();
    // Start-up, after the settings were read: the entry named exactly scriptName becomes
    // current; when there is none the current one stays (the first).
    void ResolveScriptName(const std::string& scriptName);
    // Start-up: loads the current template, when there is one.
    bool LoadCurrentTemplate();

    // Reads the file of the entry at index into the template in force and selects the entry in
    // the selector. On failure (index outside the list, missing, unreadable, not a template,
    // fewer than 20 lines) nothing changes.
    bool LoadTemplate(int index);

    // The user picked the entry at index in the selector.
    void SelectTemplate(int index);

    // A key pressed while the selector has the focus: Up and Down step through the entries with
    // wrap-around and select like a pick; Tab asks the window to move the focus.
    SelectorKeyOutcome HandleSelectorKey(SelectorKey key);

    // After the template editor has closed: relists the folder, keeps the template the editor
    // left current (or the first one), and loads it.
    void RefreshTemplatesAfterEditor();

    // The name at CurrentTemplateIndex, empty when there is none: saved as ScriptName.
    std::string CurrentTemplateName() const;
    // The text of status bar panel 4: "Output:", a space and the current name; empty when the
    // list is empty.
    std::string TemplateStatusText() const;
    // The file of the entry at index (empty outside the list).
    std::string TemplateFilePath(int index) const;

  private:
    void SetCurrent(int index);

    std::string templatesFolder_;
    TemplateListState& state_;
    ScriptTemplate& script_;
    const UiStrings& texts_;
    TemplateSelectorView& view_;
};

}  // namespace velorith
