#include "batch/FileConversion.h"

#include <cstring>

#include "core/PathParts.h"
#include "core/StreamConversion.h"

namespace velorith {

namespace {

// Where the lines of a file go when its output cannot even be opened: the conversion still
// runs (the bars move and the stop test follows as for any file), the lines are dropped.
class DiscardingSink : public LineSink {
  public:
    void AppendLine(std::string_view, std::string_view, std::string_view) override {}
};

FileConversionResult Failure(const std::string& path, FailureKind kind, std::string reason,
                             std::string cause = {}) {
    return {FileOutcome::Failed, path, std::move(reason), std::move(cause), kind, {}};
}

// A file into a file: read and written a piece at a time, no line list in between.
FileConversionResult ConvertFileToFile(const FileConversionJob& job) {
    FileByteSource own;
    FileByteSource& source = job.Opened ? *job.Opened : own;
    int openError = job.Opened ? job.OpenedError : 0;
    if (!job.Opened) {
        if (std::string problem = OpenInput(job.InputPath, source, openError); !problem.empty())
            return Failure(job.InputPath, InputProblemKind(job.InputPath), std::move(problem));
    }
    if (!IsExistingFolder(std::string(FolderPart(job.OutputPath))))
        return Failure(job.OutputPath, FailureKind::OutputFolderMissing,
                       "the output folder does not exist");
    if (openError != 0) {
        const std::string cause = std::strerror(openError);
        return Failure(job.InputPath, FailureKind::InputUnreadable, "cannot be read: " + cause,
                       cause);
    }

    // The statements stream into a temporary file beside the output, which replaces the
    // output only on Commit; dropped without it (a stop), the output stays as it was.
    std::string cause;
    FileByteOutput writer;
    DroppedBytes dropped;
    const bool opened = writer.Open(job.OutputPath, &cause);
    ByteOutput& output = opened ? static_cast<ByteOutput&>(writer) : dropped;
    if (const std::int64_t size = source.SizeHint(); size >= 0)
        output.Reserve(static_cast<std::size_t>(size) + static_cast<std::size_t>(size) / 4 + 4096);
    const StreamResult streamed =
        ConvertStream(source, output, job.Mode, job.Script, job.Options, job.Host);
    if (streamed.Outcome == StreamOutcome::ReadFailed) {
        const std::string readCause = std::strerror(source.Error());
        return Failure(job.InputPath, FailureKind::InputUnreadable, "cannot be read: " + readCause,
                       readCause);
    }
    if (job.Host.StopRequested())
        return {FileOutcome::Stopped, job.InputPath, {}, {}, FailureKind::None, {}};
    if (job.OnConverted)
        job.OnConverted();

    if (!opened || !writer.Commit(&cause))
        return Failure(job.OutputPath, FailureKind::OutputUnwritable, "cannot be written: " + cause,
                       cause);
    return {FileOutcome::Written,
            job.OutputPath,
            {},
            {},
            FailureKind::None,
            {streamed.TextEnd, streamed.Utf16Mark}};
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

FileConversionResult ConvertOneFile(const FileConversionJob& job) {
    if (!job.Input && !job.Output)
        return ConvertFileToFile(job);
    if (!job.Input) {
        if (std::string problem = InputProblem(job.InputPath); !problem.empty())
            return Failure(job.InputPath, InputProblemKind(job.InputPath), std::move(problem));
    }
    if (!job.Output && !IsExistingFolder(std::string(FolderPart(job.OutputPath))))
        return Failure(job.OutputPath, FailureKind::OutputFolderMissing,
                       "the output folder does not exist");

    LineList input;
    std::string cause;
    TextEndNotice textEnd;
    auto split = [&](const FileBuffer& data) {
        textEnd = {FindTextEnd(data.View()), StartsWithUtf16Mark(data.View())};
        AppendBufferLines(data, input);
    };
    if (job.Input) {
        if (job.OnRead)
            job.OnRead(*job.Input);
        split(*job.Input);
    } else {
        FileBuffer data;
        if (!ReadFileBuffer(job.InputPath, data, &cause))
            return Failure(job.InputPath, FailureKind::InputUnreadable, "cannot be read: " + cause,
                           cause);
        split(data);
    }

    // The lines stream into a temporary file beside the output, which replaces the output
    // only on Commit; dropped without it (a stop), the output stays as it was.
    LinesFileWriter writer;
    bool opened = true;
    if (job.Output) {
        ConvertLines(input, *job.Output, job.Mode, job.Script, job.Options, job.Host);
    } else if ((opened = writer.Open(job.OutputPath, &cause))) {
        ConvertLines(input, writer, job.Mode, job.Script, job.Options, job.Host);
    } else {
        DiscardingSink discard;
        ConvertLines(input, discard, job.Mode, job.Script, job.Options, job.Host);
    }
    if (job.Host.StopRequested())
        return {FileOutcome::Stopped, job.InputPath, {}, {}, FailureKind::None, {}};
    if (job.OnConverted)
        job.OnConverted();

    if (!opened || (!job.Output && !writer.Commit(&cause)))
        return Failure(job.OutputPath, FailureKind::OutputUnwritable, "cannot be written: " + cause,
                       cause);
    return {FileOutcome::Written, job.OutputPath, {}, {}, FailureKind::None, textEnd};
}

}  // namespace velorith
