/*
 * Writes files through AtomicFileWriter: whole data, lines ended by CR LF, and conversion output
 * streamed through FileByteOutput. It also chooses the path and mode an output gets and deletes
 * files. Each writer is opened, written and then committed. The errno of the first failed write is
 * kept, and it is reported instead of committing.
 */
#include "core/FileWrites.h"

#include "core/ErrorText.h"
#include "core/FileQueries.h"
#include "core/Utf8Path.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace velorith {

namespace {

// The end of both buffered writers: a write that failed earlier wins over the commit.
bool CommitUnlessFailed(AtomicFileWriter& writer, int failed, std::string* error) {
    // failed is the errno of the first write that failed, or 0 when none did.
    if (failed != 0) {
        SetError(error, ErrnoText(failed));
        return false;
    }
    return writer.Commit(error);
}

}  // namespace

bool WriteFileWhole(const std::string& path, std::string_view data, std::string* error,
                    Durability durability) {
    AtomicFileWriter writer(path, durability);
    if (!writer.Open(error))
        return false;
    // It returns without Commit, so the half-written writer is never committed.
    if (!writer.Write(data)) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    return writer.Commit(error);
}

bool WriteLinesFile(const std::string& path, const LineList& lines, std::string* error,
                    Durability durability) {
    AtomicFileWriter writer(path, durability);
    if (!writer.Open(error))
        return false;
    // Many short lines are gathered so that they cost few writes.
    constexpr std::size_t kFlushAt = 1 << 20;
    std::string buffer;
    // 4 KiB of headroom past kFlushAt lets a line appended just under the threshold fit without
    // reallocating, unless the line is longer than that.
    buffer.reserve(kFlushAt + 4096);
    int failed = 0;
    // After the first failure, flush stops writing but still empties the buffer, so later lines
    // are dropped. EIO stands in when Write fails without setting errno.
    auto flush = [&] {
        if (failed == 0 && !writer.Write(buffer))
            failed = errno ? errno : EIO;
        buffer.clear();
    };
    for (std::string_view line : lines) {
        buffer.append(line).append("\r\n");
        if (buffer.size() >= kFlushAt)
            flush();
    }
    // This sends the lines gathered since the last 1 MiB flush.
    flush();
    return CommitUnlessFailed(writer, failed, error);
}

bool ResolveChosenOutput(const std::string& path, std::string& resolved, std::string* error) {
    // A path that is not a link comes back unchanged, even when nothing exists there yet.
    if (!IsSymbolicLink(path)) {
        resolved = path;
        return true;
    }
    std::string target = FullyResolvedPath(path);
    // FullyResolvedPath gives empty on failure. realpath's errno separates a loop (ELOOP) from the
    // other cases, which are reported as dangling.
    if (target.empty()) {
        const int code = errno;
        SetError(error, code == ELOOP ? ErrnoText(code) : "is a dangling symbolic link");
        return false;
    }
    resolved = std::move(target);
    return true;
}

// inputMode 0755 gives 0644; 0100644 (a regular file's st_mode) gives 0644, because the type bits
// drop out; 04755 loses its set-id bit and also gives 0644.
unsigned OutputModeFor(unsigned inputMode) {
    if (inputMode == 0)
        return 0666;
    return inputMode & 0666;
}

class FileByteOutput::Impl {
  public:
    explicit Impl(const std::string& path) : writer(path) {}
    AtomicFileWriter writer;
    int failed = 0;
};

FileByteOutput::FileByteOutput() : ByteOutput(OutputBuffer::Drained) {}
FileByteOutput::~FileByteOutput() = default;

bool FileByteOutput::Open(const std::string& path, std::string* error, OutputRules rules) {
    // Each Open makes a fresh Impl and clears the last refusal. The rules must reach the writer
    // before its Open.
    impl_ = std::make_unique<Impl>(path);
    refusal_ = CommitRefusal::None;
    if (rules.MustBeNew)
        impl_->writer.MustBeNew();
    if (rules.RefuseLinkedFolder)
        impl_->writer.RefuseLinkedFolder();
    if (rules.Folder)
        impl_->writer.ExpectFolder(*rules.Folder);
    impl_->writer.SetCreateMode(rules.CreateMode);
    if (!impl_->writer.Open(error)) {
        // With impl_ reset, Drain does nothing and Commit fails with "not open".
        impl_.reset();
        return false;
    }
    return true;
}

void FileByteOutput::Drain(std::string_view bytes) {
    // After the first failure, later bytes are dropped, and the errno is kept for Commit.
    if (impl_ && impl_->failed == 0 && !impl_->writer.WriteUnbuffered(bytes))
        impl_->failed = errno ? errno : EIO;
}

bool FileByteOutput::Commit(std::string* error) {
    if (!impl_) {
        SetError(error, "not open");
        return false;
    }
    // Bytes still buffered are flushed before Commit reads failed.
    Flush();
    const bool ok = CommitUnlessFailed(impl_->writer, impl_->failed, error);
    // The refusal is copied before impl_ is dropped. After Commit the output is closed whether or
    // not it succeeded, and writing again needs a new Open.
    refusal_ = impl_->writer.Refusal();
    impl_.reset();
    return ok;
}

bool DeleteFileAt(const std::string& path) {
    std::error_code ec;
    // fs::remove gives false when nothing was at path, so a missing file counts as not removed.
    return fs::remove(PathFromUtf8(path), ec) && !ec;
}

}  // namespace velorith
