#pragma once

#include <array>
#include <string>
#include <vector>

#include "config/UiStrings.h"

namespace velorith {

// Which buttons the target-exists question offers: the batch run's six, or the single-file
// conversion's three (Overwrite, Rename, Cancel).
enum class ConflictForm { BatchForm, SingleForm };

// "All" answers of one batch run; AskTargetExists only ever sets them.
struct ConflictFlags {
    bool OverwriteAll = false;
    bool SkipAll = false;
    bool CancelAll = false;
};

// The codes the target-exists dialog ends with: one per button; closing it gives less than 10.
enum TargetExistsCode : int {
    kTargetOverwrite = 10,     // button 1
    kTargetOverwriteAll = 11,  // button 4
    kTargetButton2 = 12,       // Skip (batch) or Rename (single)
    kTargetSkipAll = 13,       // button 5
    kTargetButton3 = 14,       // Rename (batch) or Cancel (single)
    kTargetCancelAll = 15,     // button 6
};

// What the target-exists dialog shows. ButtonTexts are buttons 1 to 6 in that order; in the
// single form buttons 4 to 6 are hidden and their texts empty.
struct TargetExistsQuestion {
    ConflictForm Form = ConflictForm::BatchForm;
    std::string Caption;
    std::string Message;
    std::array<std::string, 6> ButtonTexts;
};

// What the rename dialog shows: the edit box starts with BaseName, all of it selected.
struct RenameQuestion {
    std::string Caption;
    std::string RenameText;
    std::string CancelText;
    std::string BaseName;
};

// The two modal questions, shown by the window; tests answer them from a script.
class ConflictDialogs {
  public:
    virtual ~ConflictDialogs() = default;
    // Shows the target-exists dialog (focus on "Overwrite") and returns the code it ended with.
    virtual int AskTargetExistsDialog(const TargetExistsQuestion& question) = 0;
    // Shows the rename dialog; returns true with the edited text when "Rename" was chosen.
    virtual bool AskRenameDialog(const RenameQuestion& question, std::string& editedText) = 0;
};

}  // namespace velorith
