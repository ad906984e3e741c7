#pragma once

#include <array>
#include <string>

#include "batch/OutputConflicts.h"
#include "core/UiStrings.h"

namespace velorith {

// What the target-exists dialog shows. Buttons 1 to 6 have ButtonTexts and give ButtonAnswers
// in that order; in the single form buttons 4 to 6 are hidden and their texts empty. The close
// box gives Closed.
struct TargetExistsQuestion {
    ConflictForm Form = ConflictForm::BatchForm;
    std::string Caption;
    std::string Message;
    std::array<std::string, 6> ButtonTexts;
    std::array<ConflictAnswer, 6> ButtonAnswers{};
    ConflictAnswer Closed = ConflictAnswer::CancelAll;
};

// What the rename dialog shows: the edit box starts with BaseName, all of it selected.
struct RenameQuestion {
    std::string Caption;
    std::string RenameText;
    std::string CancelText;
    std::string BaseName;
};

// The window's modal questions about existing outputs; tests answer them from a script.
class ConflictDialogs {
  public:
    virtual ~ConflictDialogs() = default;
    // Shows the target-exists dialog (focus on "Overwrite") and returns the answer chosen.
    virtual ConflictAnswer AskTargetExistsDialog(const TargetExistsQuestion& question) = 0;
    // Shows the rename dialog; returns true with the edited text when "Rename" was chosen.
    virtual bool AskRenameDialog(const RenameQuestion& question, std::string& editedText) = 0;
    // Asks whether to write over a file Cancel All could not give back (message says why);
    // true for Yes. Where no one can answer, the file is left alone.
    virtual bool AskWriteWithoutUndoDialog(const std::string& /*message*/) { return false; }
};

// The target-exists question for an output path: captions, button texts and answers of the
// form, and the message "087" with the path put in place of its first "$" (before the text
// without one).
TargetExistsQuestion MakeTargetExistsQuestion(const std::string& outputPath, ConflictForm form,
                                              const UiStrings& strings);

// The rename question for an output path: the edit box starts with its base name.
RenameQuestion MakeRenameQuestion(const std::string& outputPath, const UiStrings& strings);

// The path a rename gives: the folder part and extension of outputPath around the edited text,
// which is taken unchecked (an empty text or one with a "/" into a subfolder included).
std::string RenamedOutputPath(const std::string& outputPath, const std::string& editedText);

// Asks for a new name for an output; true with the new full path in outputPath when the user
// confirmed, false with outputPath unchanged otherwise.
bool AskNewName(std::string& outputPath, const UiStrings& strings, ConflictDialogs& dialogs);

// The batch's and the Single File page's questions put as the window's dialogs, in the
// interface language of strings.
class DialogConflictQuestions : public ConflictQuestions {
  public:
    DialogConflictQuestions(const UiStrings& strings, ConflictDialogs& dialogs)
        : strings_(strings), dialogs_(dialogs) {}

    ConflictAnswer AskTargetExists(const std::string& outputPath, ConflictForm form) override;
    bool AskNewName(std::string& outputPath) override;
    bool AskWriteWithoutUndo(const std::string& outputPath) override;

  private:
    const UiStrings& strings_;
    ConflictDialogs& dialogs_;
};

}  // namespace velorith
