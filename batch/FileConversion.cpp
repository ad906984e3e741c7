#include "batch/FileConversion.h"

#include <cerrno>
#include <cstring>

#include "core/FileQueries.h"
#include "core/PathParts.h"
#include "core/StreamConversion.h"

namespace velorith {

namespace {

FileConversionResult Failure(const std::string& path, FailureKind kind, std::string cause = {}) {
    return {FileOutcome::Failed, path, kind, std::move(cause), {}};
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

namespace {

// The wording of a failure from the texts textOf gives for each key: the window's in its
// language, the command line's the built-in English ones.
template <typename TextOf>
std::string FailureReasonFrom(FailureKind kind, const std::string& cause, TextOf textOf) {
    std::string reason;
    switch (kind) {
        case FailureKind::InputMissing:
            reason = textOf(TextKey::InputMissing);
            break;
        case FailureKind::InputIsFolder:
            reason = textOf(TextKey::InputIsFolder);
            break;
        case FailureKind::InputNotRegular:
            reason = textOf(TextKey::InputNotRegular);
            break;
        case FailureKind::OutputFolderMissing:
            reason = textOf(TextKey::OutputFolderMissing);
            break;
        case FailureKind::InputUnreadable:
            reason = textOf(TextKey::InputUnreadable);
            break;
        case FailureKind::OutputUnwritable:
            reason = textOf(TextKey::OutputUnwritable);
            break;
        case FailureKind::OutputAppeared:
            reason = textOf(TextKey::OutputAppeared);
            break;
        case FailureKind::NotRestored:
            reason = textOf(TextKey::NotRestored);
            break;
        case FailureKind::OutputIsLink:
            reason = textOf(TextKey::OutputIsLink);
            break;
        case FailureKind::NotEnoughMemory:
            reason = textOf(TextKey::NotEnoughMemory);
            break;
        case FailureKind::OutputTooLarge:
            // The limit is the cause, and takes the place of $.
            return PutNameInText(textOf(TextKey::OutputGrowsTooLarge), cause,
                                 NameWithoutPlaceholder::After);
        case FailureKind::None:
            break;
    }
    if (cause.empty())
        return reason;
    return reason.empty() ? cause : reason + " " + cause;
}

}  // namespace

std::string FailureReasonText(FailureKind kind, const std::string& cause, const UiStrings& texts) {
    return FailureReasonFrom(kind, cause, [&texts](TextKey key) { return texts.Text(key); });
}

std::string EnglishFailureReason(FailureKind kind, const std::string& cause) {
    return FailureReasonFrom(kind, cause, [](TextKey key) {
        return std::string(UiStrings::EnglishDefault(static_cast<int>(key)));
    });
}

FailureKind OpenInput(const std::string& path, FileByteSource& source, int& openError) {
    openError = source.Open(path);
    // The open already said nothing is there; any other refusal needs one look at what is.
    if (openError == ENOENT || openError == ENOTDIR)
        return FailureKind::InputMissing;
    if (openError != 0)
        return InputProblemKind(path);
    if (!source.IsRegularFile())
        return source.IsFolder() ? FailureKind::InputIsFolder : FailureKind::InputNotRegular;
    return FailureKind::None;
}

FailureKind InputProblemKind(const std::string& path) {
    if (IsExistingFile(path))
        return FailureKind::None;
    if (!path.empty() && IsExistingFolder(path))
        return FailureKind::InputIsFolder;
    // Pipes and devices could block a read or never end it.
    return IsExistingEntry(path) ? FailureKind::InputNotRegular : FailureKind::InputMissing;
}

OutputResolution ResolveExistingOutput(std::string& outputPath, const ExistingOutputRules& rules) {
    OutputResolution resolution;
    // A link planted in the tree could lead to any file; no answer about existing outputs
    // (Overwrite All, --overwrite) writes through it. One that appeared is refused at the open.
    if (!rules.Appeared && IsSymbolicLink(outputPath)) {
        resolution.Step = OutputStep::Fail;
        resolution.Failure = Failure(outputPath, FailureKind::OutputIsLink);
        return resolution;
    }
    ConflictFlags& flags = rules.Flags;
    // Not looked at after Overwrite All, which asks no more.
    resolution.MayExist = flags.OverwriteAll || rules.Appeared || IsExistingFile(outputPath);
    if (!resolution.MayExist || (flags.OverwriteAll && !rules.Appeared))
        return resolution;
    if (flags.SkipAll || !rules.Questions) {
        resolution.Step = OutputStep::Skip;
        return resolution;
    }
    const std::string asked = outputPath;
    const ConflictAnswer answer = AskTargetExists(outputPath, rules.Form, flags, *rules.Questions);
    if (Skips(answer))
        resolution.Step = OutputStep::Skip;
    else if (Cancels(answer))
        resolution.Step = OutputStep::Cancel;
    else if (outputPath != asked)
        // A taken name has been asked about; a free one must stay free.
        resolution.MayExist = IsExistingEntry(outputPath) || IsSymbolicLink(outputPath);
    return resolution;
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
        if (const FailureKind problem = OpenInput(job.InputPath, file, openError);
            problem != FailureKind::None)
            return Failure(job.InputPath, problem);
    }
    if (!job.Output && !IsExistingFolder(std::string(FolderPart(job.OutputPath))))
        return Failure(job.OutputPath, FailureKind::OutputFolderMissing);
    if (openError != 0)
        return Failure(job.InputPath, FailureKind::InputUnreadable, std::strerror(openError));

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
            return Failure(job.OutputPath, FailureKind::OutputIsLink);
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
        return Failure(job.InputPath, FailureKind::NotEnoughMemory);
    if (streamed.Outcome == StreamOutcome::TooLarge)
        return Failure(job.InputPath, FailureKind::OutputTooLarge, ByteLimitText(kLineGrowthLimit));
    if (streamed.Outcome == StreamOutcome::ReadFailed)
        return Failure(job.InputPath, FailureKind::InputUnreadable, std::strerror(file.Error()));
    if (job.Host.StopRequested())
        return {FileOutcome::Stopped, job.InputPath, FailureKind::None, {}, {}};
    if (job.OnConverted)
        job.OnConverted();

    if (!opened || (!job.Output && !writer.Commit(&cause))) {
        // The caller turns this into the question about an existing output.
        if (writer.Refusal() == CommitRefusal::Appeared)
            return Failure(job.OutputPath, FailureKind::OutputAppeared);
        return Failure(job.OutputPath, FailureKind::OutputUnwritable, cause);
    }
    return {FileOutcome::Written,
            job.OutputPath,
            FailureKind::None,
            {},
            {streamed.TextEnd, streamed.Utf16Mark}};
}

}  // namespace velorith
