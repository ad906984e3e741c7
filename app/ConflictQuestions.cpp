/*
 * Builds the questions shown when an output file already exists, and turns the user's answers into
 * results for the batch and the Single File page. MakeTargetExistsQuestion and MakeRenameQuestion
 * only assemble captions, texts and answers, so they can be checked without a window.
 * DialogConflictQuestions hands those questions to a ConflictDialogs implementation, which shows
 * them and returns the choice. A rename keeps the old path's folder and extension and swaps in the
 * edited base name.
 */
#include "app/ConflictQuestions.h"

#include "core/PathParts.h"

namespace velorith {

TargetExistsQuestion MakeTargetExistsQuestion(const std::string& outputPath, ConflictForm form,
                                              const UiStrings& strings) {
    using A = ConflictAnswer;
    TargetExistsQuestion question;
    question.Form = form;
    question.Caption = strings.Text(TextKey::TargetExistsCaption);
    question.Message = PutNameInText(strings.Text(TextKey::TargetExistsMessage), outputPath,
                                     NameWithoutPlaceholder::Before);
    // The close box's answer is chosen by the form, apart from the six buttons.
    question.Closed = CloseAnswer(form);
    // The batch form offers answers that also settle every later conflict; the single form has
    // only three visible buttons.
    if (form == ConflictForm::BatchForm) {
        question.ButtonTexts = {
            strings.Text(TextKey::Overwrite), strings.Text(TextKey::Skip),
            strings.Text(TextKey::Rename),    strings.Text(TextKey::OverwriteAll),
            strings.Text(TextKey::SkipAll),   strings.Text(TextKey::CancelAll)};
        question.ButtonAnswers = {A::Overwrite,    A::Skip,    A::Rename,
                                  A::OverwriteAll, A::SkipAll, A::CancelAll};
    } else {
        question.ButtonTexts = {strings.Text(TextKey::Overwrite),
                                strings.Text(TextKey::Rename),
                                strings.Text(TextKey::Cancel),
                                "",
                                "",
                                ""};
        // The hidden buttons close the question, should anything press them.
        question.ButtonAnswers = {A::Overwrite, A::Rename, A::Cancel,
                                  A::Cancel,    A::Cancel, A::Cancel};
    }
    return question;
}

RenameQuestion MakeRenameQuestion(const std::string& outputPath, const UiStrings& strings) {
    RenameQuestion question;
    question.Caption = strings.Text(TextKey::RenameOutputFile);
    question.RenameText = strings.Text(TextKey::Rename);
    question.CancelText = strings.Text(TextKey::Cancel);
    // The rename dialog's edit box starts from this name, without folder or extension.
    question.BaseName = std::string(BaseNamePart(outputPath));
    return question;
}

std::string RenamedOutputPath(const std::string& outputPath, const std::string& editedText) {
    // For example, "out/page.htm" with the edited text "index" gives "out/index.htm": folder part,
    // then the text, then the old extension.
    std::string path(FolderPart(outputPath));
    path += editedText;
    path += ExtensionPart(outputPath);
    return path;
}

bool AskNewName(std::string& outputPath, const UiStrings& strings, ConflictDialogs& dialogs) {
    const RenameQuestion question = MakeRenameQuestion(outputPath, strings);
    // Confirming the untouched text rebuilds a path with the same folder, name and extension.
    std::string edited = question.BaseName;
    // On cancel outputPath is left as it was, so the caller can still use the original target.
    if (!dialogs.AskRenameDialog(question, edited))
        return false;
    outputPath = RenamedOutputPath(outputPath, edited);
    return true;
}

ConflictAnswer DialogConflictQuestions::AskTargetExists(const std::string& outputPath,
                                                        ConflictForm form) {
    return dialogs_.AskTargetExistsDialog(MakeTargetExistsQuestion(outputPath, form, strings_));
}

bool DialogConflictQuestions::AskNewName(std::string& outputPath) {
    return velorith::AskNewName(outputPath, strings_, dialogs_);
}

bool DialogConflictQuestions::AskWriteWithoutUndo(const std::string& outputPath) {
    // The path goes in place of the message's placeholder, or before the text when it has none.
    return dialogs_.AskWriteWithoutUndoDialog(PutNameInText(
        strings_.Text(TextKey::WriteWithoutUndo), outputPath, NameWithoutPlaceholder::Before));
}

}  // namespace velorith
