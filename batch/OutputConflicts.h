#pragma once

#include <string>

namespace velorith {

// Which answers the target-exists question offers: the batch run's six, or the single-file
// conversion's three (Overwrite, Rename, Cancel).
enum class ConflictForm { BatchForm, SingleForm };

// What an answer to the target-exists question means. The batch form offers all but Cancel;
// the single form offers Overwrite, Rename and Cancel.
enum class ConflictAnswer { Overwrite, Skip, Rename, Cancel, OverwriteAll, SkipAll, CancelAll };

// True when form has a button for answer.
bool FormOffers(ConflictForm form, ConflictAnswer answer);
// What closing the question without a button means: Cancel All in the batch, Cancel alone.
ConflictAnswer CloseAnswer(ConflictForm form);
// Skip or Skip All: the output stays and its input is passed over.
bool Skips(ConflictAnswer answer);
// Cancel or Cancel All: nothing more is written.
bool Cancels(ConflictAnswer answer);

// "All" answers of one batch run; AskTargetExists only ever sets them.
struct ConflictFlags {
    bool OverwriteAll = false;
    bool SkipAll = false;
    bool CancelAll = false;
};

// Whoever answers the questions about existing outputs: the window's dialogs, the command
// line's options, a test's script.
class ConflictQuestions {
  public:
    virtual ~ConflictQuestions() = default;
    // The answer to "the output at outputPath exists"; one the form does not offer is taken as
    // the close box.
    virtual ConflictAnswer AskTargetExists(const std::string& outputPath, ConflictForm form) = 0;
    // A new name for the output at outputPath: true with the new full path in outputPath, false
    // with it unchanged when no name was given.
    virtual bool AskNewName(std::string& /*outputPath*/) { return false; }
    // Whether to write over the file at outputPath, which Cancel All could not give back. Where
    // no one can answer, the file is left alone.
    virtual bool AskWriteWithoutUndo(const std::string& /*outputPath*/) { return false; }
};

// Asks what to do with an output file that exists, until an answer settles it, and returns
// that answer: Overwrite or Overwrite All (write under outputPath), Rename (outputPath is now a
// name nothing has), Skip or Skip All, Cancel or Cancel All (flags.CancelAll is then set). A
// Rename whose name box is cancelled asks the question again; a Rename to a name something
// already has asks it about that name. Flags are only ever set, never cleared.
ConflictAnswer AskTargetExists(std::string& outputPath, ConflictForm form, ConflictFlags& flags,
                               ConflictQuestions& questions);

}  // namespace velorith
