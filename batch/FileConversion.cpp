#include "batch/FileConversion.h"

#include "core/PathParts.h"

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
    return {FileOutcome::Failed, path, std::move(reason), std::move(cause), kind};
}

}  // namespace

FailureKind InputProblemKind(const std::string& path) {
    if (IsExistingFile(path))
        return FailureKind::None;
    return !path.empty() && IsExistingFolder(path) ? FailureKind::InputIsFolder
                                                   : FailureKind::InputMissing;
}

std::string InputProblem(const std::string& path) {
    switch (InputProblemKind(path)) {
        case FailureKind::InputIsFolder:
            return "is a folder";
        case FailureKind::InputMissing:
            return "does not exist";
        default:
            return {};
    }
}

FileConversionResult ConvertOneFile(const FileConversionJob& job) {
    if (!job.Input) {
        if (std::string problem = InputProblem(job.InputPath); !problem.empty())
            return Failure(job.InputPath, InputProblemKind(job.InputPath), std::move(problem));
    }
    if (!job.Output && !IsExistingFolder(std::string(FolderPart(job.OutputPath))))
        return Failure(job.OutputPath, FailureKind::OutputFolderMissing,
                       "the output folder does not exist");

    LineList ownLines;
    LineList& input = job.Scratch ? *job.Scratch : ownLines;
    input.clear();
    std::string cause;
    if (job.Input) {
        if (job.OnRead)
            job.OnRead(*job.Input);
        AppendBufferLines(*job.Input, input);
    } else {
        FileBuffer data;
        if (!ReadFileBuffer(job.InputPath, data, &cause))
            return Failure(job.InputPath, FailureKind::InputUnreadable, "cannot be read: " + cause,
                           cause);
        if (job.OnRead)
            job.OnRead(data);
        AppendBufferLines(data, input);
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
        return {FileOutcome::Stopped, job.InputPath, {}, {}};
    if (job.OnConverted)
        job.OnConverted();

    if (!opened || (!job.Output && !writer.Commit(&cause)))
        return Failure(job.OutputPath, FailureKind::OutputUnwritable, "cannot be written: " + cause,
                       cause);
    return {FileOutcome::Written, job.OutputPath, {}, {}};
}

}  // namespace velorith
