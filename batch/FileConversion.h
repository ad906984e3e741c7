#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "batch/OutputConflicts.h"
#include "core/ConversionEngine.h"
#include "core/ConversionHost.h"
#include "core/FileByteSource.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/Lines.h"
#include "core/ScriptTemplate.h"
#include "core/UiStrings.h"

namespace velorith {

// How the conversion of one file ended.
enum class FileOutcome { Written, Stopped, Failed };

// Why a file failed, by meaning, so a window can say it in its own language.
enum class FailureKind {
    None,
    InputMissing,         // "does not exist"
    InputIsFolder,        // "is a folder"
    InputNotRegular,      // "is not a regular file": a pipe or device might never end a read
    OutputFolderMissing,  // "the output folder does not exist"
    InputUnreadable,      // "cannot be read: ..."
    OutputUnwritable,     // "cannot be written: ..."
    OutputAppeared,       // "appeared while its input was converted; not replaced"
    NotRestored,          // "could not be put back; its old content is kept in" (Cause: the copy)
    OutputIsLink,         // "is a link; passed over": it could lead anywhere outside the tree
    NotEnoughMemory,      // "not enough memory"
    OutputTooLarge,       // "the output would grow past 4 GiB" (the limit is the Cause)
};

// Why a file failed, in the interface language, with the system's own words (cause) after it
// when there are any.
std::string FailureReasonText(FailureKind kind, const std::string& cause, const UiStrings& texts);
// The same in the built-in English, as the command line says it ("does not exist", "cannot be
// read: " and the cause).
std::string EnglishFailureReason(FailureKind kind, const std::string& cause);

// Where the text of an input ended at a NUL byte: only the text before it was converted.
struct TextEndNotice {
    std::size_t Offset = std::string::npos;  // npos: no NUL, the whole input was converted
    bool Utf16Mark = false;                  // the input starts with a UTF-16 byte-order mark
    bool Cut() const { return Offset != std::string::npos; }
    friend bool operator==(const TextEndNotice&, const TextEndNotice&) = default;
};

// "NUL byte at offset 12; the text ends there", with a hint when the file is UTF-16.
std::string TextEndWarning(const TextEndNotice& notice, const UiStrings& texts);

// Path is the file the outcome is about: the output when written or when the output failed,
// the input when stopped or when the input failed. Kind says why a file failed; Cause holds
// what goes with it: the system's own words for a failed read or write, the limit for an
// output grown too large (empty for the other failures). Each caller words the two.
struct FileConversionResult {
    FileOutcome Outcome = FileOutcome::Failed;
    std::string Path;
    FailureKind Kind = FailureKind::None;
    std::string Cause;
    // Set for a converted input that held a NUL byte.
    TextEndNotice TextEnd;
};

// One file to convert. Input and Output, when set, stand in for the files at InputPath and
// OutputPath (standard input and output on the command line); InputPath then only names it.
struct FileConversionJob {
    const std::string& InputPath;
    const std::string& OutputPath;
    ConversionMode Mode;
    const ScriptTemplate& Script;
    const CleanupOptions& Options;
    ConversionHost& Host;
    const FileBuffer* Input = nullptr;
    // The file at InputPath, already opened by the caller (OpenInput), so that it is opened
    // and asked for its status once.
    FileByteSource* Opened = nullptr;
    int OpenedError = 0;           // why Opened could not be opened, when it could not
    ByteOutput* Output = nullptr;  // the caller flushes it once the conversion is done
    // How a file output takes its place: MustBeNew when the caller saw no file there.
    OutputRules Rules = {};
    // Called once the conversion has run and was not stopped, before the output is written.
    std::function<void()> OnConverted = nullptr;
};

// None when a file exists at path; otherwise why it cannot be an input (InputIsFolder,
// InputNotRegular, InputMissing).
FailureKind InputProblemKind(const std::string& path);

// Opens the file at path into source. Returns the same problem as InputProblemKind (None when
// the file can be an input), looked at once; openError is then 0 or why it cannot be read.
FailureKind OpenInput(const std::string& path, FileByteSource& source, int& openError);

// What becomes of the output a file is about to be converted into.
enum class OutputStep {
    Write,   // convert into it
    Skip,    // it exists and stays: the input is passed over
    Cancel,  // the question about it was cancelled: nothing more is written
    Fail,    // it cannot be written (Failure says why)
};

struct OutputResolution {
    OutputStep Step = OutputStep::Write;
    // Write: a file may be there and is replaced; otherwise one that appears during the
    // conversion is not (OutputRules::MustBeNew).
    bool MayExist = false;
    FileConversionResult Failure;  // Fail: the output's path and why
};

// How the caller meets an output that exists.
struct ExistingOutputRules {
    ConflictForm Form = ConflictForm::BatchForm;
    // The caller's "All" answers: with Overwrite All nothing is looked at or asked, with Skip
    // All an existing output is skipped unasked. Set by the answers given here.
    ConflictFlags& Flags;
    // Who is asked about an existing output; null: it is skipped.
    ConflictQuestions* Questions = nullptr;
    // The output appeared while its input was converted (FailureKind::OutputAppeared): asked
    // about as existing, whatever is there now.
    bool Appeared = false;
};

// Decides about the output at outputPath before its input is converted: a symbolic link is
// refused (no answer writes through it; a caller that lets the user name a link resolves it
// first, ResolveChosenOutput), an existing output is asked about unless the flags settle it. A
// Rename changes outputPath.
OutputResolution ResolveExistingOutput(std::string& outputPath, const ExistingOutputRules& rules);

// Converts one file: checks the input and the output folder, refuses an output name that is a
// symbolic link (a caller that lets the user name a link resolves it first, ResolveChosenOutput),
// streams the input through the
// conversion (ConvertStream) into a temporary file beside the output and, unless the stop flag is
// set after the conversion, puts it in place of the output. A stopped or failed conversion leaves
// the output as it was. An output that cannot be opened is still converted (into nothing), so the
// host sees the same progress and stop test as for any file.
FileConversionResult ConvertOneFile(const FileConversionJob& job);

}  // namespace velorith
