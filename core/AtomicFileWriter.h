#pragma once

#include <cstdint>

#include <optional>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velorith {

// How a replaced file reaches the disk.
enum class Durability {
    // Renamed into place without waiting for the disk: after a power cut the file may be
    // empty. For conversion outputs, which can be made again (a batch of thousands of files
    // would otherwise wait on the disk for each).
    Fast,
    // The file is synced before the rename and its folder after it, so even a power cut
    // leaves the old file or the new one. For the settings and templates.
    Durable,
};

// The file a write to path replaces: path itself, or the end of the chain of symbolic links
// it starts (each link's text taken relative to the link's folder), so every link stays a
// link. False with the reason when the chain ends nowhere ("is a dangling symbolic link") or
// goes round ("Too many levels of symbolic links").
bool ResolveLinkChain(const std::string& path, std::string& target, std::string* error);

// Why a Commit left the target alone although the bytes were written.
enum class CommitRefusal {
    None,
    Appeared,    // the target was to be new, and a file (or link) appeared there meanwhile
    BecameLink,  // a symbolic link, folder or other non-file took the target's place meanwhile
};

// Which folder a path led to: its device and inode.
struct FolderIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// The folder path leads to now (links followed); none where it cannot be seen, or where the
// system has no inode numbers to tell folders apart.
std::optional<FolderIdentity> FolderIdentityOf(const std::string& path);

// Streams bytes into a temporary file beside the target and puts it in the target's place
// only on Commit; dropped before that, it leaves nothing behind. On Linux the temporary file
// has no name until the commit (a crash or kill -9 cannot leave one behind either); where the
// file system refuses unnamed files, a hidden ".vlr-XXXXXX" beside the target is used (short,
// so a target name of 255 bytes can still be replaced).
// On Linux the target's folder is opened once, at Open, and the temporary file and the commit
// go through that handle: a folder of the path swapped for a link afterwards cannot redirect
// the write. A replaced file passes on to its replacement its owner and group (as far as the
// system lets this process give them), its mode without set-id and sticky bits, its access list
// and its user extended attributes (as root also its security and trusted ones); a new one gets
// the create mode (0666 unless set) under the umask.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::string path, Durability durability = Durability::Fast);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Before Open: the caller has seen no file at the path, so the commit must not replace
    // one (a link at the path is not followed either); one that appears meanwhile makes
    // Commit fail with Refusal() Appeared and stays as it is.
    void MustBeNew() { mustBeNew_ = true; }
    // Before Open: the target's folder must not itself be a symbolic link (for outputs in
    // trees someone else may control).
    void RefuseLinkedFolder() { refuseLinkedFolder_ = true; }
    // Before Open: the target's folder must be this very folder (device and inode, as
    // FolderIdentityOf gives them): one swapped for another since fails Open. Linux only.
    void ExpectFolder(FolderIdentity folder) { expectedFolder_ = folder; }
    // Before Open: the mode a new target is made with, before the umask (a replaced one keeps
    // its own, less set-id and sticky bits).
    void SetCreateMode(unsigned mode) { createMode_ = mode & 07777; }
    // Why the last Commit left the target alone, when it did.
    CommitRefusal Refusal() const { return refusal_; }

    bool Open(std::string* error);
    // False when the bytes could not be written (errno says why).
    bool Write(std::string_view data);
    // Writes straight to the file, past the stdio buffer (flushed first), for callers that
    // buffer themselves.
    bool WriteUnbuffered(std::string_view data);
    bool Commit(std::string* error);
    // Drops what was written; the target stays as it was.
    void Abandon();

  private:
    bool OpenUnnamed(std::string* error, bool& refused);
    bool OpenNamed(std::string* error);
    bool TakeTemporary(int fd, std::string* error);
    void ReadKeptAttributes();
    bool KeepAttributes(int fd, std::string* error);
    bool NameUnnamed(int fd, std::string* error);
    bool PutInPlace(std::string* error);
    void CloseFolder();

    std::string path_;
    Durability durability_;
    std::string target_;  // the end of the link chain
    std::string temp_;    // the named temporary file, when one is used
    bool hasMode_ = false;
    unsigned keepMode_ = 0;  // the mode of the file replaced
    unsigned keepOwner_ = 0;
    unsigned keepGroup_ = 0;
    // The replaced file's extended attributes its replacement gets: names and values.
    std::vector<std::pair<std::string, std::string>> keepAttributes_;
    bool unnamed_ = false;
    std::FILE* file_ = nullptr;
    bool mustBeNew_ = false;
    bool refuseLinkedFolder_ = false;
    std::optional<FolderIdentity> expectedFolder_;
    unsigned createMode_ = 0666;
    CommitRefusal refusal_ = CommitRefusal::None;
    int folder_ = -1;   // the target's folder, opened once (Linux)
    std::string name_;  // the target's name in it
};

}  // namespace velorith
