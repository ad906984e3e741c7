#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/UiStrings.h"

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

// What an answer to the target-exists question means. The batch form offers all but Cancel;
// the single form offers Overwrite, Rename and Cancel.
enum class ConflictAnswer { Overwrite, Skip, Rename, Cancel, OverwriteAll, SkipAll, CancelAll };

// The meaning of the code the dialog ended with in a form. The close box, and a code no button
// of the form gives, mean Cancel All in the batch form and Cancel in the single form.
ConflictAnswer AnswerForCode(ConflictForm form, int code);
// The code of the button that gives answer in a form; for an answer the form has no button
// for, the code of the close box (0), which cancels.
int CodeForAnswer(ConflictForm form, ConflictAnswer answer);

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
    // Asks whether to write over a file Cancel All could not give back (message says why);
    // true for Yes. Where no one can answer, the file is left alone.
    virtual bool AskWriteWithoutUndo(const std::string& /*message*/) { return false; }
};

// The target-exists question for an output path: captions and button texts of the form, and
// the message "087" with the path put in place of its first "$" (before the text without one).
TargetExistsQuestion MakeTargetExistsQuestion(const std::string& outputPath, ConflictForm form,
                                              const UiStrings& strings);

// The rename question for an output path: the edit box starts with its base name.
RenameQuestion MakeRenameQuestion(const std::string& outputPath, const UiStrings& strings);

// The path a rename gives: the folder part and extension of outputPath around the edited text,
// which is taken unchecked (an empty text or one with a "/" into a subfolder included).
std::string RenamedOutputPath(const std::string& outputPath, const std::string& editedText);

// Asks what to do with an output file that exists. Returns true when this file is to be
// skipped. Otherwise the caller writes under outputPath (a rename may have changed it) unless
// flags.CancelAll is now set. A Rename whose name box is cancelled asks the question again; a
// Rename to a name something already has asks it about that name.
// Flags are only ever set, never cleared.
bool AskTargetExists(std::string& outputPath, ConflictForm form, ConflictFlags& flags,
                     const UiStrings& strings, ConflictDialogs& dialogs);

// Asks for a new name for an output; true with the new full path in outputPath when the user
// confirmed, false with outputPath unchanged otherwise.
bool AskNewName(std::string& outputPath, const UiStrings& strings, ConflictDialogs& dialogs);

}  // namespace velorith
