#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/AtomicFileWriter.h"
#include "core/ByteStreams.h"
#include "core/Lines.h"

namespace velorith {

// Everything the program writes goes through AtomicFileWriter: whole files, conversion outputs
// streamed as bytes, and the choice of what an output replaces.

// Replaces the file at path with data through AtomicFileWriter: a crash never leaves half a
// file, nor a temporary one. A chain of links at path is followed to its end, so the final
// file is replaced and every link stays a link; a dangling link fails. Durable unless asked
// otherwise.
bool WriteFileWhole(const std::string& path, std::string_view data, std::string* error = nullptr,
                    Durability durability = Durability::Durable);

// Replaces the file at path with the lines, each followed by CR LF, the same atomic way. Fast
// unless asked otherwise: the settings and templates ask for Durable.
bool WriteLinesFile(const std::string& path, const LineList& lines, std::string* error = nullptr,
                    Durability durability = Durability::Fast);

// An output the user named himself may be a link: it is resolved once, here, and the file it
// ends at is what is written and reported. Any other path stays as it is. False with the
// reason when the link ends nowhere ("is a dangling symbolic link") or goes round.
bool ResolveChosenOutput(const std::string& path, std::string& resolved, std::string* error);

// The mode a new output made from an input may be created with: the input's read and write
// bits and no more (never execute, set-id or sticky bits), so the output never shows more
// than its input did; the umask applies on top as for any new file. inputMode is the st_mode
// of the input's status; 0 (unknown, standard input) gives the usual 0666.
unsigned OutputModeFor(unsigned inputMode);

// How a conversion output may take its place (see AtomicFileWriter).
struct OutputRules {
    bool MustBeNew = false;                // no file was at the path: one that appears stays
    bool RefuseLinkedFolder = false;       // the output's folder must not be a symbolic link
    unsigned CreateMode = 0666;            // a new output's mode before the umask (OutputModeFor)
    std::optional<FolderIdentity> Folder;  // the folder the output must go into, when pinned
};

// Output bytes streamed into a temporary file beside path with plain system writes of the
// full buffer; Commit puts it in path's place. Dropped without Commit, it leaves nothing behind
// and path stays as it was. A conversion output: it does not wait for the disk.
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
