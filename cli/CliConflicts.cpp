#include "cli/CliConflicts.h"

namespace velorith::cli {

std::string ExistingOutputMessage(const std::string& outputPath) {
    return outputPath +
           ": exists; nothing written (use --overwrite to replace it or --skip-existing to pass "
           "it over)";
}

int CliConflictDialogs::AskTargetExistsDialog(const TargetExistsQuestion& question) {
    if (policy_.Overwrite)
        return CodeForAnswer(question.Form, ConflictAnswer::OverwriteAll);
    if (policy_.SkipExisting)
        return CodeForAnswer(question.Form, ConflictAnswer::SkipAll);
    ++Reported;
    status_.Print(ExistingOutputMessage(progress_.OutputPath));
    return CodeForAnswer(question.Form, ConflictAnswer::Skip);
}

}  // namespace velorith::cli
