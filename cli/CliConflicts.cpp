/*
 * Turns the overwrite and skip options into answers. With neither option, each existing output is
 * printed, counted in Reported and answered Skip, so the caller can treat a nonzero count as
 * failure.
 */
#include "cli/CliConflicts.h"

namespace velorith::cli {

std::string ExistingOutputMessage(const std::string& outputPath) {
    return outputPath +
           ": exists; nothing written (use --overwrite to replace it or --skip-existing to pass "
           "it over)";
}

ConflictAnswer CliConflictDialogs::AskTargetExists(const std::string& outputPath, ConflictForm) {
    if (policy_.Overwrite)
        return ConflictAnswer::OverwriteAll;
    if (policy_.SkipExisting)
        return ConflictAnswer::SkipAll;
    ++Reported;
    status_.Print(ExistingOutputMessage(outputPath));
    return ConflictAnswer::Skip;
}

}  // namespace velorith::cli
