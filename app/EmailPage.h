#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/EmailScript.h"
#include "core/RandomGenerator.h"
#include "core/UiStrings.h"

namespace velorith {

// Addresses used before, most recent first, no two equal; the settings keep it as Email1...
using EmailHistory = std::vector<std::string>;

// The boxes of the page that take the focus after a refusal.
enum class EmailBox { Address, LinkText, Subject };

// The box a refusal is about.
EmailBox EmailScriptFailureBox(EmailScriptFailure failure);

// Moves address to the top: an equal entry (exact comparison) is taken out first.
void UpdateEmailHistory(EmailHistory& history, const std::string& address);

// What the "Email To JavaScript" page does on screen: ui/EmailPage implements it with its
// widgets, the tests record the calls.
class EmailPageView {
  public:
    virtual ~EmailPageView() = default;

    // Raw texts of the address, link text and subject boxes, and the NOSCRIPT check mark.
    virtual std::string AddressText() const = 0;
    virtual std::string LinkText() const = 0;
    virtual std::string SubjectText() const = 0;
    virtual bool NoScriptChecked() const = 0;

    // Modal message box captioned with the program's title, error icon, OK button.
    virtual void ShowErrorMessage(const std::string& text) = 0;
    // Gives the box the keyboard focus and selects all of its text.
    virtual void FocusAndSelectAll(EmailBox box) = 0;
    // Replaces the output editor's whole text, selects all of it and focuses the editor.
    virtual void ShowOutputSelected(const std::string& text) = 0;
    // Copies the output editor's text to the clipboard as plain text; failures stay silent.
    virtual void CopyOutputToClipboard() = 0;
    // Text in the first panel of the status bar.
    virtual void ShowStatusText(const std::string& text) = 0;
    // Starts the one-shot 400 ms copy notice timer.
    virtual void StartCopyNoticeTimer() = 0;
    // Refills the address box's drop-down list with the history and selects its first entry.
    virtual void ShowAddressHistory(const EmailHistory& history) = 0;
    // Enables the Cut and Copy commands (toolbar buttons and menu items).
    virtual void EnableCutAndCopy() = 0;
    // Enables or disables Start Conversion (toolbar button and menu item).
    virtual void SetStartConversionEnabled(bool enabled) = 0;
};

// Start Conversion on the e-mail page: checks the boxes, shows the fragment selected in the
// output editor, copies it when autoCopyToClipboard is on, and records the address (as typed)
// in the history. A refusal shows its message and selects the box; nothing else changes.
void BuildEmailScript(EmailPageView& view, const UiStrings& texts, bool autoCopyToClipboard,
                      RandomGenerator& random, EmailHistory& history);

// After an edit of the address box, a pick from its list, or entering the page: disables
// Start Conversion, then enables it again when the address box's text is ready for a script.
void RefreshEmailStartCommand(EmailPageView& view);

// Why Start Conversion is off for the address box's text, shown under the box; empty when the
// text is ready for a script.
std::string EmailStartReason(std::string_view address, const UiStrings& texts);

// The entry the Up (up = true) or Down key selects in a list of count entries, wrapping at
// both ends; selected is -1 for none. Yields -1 when the list has fewer than two entries, in
// which case the key keeps its ordinary behaviour.
int StepEmailHistoryEntry(int selected, int count, bool up);

}  // namespace velorith
