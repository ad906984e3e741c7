/*
 * Settles what happens to an output file that already exists. The form decides which answers
 * count, closing counts as cancelling, and the asking loop records each "All" answer in the run's
 * flags for the files that follow.
 */
#include "batch/OutputConflicts.h"

#include "core/FileQueries.h"

namespace velorith {

bool FormOffers(ConflictForm form, ConflictAnswer answer) {
    if (form == ConflictForm::BatchForm)
        return answer != ConflictAnswer::Cancel;
    return answer == ConflictAnswer::Overwrite || answer == ConflictAnswer::Rename ||
           answer == ConflictAnswer::Cancel;
}

ConflictAnswer CloseAnswer(ConflictForm form) {
    return form == ConflictForm::BatchForm ? ConflictAnswer::CancelAll : ConflictAnswer::Cancel;
}

bool Skips(ConflictAnswer answer) {
    return answer == ConflictAnswer::Skip || answer == ConflictAnswer::SkipAll;
}

bool Cancels(ConflictAnswer answer) {
    return answer == ConflictAnswer::Cancel || answer == ConflictAnswer::CancelAll;
}

ConflictAnswer AskTargetExists(std::string& outputPath, ConflictForm form, ConflictFlags& flags,
                               ConflictQuestions& questions) {
    for (;;) {
        ConflictAnswer answer = questions.AskTargetExists(outputPath, form);
        // An answer the form lacks is read as the close box: Skip in the single form becomes
        // Cancel, which ends the loop with flags.CancelAll set.
        if (!FormOffers(form, answer))
            answer = CloseAnswer(form);
        // Every answer has a case here, so the loop only ends by a return; only a Rename that is
        // refused or lands on a taken name goes round again.
        switch (answer) {
            // Overwrite and Skip leave flags untouched, so they settle this one file only.
            case ConflictAnswer::Overwrite:
            case ConflictAnswer::Skip:
                return answer;
            case ConflictAnswer::OverwriteAll:
                flags.OverwriteAll = true;
                return answer;
            case ConflictAnswer::SkipAll:
                flags.SkipAll = true;
                return answer;
            case ConflictAnswer::Rename:
                // A cancelled rename takes back the Rename answer, not the whole run: the
                // question comes again. So does a name that is taken, now about that name: a
                // rename never writes over another file unasked.
                if (questions.AskNewName(outputPath) && !IsExistingEntry(outputPath) &&
                    !IsSymbolicLink(outputPath))
                    return answer;
                continue;
            case ConflictAnswer::Cancel:
            case ConflictAnswer::CancelAll:
                flags.CancelAll = true;
                return answer;
        }
    }
}

}  // namespace velorith
