#include "batch/OutputConflicts.h"

#include <span>

#include "core/FileQueries.h"
#include "core/PathParts.h"

namespace velorith {

namespace {
// Each form's buttons in order with what they mean; the place of a code is its button.
struct ButtonMeaning {
    int Code;
    ConflictAnswer Answer;
};
constexpr ButtonMeaning kBatchButtons[] = {
    {kTargetOverwrite, ConflictAnswer::Overwrite},
    {kTargetButton2, ConflictAnswer::Skip},
    {kTargetButton3, ConflictAnswer::Rename},
    {kTargetOverwriteAll, ConflictAnswer::OverwriteAll},
    {kTargetSkipAll, ConflictAnswer::SkipAll},
    {kTargetCancelAll, ConflictAnswer::CancelAll},
};
constexpr ButtonMeaning kSingleButtons[] = {
    {kTargetOverwrite, ConflictAnswer::Overwrite},
    {kTargetButton2, ConflictAnswer::Rename},
    {kTargetButton3, ConflictAnswer::Cancel},
};
constexpr int kCloseBoxCode = 0;

std::span<const ButtonMeaning> ButtonsOf(ConflictForm form) {
    if (form == ConflictForm::BatchForm)
        return kBatchButtons;
    return kSingleButtons;
}
}  // namespace

ConflictAnswer AnswerForCode(ConflictForm form, int code) {
    for (const ButtonMeaning& button : ButtonsOf(form))
        if (button.Code == code)
            return button.Answer;
    return form == ConflictForm::BatchForm ? ConflictAnswer::CancelAll : ConflictAnswer::Cancel;
}

int CodeForAnswer(ConflictForm form, ConflictAnswer answer) {
    for (const ButtonMeaning& button : ButtonsOf(form))
        if (button.Answer == answer)
            return button.Code;
    return kCloseBoxCode;
}

TargetExistsQuestion MakeTargetExistsQuestion(const std::string& outputPath, ConflictForm form,
                                              const UiStrings& strings) {
    TargetExistsQuestion question;
    question.Form = form;
    question.Caption = strings.Text(TextKey::TargetExistsCaption);
    question.Message = PutNameInText(strings.Text(TextKey::TargetExistsMessage), outputPath,
                                     NameWithoutPlaceholder::Before);
    if (form == ConflictForm::BatchForm) {
        question.ButtonTexts = {
            strings.Text(TextKey::Overwrite), strings.Text(TextKey::Skip),
            strings.Text(TextKey::Rename),    strings.Text(TextKey::OverwriteAll),
            strings.Text(TextKey::SkipAll),   strings.Text(TextKey::CancelAll)};
    } else {
        question.ButtonTexts = {strings.Text(TextKey::Overwrite),
                                strings.Text(TextKey::Rename),
                                strings.Text(TextKey::Cancel),
                                "",
                                "",
                                ""};
    }
    return question;
}

RenameQuestion MakeRenameQuestion(const std::string& outputPath, const UiStrings& strings) {
    RenameQuestion question;
    question.Caption = strings.Text(TextKey::RenameOutputFile);
    question.RenameText = strings.Text(TextKey::Rename);
    question.CancelText = strings.Text(TextKey::Cancel);
    question.BaseName = std::string(BaseNamePart(outputPath));
    return question;
}

std::string RenamedOutputPath(const std::string& outputPath, const std::string& editedText) {
    std::string path(FolderPart(outputPath));
    path += editedText;
    path += ExtensionPart(outputPath);
    return path;
}

bool AskTargetExists(std::string& outputPath, ConflictForm form, ConflictFlags& flags,
                     const UiStrings& strings, ConflictDialogs& dialogs) {
    for (;;) {
        const int code =
            dialogs.AskTargetExistsDialog(MakeTargetExistsQuestion(outputPath, form, strings));
        switch (AnswerForCode(form, code)) {
            case ConflictAnswer::Overwrite:
                return false;
            case ConflictAnswer::OverwriteAll:
                flags.OverwriteAll = true;
                return false;
            case ConflictAnswer::Skip:
                return true;
            case ConflictAnswer::SkipAll:
                flags.SkipAll = true;
                return true;
            case ConflictAnswer::Rename:
                // A cancelled rename takes back the Rename answer, not the whole run: the
                // question comes again. So does a name that is taken, now about that name: a
                // rename never writes over another file unasked.
                if (AskNewName(outputPath, strings, dialogs) && !IsExistingEntry(outputPath) &&
                    !IsSymbolicLink(outputPath))
                    return false;
                continue;
            case ConflictAnswer::Cancel:
            case ConflictAnswer::CancelAll:
                break;
        }
        flags.CancelAll = true;
        return false;
    }
}

bool AskNewName(std::string& outputPath, const UiStrings& strings, ConflictDialogs& dialogs) {
    const RenameQuestion question = MakeRenameQuestion(outputPath, strings);
    std::string edited = question.BaseName;
    if (!dialogs.AskRenameDialog(question, edited))
        return false;
    outputPath = RenamedOutputPath(outputPath, edited);
    return true;
}

}  // namespace velorith
