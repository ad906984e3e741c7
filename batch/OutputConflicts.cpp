#include "batch/OutputConflicts.h"

#include "core/FileIo.h"
#include "core/PathParts.h"

namespace velorith {

namespace {
// Keys of the texts both dialogs show.
constexpr int kCaptionKey = 86;
constexpr int kMessageKey = 87;
constexpr int kOverwriteKey = 88;
constexpr int kOverwriteAllKey = 89;
constexpr int kSkipKey = 90;
constexpr int kSkipAllKey = 91;
constexpr int kRenameKey = 92;
constexpr int kCancelAllKey = 93;
constexpr int kRenameCaptionKey = 94;
constexpr int kCancelKey = 68;
}  // namespace

TargetExistsQuestion MakeTargetExistsQuestion(const std::string& outputPath, ConflictForm form,
                                              const UiStrings& strings) {
    TargetExistsQuestion question;
    question.Form = form;
    question.Caption = strings.Text(kCaptionKey);
    question.Message =
        PutNameInText(strings.Text(kMessageKey), outputPath, NameWithoutPlaceholder::Before);
    if (form == ConflictForm::BatchForm) {
        question.ButtonTexts = {strings.Text(kOverwriteKey), strings.Text(kSkipKey),
                                strings.Text(kRenameKey),    strings.Text(kOverwriteAllKey),
                                strings.Text(kSkipAllKey),   strings.Text(kCancelAllKey)};
    } else {
        question.ButtonTexts = {strings.Text(kOverwriteKey),
                                strings.Text(kRenameKey),
                                strings.Text(kCancelKey),
                                "",
                                "",
                                ""};
    }
    return question;
}

RenameQuestion MakeRenameQuestion(const std::string& outputPath, const UiStrings& strings) {
    RenameQuestion question;
    question.Caption = strings.Text(kRenameCaptionKey);
    question.RenameText = strings.Text(kRenameKey);
    question.CancelText = strings.Text(kCancelKey);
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
    const int code =
        dialogs.AskTargetExistsDialog(MakeTargetExistsQuestion(outputPath, form, strings));
    // Rename: write under the new path when confirmed; a cancelled rename gives up.
    auto rename = [&] {
        if (!AskNewName(outputPath, strings, dialogs))
            flags.CancelAll = true;
        return false;
    };
    if (form == ConflictForm::BatchForm) {
        switch (code) {
            case kTargetOverwrite:
                return false;
            case kTargetOverwriteAll:
                flags.OverwriteAll = true;
                return false;
            case kTargetButton2:  // Skip
                return true;
            case kTargetSkipAll:
                flags.SkipAll = true;
                return true;
            case kTargetButton3:  // Rename
                return rename();
            default:  // Cancel All, the close box, or a code no button gives
                flags.CancelAll = true;
                return false;
        }
    }
    switch (code) {
        case kTargetOverwrite:
            return false;
        case kTargetButton2:  // Rename
            return rename();
        default:  // Cancel, the close box, or a code of a hidden button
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

std::size_t DeleteWrittenFiles(const std::vector<std::string>& writtenFiles) {
    std::size_t deleted = 0;
    for (const auto& path : writtenFiles)
        if (DeleteFileAt(path))
            ++deleted;
    return deleted;
}

}  // namespace velorith
