#include "batch/FileConversion.h"

#include <cstring>

#include "core/FileQueries.h"
#include "core/PathParts.h"
#include "core/StreamConversion.h"

namespace velorith {

namespace {

FileConversionResult Failure(const std::string& path, FailureKind kind, std::string reason,
                             std::string cause = {}) {
    return {FileOutcome::Failed, path, std::move(reason), std::move(cause), kind, {}};
}

}  // namespace

std::string TextEndWarning(const TextEndNotice& notice, const UiStrings& texts) {
    std::string warning =
        PutNameInText(texts.Text(TextKey::TextEndsAtNul), std::to_string(notice.Offset),
                      NameWithoutPlaceholder::After);
    if (notice.Utf16Mark)
        warning += "; " + texts.Text(TextKey::Utf16Page);
    return warning;
}

std::string OpenInput(const std::string& path, FileByteSource& source, int& openError) {
    openError = source.Open(path);
    if (openError != 0)
        return InputProblem(path);
    if (!source.IsRegularFile())
        return source.IsFolder() ? "is a folder" : "is not a regular file";
    return {};
}

FailureKind InputProblemKind(const std::string& path) {
    if (IsExistingFile(path))
        return FailureKind::None;
    if (!path.empty() && IsExistingFolder(path))
        return FailureKind::InputIsFolder;
    // Pipes and devices could block a read or never end it.
    return IsExistingEntry(path) ? FailureKind::InputNotRegular : FailureKind::InputMissing;
}

std::string InputProblem(const std::string& path) {
    switch (InputProblemKind(path)) {
        case FailureKind::InputIsFolder:
            return "is a folder";
        case FailureKind::InputNotRegular:
            return "is not a regular file";
        case FailureKind::InputMissing:
            return "does not exist";
        default:
            return {};
    }
}

// Reads the input and writes the output a piece at a time, with no line list in between: a
// file or given bytes in, a file or a given output out.
FileConversionResult ConvertOneFile(const FileConversionJob& job) {
    FileByteSource own;
    FileByteSource& file = job.Opened ? *job.Opened : own;
    MemoryByteSource given(job.Input ? job.Input->View() : std::string_view());
    ByteSource& source = job.Input ? static_cast<ByteSource&>(given) : file;
    int openError = job.Opened ? job.OpenedError : 0;
    if (!job.Input && !job.Opened) {
        if (std::string problem = OpenInput(job.InputPath, file, openError); !problem.empty())
            return Failure(job.InputPath, InputProblemKind(job.InputPath), std::move(problem));
    }
    if (!job.Output && !IsExistingFolder(std::string(FolderPart(job.OutputPath))))
        return Failure(job.OutputPath, FailureKind::OutputFolderMissing,
                       "the output folder does not exist");
    if (openError != 0) {
        const std::string cause = std::strerror(openError);
        return Failure(job.InputPath, FailureKind::InputUnreadable, "cannot be read: " + cause,
                       cause);
    }

    // A file output streams into a temporary file beside it, which replaces it only on Commit;
    // dropped without it (a stop), the output stays as it was. One that cannot be opened is
    // still converted (into nothing), so the host sees the same progress and stop test.
    std::string cause;
    FileByteOutput writer;
    DroppedBytes dropped;
    bool opened = true;
    ByteOutput* output = job.Output;
    if (!output) {
        // Looked at last before the open: a link planted in the tree could lead to any file.
        if (IsSymbolicLink(job.OutputPath))
            return Failure(job.OutputPath, FailureKind::OutputIsLink, kOutputIsLinkReason);
        OutputRules rules = job.Rules;
        // A new output shows no more than its input: a link to a file only root may read
        // must not become one anyone may read.
        if (!job.Input)
            rules.CreateMode = OutputModeFor(file.Mode());
        opened = writer.Open(job.OutputPath, &cause, rules);
        output = opened ? static_cast<ByteOutput*>(&writer) : &dropped;
    }
    if (const std::int64_t size = source.SizeHint(); size >= 0)
        output->Reserve(static_cast<std::size_t>(size) + static_cast<std::size_t>(size) / 4 + 4096);
    const StreamResult streamed =
        ConvertStream(source, *output, job.Mode, job.Script, job.Options, job.Host);
    if (streamed.Outcome == StreamOutcome::NoMemory)
        return Failure(job.InputPath, FailureKind::NotEnoughMemory, "not enough memory");
    if (streamed.Outcome == StreamOutcome::TooLarge) {
        const std::string limit = ByteLimitText(kLineGrowthLimit);
        return Failure(job.InputPath, FailureKind::OutputTooLarge,
                       "the output would grow past " + limit, limit);
    }
    if (streamed.Outcome == StreamOutcome::ReadFailed) {
        const std::string readCause = std::strerror(file.Error());
        return Failure(job.InputPath, FailureKind::InputUnreadable, "cannot be read: " + readCause,
                       readCause);
    }
    if (job.Host.StopRequested())
        return {FileOutcome::Stopped, job.InputPath, {}, {}, FailureKind::None, {}};
    if (job.OnConverted)
        job.OnConverted();

    if (!opened || (!job.Output && !writer.Commit(&cause))) {
        // The caller turns this into the question about an existing output.
        if (writer.Refusal() == CommitRefusal::Appeared)
            return Failure(job.OutputPath, FailureKind::OutputAppeared,
                           "appeared while its input was converted; not replaced");
        return Failure(job.OutputPath, FailureKind::OutputUnwritable, "cannot be written: " + cause,
                       cause);
    }
    return {FileOutcome::Written,
            job.OutputPath,
            {},
            {},
            FailureKind::None,
            {streamed.TextEnd, streamed.Utf16Mark}};
}

}  // namespace velorith
