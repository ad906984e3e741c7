#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/AtomicFileWriter.h"
#include "core/ByteStreams.h"
#include "core/Lines.h"

namespace velorith {

// File queries, whole-file reads and writes, and the byte source and output a conversion
// streams through.

// True when a regular file (or a link to one) exists at path.
bool IsExistingFile(const std::string& path);
// True when a folder exists at path; an empty path means the current folder.
bool IsExistingFolder(const std::string& path);
// True when anything (a file, folder, pipe, device; a link is followed) exists at path.
bool IsExistingEntry(const std::string& path);
// Size in bytes of the file at path, or -1 when it cannot be read.
std::int64_t FileSizeOf(const std::string& path);
// When the file at path (links followed) was last modified, in the file system's own clock;
// none when it cannot be seen. Only comparisons between such times mean anything.
std::optional<std::int64_t> ModifiedTimeOf(const std::string& path);
// True when path itself (its last part) is a symbolic link, whatever it points to.
bool IsSymbolicLink(const std::string& path);
// Which file a path names, a link at it followed as an input's is: its device and inode (on
// Windows its volume and file index). Two names of one file, hard links included, are one.
struct FileId {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    friend auto operator<=>(const FileId&, const FileId&) = default;
};
// False when nothing can be reached at path.
bool FileIdOf(const std::string& path, FileId& identity);

#ifndef _WIN32
// open(path, flags, mode), also for a path longer than the system's limit (PATH_MAX): its
// folders are then opened a stretch of whole names at a time, each relative to the one before,
// following links as one open of the whole path would. -1 with errno set on failure.
int OpenLongPath(const std::string& path, int flags, unsigned mode = 0);
// stat (or lstat, follow false) of path, also beyond the path limit as OpenLongPath. 0 or -1.
int StatLongPath(const std::string& path, struct stat& st, bool follow = true);
#endif

// The absolute path of what path names, every link and "." or ".." resolved; empty when
// that cannot be found (a part missing, a dangling link, a loop).
std::string FullyResolvedPath(const std::string& path);
// An output the user named himself may be a link: it is resolved once, here, and the file it
// ends at is what is written and reported. Any other path stays as it is. False with the
// reason when the link ends nowhere ("is a dangling symbolic link") or goes round.
bool ResolveChosenOutput(const std::string& path, std::string& resolved, std::string* error);

// The mode a new output made from an input may be created with: the input's read and write
// bits and no more (never execute, set-id or sticky bits), so the output never shows more
// than its input did; the umask applies on top as for any new file. inputMode is the st_mode
// of the input's status; 0 (unknown, standard input) gives the usual 0666.
unsigned OutputModeFor(unsigned inputMode);

// Reads the file at path whole into data. On failure returns false and says why in error.
// Only a regular file (or a link to one) is read; anything else fails at once with "is a
// folder" or "is not a regular file", so a pipe or a device never blocks or fills the memory.
// An input larger than the memory can hold fails with "is too large to hold in memory".
bool ReadFileWhole(const std::string& path, std::string& data, std::string* error = nullptr);

// The most read from standard input: an endless input (</dev/zero) ends with a reason soon.
inline constexpr std::uint64_t kStandardInputLimit = std::uint64_t{1} << 30;

// Reads standard input to its end into data, with the same memory limit and at most most
// bytes: past them it fails with "is larger than 1 GiB". stopped is asked before every read
// and, while the input keeps it waiting, ten times a second; once it says true the read fails
// with "interrupted" (so does a stop signal that interrupts the wait).
bool ReadStandardInput(std::string& data, std::string* error = nullptr,
                       const std::function<bool()>& stopped = nullptr,
                       std::uint64_t most = kStandardInputLimit);

// A size that is a whole number of GiB, MiB or KiB in that unit ("4 GiB"), else in bytes.
std::string ByteLimitText(std::uint64_t bytes);

// The bytes of a whole file, shareable with the lines made from them.
struct FileBuffer {
    std::shared_ptr<std::string> Text;
    std::string_view View() const { return Text ? std::string_view(*Text) : std::string_view(); }
};

// Reads the file at path whole and splits it into lines (CR, CR LF, LF; NUL ends the text).
bool ReadLinesFile(const std::string& path, LineList& lines, std::string* error = nullptr);

// Replaces the file at path with data through AtomicFileWriter: a crash never leaves half a
// file, nor a temporary one. A chain of links at path is followed to its end, so the final
// file is replaced and every link stays a link; a dangling link fails. Durable unless asked
// otherwise.
bool WriteFileWhole(const std::string& path, std::string_view data, std::string* error = nullptr,
                    Durability durability = Durability::Durable);

// Replaces the file at path with the lines, each followed by CR LF, the same atomic way
// (through LinesFileWriter). Fast unless asked otherwise: the settings and templates ask for
// Durable, conversion outputs do not.
bool WriteLinesFile(const std::string& path, const LineList& lines, std::string* error = nullptr,
                    Durability durability = Durability::Fast);

// Streams lines (each followed by CR LF) into a temporary file beside path; Commit puts it in
// path's place. Dropped without Commit, it leaves nothing behind and path stays as it was.
// Made for conversion outputs: by default it does not wait for the disk.
class LinesFileWriter : public LineSink {
  public:
    LinesFileWriter();
    ~LinesFileWriter() override;
    LinesFileWriter(const LinesFileWriter&) = delete;
    LinesFileWriter& operator=(const LinesFileWriter&) = delete;

    bool Open(const std::string& path, std::string* error = nullptr,
              Durability durability = Durability::Fast);
    void AppendLine(std::string_view a, std::string_view b = {}, std::string_view c = {}) override;
    bool Commit(std::string* error = nullptr);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a file a piece at a time straight from the system: one open, one status query and,
// for a file that fits the reader's buffer, one read. A regular file that ends before the size
// it had at the open fails the read (EIO): it was shortened while it was converted.
class FileByteSource : public ByteSource {
  public:
    FileByteSource() = default;
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // 0 when path was opened, otherwise the system's error number.
    int Open(const std::string& path);
    bool IsRegularFile() const { return regular_; }
    bool IsFolder() const { return folder_; }
    // The st_mode of the opened file (0 when unknown), for OutputModeFor.
    unsigned Mode() const { return mode_; }
    std::ptrdiff_t Read(char* at, std::size_t room) override;
    std::int64_t SizeHint() const override { return size_; }
    void Release() override;
    // A large regular file is mapped (on POSIX systems) rather than read.
    std::string_view WholeBytes() override;
    bool WholeBytesIntact() override;
    // The system's error number of the last failed read.
    int Error() const { return error_; }

  private:
    int fd_ = -1;
    void* mapped_ = nullptr;
    std::int64_t size_ = -1;
    std::int64_t read_ = 0;
    bool regular_ = false;
    bool folder_ = false;
    unsigned mode_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

// Output bytes streamed into a temporary file beside path with plain system writes of the
// full buffer; Commit renames it over path, as LinesFileWriter does. Dropped without Commit,
// it removes the temporary file and path stays as it was.
// How a conversion output may take its place (see AtomicFileWriter).
struct OutputRules {
    bool MustBeNew = false;                // no file was at the path: one that appears stays
    bool RefuseLinkedFolder = false;       // the output's folder must not be a symbolic link
    unsigned CreateMode = 0666;            // a new output's mode before the umask (OutputModeFor)
    std::optional<FolderIdentity> Folder;  // the folder the output must go into, when pinned
};

class FileByteOutput : public ByteOutput {
  public:
    FileByteOutput();
    ~FileByteOutput() override;

    bool Open(const std::string& path, std::string* error = nullptr, OutputRules rules = {});
    bool Commit(std::string* error = nullptr);
    // Why the last Commit left the output alone, when it did.
    CommitRefusal Refusal() const { return refusal_; }

  protected:
    void Drain(std::string_view bytes) override;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    CommitRefusal refusal_ = CommitRefusal::None;
};

// Deletes the file at path for good; false when it could not be removed.
bool DeleteFileAt(const std::string& path);

}  // namespace velorith
