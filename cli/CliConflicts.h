#pragma once

#include <cstddef>
#include <string>

#include "batch/OutputConflicts.h"
#include "cli/TerminalStatus.h"

namespace velorith::cli {

// How the command line meets an existing output: replace it, pass over it quietly, or (with
// neither) report it and pass over it.
struct ExistingOutputPolicy {
    bool Overwrite = false;
    bool SkipExisting = false;
};

// The message for an existing output that is kept because neither option was given.
std::string ExistingOutputMessage(const std::string& outputPath);

// Answers the target-exists question as the options say: --overwrite is "Overwrite All",
// --skip-existing "Skip All", and without either each existing output is reported and skipped.
class CliConflictDialogs : public ConflictQuestions {
  public:
    CliConflictDialogs(ExistingOutputPolicy policy, StatusLine& status)
        : policy_(policy), status_(status) {}

    ConflictAnswer AskTargetExists(const std::string& outputPath, ConflictForm form) override;

    std::size_t Reported = 0;

  private:
    ExistingOutputPolicy policy_;
    StatusLine& status_;
};

}  // namespace velorith::cli
