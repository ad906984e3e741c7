#include "core/StreamConversion.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/CleanupPasses.h"
#include "core/JoinedTextCleanup.h"
#include "core/ParallelStatements.h"
#include "core/PipedOutput.h"
#include "core/StatementWriter.h"
#include "core/StreamReading.h"

namespace velorith {

namespace {

// What every way of converting shares: the template, the host and the output.
struct StreamJob {
    ByteSource& Input;
    ByteOutput& Output;
    const ScriptTemplate& Script;
    ConversionHost& Host;
    std::size_t ChunkSize;
    std::size_t LineLimit;
    bool Framed;  // the top and bottom lines are written

    void WriteHead() const {
        if (Framed) {
            Output.Append(Script.AddTop);
            Output.Append("\r\n");
        }
        Output.Append(Script.BeforeComment);
        Output.Append(kGeneratedComment);
        Output.Append("\r\n");
    }

    void WriteTail() const {
        ReportProgress(Host, 95);
        Host.ProcessPendingEvents();
        ReportProgress(Host, 100);
        Host.ProcessPendingEvents();
        if (Framed) {
            Output.Append(Script.AddBottom);
            Output.Append("\r\n");
        }
        Host.ProcessPendingEvents();
    }
};

// With empty rows removed, the squashed text goes straight on to statements that make no
// checkpoints; the lines' checkpoints follow, in the same number and after the same
// checkpoints of the clean-up as when the lines are written one by one. A long text's
// statements are written by a thread of their own while the squashing goes on (nothing else
// touches the output meanwhile). False after a stop.
template <typename SquashInto>
bool SquashToStatements(const StreamJob& job, std::size_t size, SquashInto squashInto) {
    const bool piped = size >= kPipedStatementsFrom;
    const bool threads = job.Host.MayUseSecondThread();
    // A long text's statements are handed to the output by a third thread, as without the
    // clean-up: the squashing, the statements and the writing each take a share of the time.
    std::optional<PipedOutput> written;
    if (piped) {
        ByteOutput& output = job.Output;
        written.emplace([&output](std::string_view bytes) { output.AppendLarge(bytes); },
                        PipedOutput::kDefaultCapacity, PipedOutput::kDefaultBuffers, threads);
    }
    StatementWriter quiet(job.Script, written ? *written : job.Output, nullptr, job.LineLimit);
    quiet.SkipBlankRows();  // the last collapse of blank rows
    auto squash = [&](ByteOutput& feed, auto close) {
        const SquashEnd end = squashInto(feed);
        if (end != SquashEnd::Stopped)
            feed.Flush();
        close();
        return end;
    };
    SquashEnd end;
    if (piped) {
        PipedOutput feed(
            [&quiet](std::string_view bytes) {
                quiet.Feed(bytes.data(), bytes.data() + bytes.size());
            },
            PipedOutput::kDefaultCapacity, PipedOutput::kDefaultBuffers, threads);
        end = squash(feed, [&feed] { feed.Close(); });
    } else {
        StatementFeed feed(quiet);
        end = squash(feed, [] {});
    }
    if (end == SquashEnd::Stopped) {
        if (written)
            written->Close();
        return false;
    }
    quiet.Finish();
    if (written) {
        written->Flush();
        written->Close();
    }
    // After a stop at the last collapse the line engine has no lines left to check.
    const std::size_t lines = end == SquashEnd::Emptied ? 0 : quiet.Lines();
    const Checkpoints checkpoints(&job.Host);
    for (std::size_t k = 0; k < lines; ++k)
        if (checkpoints.StopHere())
            return false;
    return true;
}

// A file of CR LF lines is cleaned where it lies: what the comment removal and the first
// collapse keep is noted as stretches of it, and only a window of that is copied at a time.
// kept: what the comment removal and the first collapse keep, when already made (or stopped).
StreamOutcome CleanWhereItLies(const StreamJob& job, std::string_view whole, bool removeComments,
                               StreamResult& result, std::optional<bool> keptMade,
                               KeptStretches& kept) {
    result.Utf16Mark = StartsWithUtf16Mark(whole.substr(0, 2));
    const bool made =
        keptMade ? *keptMade : KeepCleanedStretches(whole, removeComments, kept, job.Host);
    const bool cleaned =
        made && (job.WriteHead(), SquashToStatements(job, kept.Size(), [&](ByteOutput& squashed) {
                     return SquashStretchesInto(squashed, kept, job.Host);
                 }));
    const bool intact = job.Input.WholeBytesIntact();
    job.Input.Release();
    if (!intact)
        return StreamOutcome::ReadFailed;
    return cleaned ? StreamOutcome::Converted : StreamOutcome::Stopped;
}

// The clean-up looks ahead over the whole text: it is read whole, each line followed by CR LF,
// and cleaned in place.
StreamOutcome CleanReadWhole(const StreamJob& job, const CleanupOptions& options,
                             StreamResult& result) {
    KeptBytes text;
    const std::int64_t hint = job.Input.SizeHint();
    if (hint > 0)
        text.Reserve(static_cast<std::size_t>(hint) + static_cast<std::size_t>(hint) / 8 + 4096);
    LineJoiner join(text);
    if (!ReadPieces(job.Input, job.ChunkSize, result, [&](const char* p, const char* end) {
            join.Feed(p, end);
            return true;
        }))
        return result.Outcome;
    join.Finish();
    std::size_t size = text.Size();
    if (options.DeleteComments) {
        if (!RemoveCommentsInPlace(text.Data(), size, options.DeleteEmptyRows, job.Host))
            return StreamOutcome::Stopped;
    } else {
        CollapseBreaksInPlace(text.Data(), size);
    }
    job.WriteHead();
    bool written;
    if (options.DeleteEmptyRows) {
        written = SquashToStatements(job, size, [&](ByteOutput& squashed) {
            return SquashInto(squashed, text.Data(), size, job.Host);
        });
    } else {
        StatementWriter statements(job.Script, job.Output, &job.Host, job.LineLimit);
        written = statements.Feed(text.Data(), text.Data() + size) && statements.Finish();
    }
    return written ? StreamOutcome::Converted : StreamOutcome::Stopped;
}

// Without clean-up the text is converted as it is read. A long file's statements are handed
// to the system on a thread of their own while the next ones are written.
StreamOutcome ConvertAsRead(const StreamJob& job, StreamResult& result) {
    job.WriteHead();
    const std::int64_t hint = job.Input.SizeHint();
    std::optional<PipedOutput> piped;
    if (hint >= static_cast<std::int64_t>(kPipedStatementsFrom)) {
        ByteOutput& output = job.Output;
        piped.emplace([&output](std::string_view bytes) { output.AppendLarge(bytes); },
                      PipedOutput::kDefaultCapacity, PipedOutput::kDefaultBuffers,
                      job.Host.MayUseSecondThread());
    }
    ReadShare share(job.Host, hint);
    auto convert = [&](auto& writer, std::size_t chunkSize) {
        return ReadPieces(job.Input, chunkSize, result,
                          [&](const char* p, const char* end) {
                              if (!writer.Feed(p, end))
                                  return false;
                              share.Add(static_cast<std::size_t>(end - p));
                              return true;
                          }) &&
               writer.Finish();
    };
    // A host whose checkpoints are a plain flag lets a second thread write statements too.
    std::optional<ParallelStatements> parallel;
    if (piped && job.Host.PlainStopFlag() && job.Host.MayUseSecondThread() &&
        hint >= static_cast<std::int64_t>(kParallelStatementsFrom)) {
        try {
            parallel.emplace(job.Script, *piped, job.Host, job.LineLimit);
        } catch (const std::system_error&) {
            // Out of threads: one writes them all.
        }
    }
    bool written;
    if (parallel) {
        written = convert(*parallel, ParallelStatements::kPiece);
    } else {
        StatementWriter writer(job.Script, piped ? *piped : job.Output, &job.Host, job.LineLimit);
        written = convert(writer, job.ChunkSize);
    }
    parallel.reset();
    if (piped) {
        if (written)
            piped->Flush();
        piped->Close();
    }
    if (written)
        return StreamOutcome::Converted;
    return result.Outcome == StreamOutcome::Converted ? StreamOutcome::Stopped : result.Outcome;
}

StreamResult ConvertStreamUnguarded(ByteSource& input, ByteOutput& output, ConversionMode mode,
                                    const ScriptTemplate& script, const CleanupOptions& options,
                                    ConversionHost& host, std::size_t chunkSize,
                                    std::size_t lineLimit) {
    StreamResult result;
    host.ProcessPendingEvents();
    const StreamJob job{input,
                        output,
                        script,
                        host,
                        std::max<std::size_t>(chunkSize, 1),
                        lineLimit,
                        mode == ConversionMode::File ? script.AddToFile : script.AddToBlock};

    const std::string_view whole =
        options.DeleteEmptyRows ? input.WholeBytes() : std::string_view();
    // Whether the text is lines of CR LF pairs is asked of all of it; a host whose checkpoints
    // are a plain flag (so that work begun and dropped is not seen) has a second thread ask
    // while this one already keeps what the clean-up keeps of it.
    KeptStretches kept;
    std::optional<bool> keptMade;
    bool inPlace = false;
    if (whole.size() >= kParallelStatementsFrom && host.PlainStopFlag() &&
        host.MayUseSecondThread()) {
        std::optional<std::thread> asking;
        try {
            asking.emplace([whole, &inPlace] { inPlace = IsLinesOfPairs(whole); });
        } catch (const std::system_error&) {
            inPlace = IsLinesOfPairs(whole);
        }
        try {
            keptMade = KeepCleanedStretches(whole, options.DeleteComments, kept, host);
        } catch (...) {
            if (asking)
                asking->join();
            throw;
        }
        if (asking)
            asking->join();
        if (!inPlace)
            kept = KeptStretches();
    } else {
        inPlace = !whole.empty() && IsLinesOfPairs(whole);
    }
    if (!whole.empty() && !input.WholeBytesIntact()) {
        input.Release();
        result.Outcome = StreamOutcome::ReadFailed;
        return result;
    }
    if (inPlace)
        result.Outcome =
            CleanWhereItLies(job, whole, options.DeleteComments, result, keptMade, kept);
    else if (options.DeleteComments || options.DeleteEmptyRows)
        result.Outcome = CleanReadWhole(job, options, result);
    else
        result.Outcome = ConvertAsRead(job, result);
    if (result.Outcome == StreamOutcome::Converted)
        job.WriteTail();
    return result;
}

}  // namespace

StreamResult ConvertStream(ByteSource& input, ByteOutput& output, ConversionMode mode,
                           const ScriptTemplate& script, const CleanupOptions& options,
                           ConversionHost& host, std::size_t chunkSize, std::uint64_t lineLimit) {
    // A file that needs more memory than there is fails alone: the batch goes on with the
    // next one, and whatever it took is given back on the way out.
    StreamResult result;
    try {
        return ConvertStreamUnguarded(
            input, output, mode, script, options, host, chunkSize,
            static_cast<std::size_t>(std::min<std::uint64_t>(lineLimit, SIZE_MAX / 2)));
    } catch (const std::bad_alloc&) {
        result.Outcome = StreamOutcome::NoMemory;
    } catch (const std::length_error&) {
        result.Outcome = StreamOutcome::NoMemory;
    } catch (const TextGrowthError&) {
        result.Outcome = StreamOutcome::TooLarge;
    }
    input.Release();
    return result;
}

}  // namespace velorith