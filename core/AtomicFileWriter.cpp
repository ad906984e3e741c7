#include "core/AtomicFileWriter.h"
#include "core/ErrorText.h"
#include "core/FileQueries.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velorith {

namespace {

// As many links as the system's own path lookup follows before it calls it a loop.
constexpr int kMaxLinkHops = 40;

// The hidden names of temporary files: short, so that any target name still fits beside them.
const std::string kTempStem = ".vlr-";

std::string ProcFdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Six letters for a hidden name no file has yet.
std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::minstd_rand random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ (::getpid() << 16)));
    std::string letters;
    for (int i = 0; i < 6; ++i)
        letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

// The extended attribute that holds a file's POSIX access list.
constexpr const char* kAccessListAttribute = "system.posix_acl_access";

// Whether a replacement gets the replaced file's attribute name. Security and trusted ones only
// root may set; of those, file capabilities are dropped like set-id bits, and the integrity
// hashes and signatures of the old bytes would not fit the new ones.
bool IsKeptAttribute(std::string_view name, bool root) {
    if (name.starts_with("user.") || name == kAccessListAttribute)
        return true;
    if (!root)
        return false;
    if (name == "security.capability" || name == "security.ima" || name == "security.evm")
        return false;
    return name.starts_with("security.") || name.starts_with("trusted.");
}

// The names of the extended attributes of the file at path, each ended by a NUL; empty when
// it has none or they cannot be listed.
std::string ListAttributes(const std::string& path) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return {};
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE)  // ERANGE: one was added since the size was asked
            return {};
    }
    return {};
}

// The value of one extended attribute; false when it cannot be read (or went meanwhile).
bool ReadAttribute(const std::string& path, const char* name, std::string& value) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0)
            return false;
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// Some file systems cannot sync a folder at all (EINVAL); that is no failure of the write.
bool SyncFolder(int folder, std::string* error) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int code = errno;
    ::close(fd);
    if (!ok)
        SetError(error, ErrnoText(code));
    return ok;
}

}  // namespace

bool ResolveLinkChain(const std::string& path, std::string& target, std::string* error) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (StatLongPath(current, st, false) != 0) {
            if (hop > 0 && (errno == ENOENT || errno == ENOTDIR)) {
                // Writing through it would make a file somewhere the user may never look.
                SetError(error, "is a dangling symbolic link");
                return false;
            }
            target = current;  // a new file; the open says what else is wrong
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            SetError(error, ec.message());
            return false;
        }
        if (next.is_relative())
            next = fs::path(current).parent_path() / next;
        current = next.string();
    }
    SetError(error, ErrnoText(ELOOP));
    return false;
}

AtomicFileWriter::AtomicFileWriter(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {}

AtomicFileWriter::~AtomicFileWriter() {
    Abandon();
    CloseFolder();
}

void AtomicFileWriter::CloseFolder() {
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

std::optional<FolderIdentity> FolderIdentityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
}

bool AtomicFileWriter::Open(std::string* error) {
    refusal_ = CommitRefusal::None;
    if (path_.empty()) {
        SetError(error, "no file name");
        return false;
    }
    // A new file is made at the path itself: a link there is nothing the caller chose.
    if (mustBeNew_)
        target_ = path_;
    else if (!ResolveLinkChain(path_, target_, error))
        return false;
    const fs::path target(target_);
    name_ = target.filename().string();
    if (name_.empty() || name_ == "." || name_ == "..") {
        SetError(error, "is a folder");
        return false;
    }
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    // Every later step names the target relative to this handle, so a folder of the path
    // swapped for a link after this point cannot send the file elsewhere.
    CloseFolder();
    folder_ = OpenLongPath(
        folder, O_PATH | O_DIRECTORY | O_CLOEXEC | (refuseLinkedFolder_ ? O_NOFOLLOW : 0));
    if (folder_ < 0) {
        const int code = errno;
        struct stat link {};
        if (refuseLinkedFolder_ && StatLongPath(folder, link, false) == 0 && S_ISLNK(link.st_mode))
            SetError(error, "its folder is a symbolic link");
        else
            SetError(error, ErrnoText(code));
        return false;
    }
    if (expectedFolder_) {
        struct stat held {};
        if (::fstat(folder_, &held) != 0 ||
            FolderIdentity{static_cast<std::uint64_t>(held.st_dev),
                           static_cast<std::uint64_t>(held.st_ino)} != *expectedFolder_) {
            SetError(error, "its folder was swapped for another since the run began");
            return false;
        }
    }
    // One look at the target tells a folder, a device or pipe, and the mode a replaced file
    // keeps.
    hasMode_ = false;
    keepAttributes_.clear();
    struct stat st {};
    if (::fstatat(folder_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) {
            SetError(error, "is a folder");
            return false;
        }
        // For a new file, a link there names nothing (a dangling link, a loop); otherwise the
        // chain was followed to its end just now, and a link there was put in meanwhile.
        if (S_ISLNK(st.st_mode)) {
            std::string end;
            if (!mustBeNew_ || ResolveLinkChain(path_, end, error))
                SetError(error, "is a symbolic link");
            return false;
        }
        // Renamed over, /dev/null or a named pipe would become a plain file.
        if (!S_ISREG(st.st_mode)) {
            SetError(error, "is not a regular file");
            return false;
        }
        if (!mustBeNew_) {
            hasMode_ = true;
            // Set-id bits were granted to the old content, not to what replaces it.
            keepMode_ = st.st_mode & 0777;
            keepOwner_ = st.st_uid;
            keepGroup_ = st.st_gid;
            ReadKeptAttributes();
        }
    }
    bool refused = false;
    if (OpenUnnamed(error, refused))
        return true;
    if (!refused)
        return false;
    return OpenNamed(error);
}

bool AtomicFileWriter::OpenUnnamed(std::string* error, bool& refused) {
#ifdef O_TMPFILE
    // The create mode under the umask (or the folder's default ACL), as a plain create gives.
    const int fd =
        ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(createMode_));
    if (fd < 0) {
        // A file system without unnamed files says so in one of these ways.
        refused = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        if (!refused)
            SetError(error, ErrnoText(errno));
        return false;
    }
    // The name is given through /proc at the commit; without /proc the named way is taken.
    if (::access(ProcFdPath(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        refused = true;
        return false;
    }
    if (!TakeTemporary(fd, error))
        return false;
    unnamed_ = true;
    return true;
#else
    (void)error;
    refused = true;
    return false;
#endif
}

// Reads the replaced file's extended attributes through a bare handle of it (no link followed,
// no read permission needed, nothing a device would notice), by its /proc name.
void AtomicFileWriter::ReadKeptAttributes() {
    const int fd = ::openat(folder_, name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const std::string path = ProcFdPath(fd);
        const bool root = ::geteuid() == 0;
        const std::string names = ListAttributes(path);
        for (std::size_t at = 0; at < names.size();) {
            const std::string name = names.c_str() + at;
            at += name.size() + 1;
            std::string value;
            if (IsKeptAttribute(name, root) && ReadAttribute(path, name.c_str(), value))
                keepAttributes_.emplace_back(name, std::move(value));
        }
    }
    ::close(fd);
}

// Gives the temporary file what it keeps of the replaced one. The owner first (only root may
// give a file away; a group the user belongs to may still be kept), as a change of owner clears
// set-id bits; the extended attributes while the file is still the user's to write; then the
// mode, and last the access list, whose entries the mode's bits mirror.
bool AtomicFileWriter::KeepAttributes(int fd, std::string* error) {
    struct stat own {};
    if (::fstat(fd, &own) != 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    if (own.st_uid != keepOwner_ || own.st_gid != keepGroup_) {
        if (::fchown(fd, keepOwner_, keepGroup_) != 0 && own.st_gid != keepGroup_)
            ::fchown(fd, static_cast<uid_t>(-1), keepGroup_);
    }
    const std::string* accessList = nullptr;
    if (!keepAttributes_.empty())
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    for (const auto& [name, value] : keepAttributes_) {
        if (name == kAccessListAttribute) {
            accessList = &value;
            continue;
        }
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        // A file system without them; security labels are the security module's to refuse.
        if (errno == ENOTSUP || errno == EPERM || !name.starts_with("user."))
            continue;
        SetError(error,
                 "its extended attribute " + name + " could not be kept: " + ErrnoText(errno));
        return false;
    }
    // A list the folder's default gave the new file would let in users the old one did not.
    if (!accessList)
        ::fremovexattr(fd, kAccessListAttribute);
    if (::fchmod(fd, static_cast<mode_t>(keepMode_)) != 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    // Without its access list the mode's group bits (the list's mask) could let the whole group
    // in where the list let only some users.
    if (accessList &&
        ::fsetxattr(fd, kAccessListAttribute, accessList->data(), accessList->size(), 0) != 0) {
        SetError(error, "its access list could not be kept: " + ErrnoText(errno));
        return false;
    }
    return true;
}

// The temporary file's descriptor becomes the stream written to; a replaced target's owner,
// mode and attributes are given to it first.
bool AtomicFileWriter::TakeTemporary(int fd, std::string* error) {
    if (hasMode_ && !KeepAttributes(fd, error)) {
        ::close(fd);
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        SetError(error, ErrnoText(errno));
        ::close(fd);
        return false;
    }
    return true;
}

bool AtomicFileWriter::OpenNamed(std::string* error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = kTempStem + RandomLetters();
        // The create mode under the umask, as a plain create gives; never through a link put
        // there.
        const int fd =
            ::openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC,
                     static_cast<mode_t>(createMode_));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            SetError(error, ErrnoText(errno));
            return false;
        }
        temp_ = name;
        return TakeTemporary(fd, error);
    }
    SetError(error, ErrnoText(EEXIST));
    return false;
}

bool AtomicFileWriter::NameUnnamed(int fd, std::string* error) {
    const std::string source = ProcFdPath(fd);
    // Straight at the target when nothing is there: no other name ever exists. A link never
    // replaces anything, so a file that appeared meanwhile stays.
    if (::linkat(AT_FDCWD, source.c_str(), folder_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    if (mustBeNew_) {
        refusal_ = CommitRefusal::Appeared;
        SetError(error, "already exists");
        return false;
    }
    // Otherwise under a hidden name beside it, put in its place at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = kTempStem + RandomLetters();
        if (::linkat(AT_FDCWD, source.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            SetError(error, ErrnoText(errno));
            return false;
        }
        temp_ = name;
        return PutInPlace(error);
    }
    SetError(error, ErrnoText(EEXIST));
    return false;
}

// Puts the named temporary file in the target's place. A new target is made without
// replacing anything. A fast write swaps the two names and then removes the old file: a plain
// rename over an existing file makes ext4 write the new one out at once, in this process
// (about half a second a gigabyte), which the swap leaves to the system's own write-back like
// any other write. Only a regular file is ever replaced: a link, folder or other thing that
// took the target's place is refused.
bool AtomicFileWriter::PutInPlace(std::string* error) {
    const char* from = temp_.c_str();
    const char* to = name_.c_str();
    auto refuse = [&](CommitRefusal why, const std::string& text) {
        refusal_ = why;
        SetError(error, text);
        return false;
    };
    if (mustBeNew_) {
        if (::renameat2(folder_, from, folder_, to, RENAME_NOREPLACE) == 0) {
            temp_.clear();
            return true;
        }
        int code = errno;
        // File systems without the flag: a second name never replaces one either.
        if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
            if (::linkat(folder_, from, folder_, to, 0) == 0) {
                ::unlinkat(folder_, from, 0);
                temp_.clear();
                return true;
            }
            code = errno;
        }
        if (code == EEXIST)
            return refuse(CommitRefusal::Appeared, "already exists");
        SetError(error, ErrnoText(code));
        return false;
    }
    auto notAFile = [&](const struct stat& st) {
        return refuse(CommitRefusal::BecameLink, S_ISLNK(st.st_mode)
                                                     ? "became a symbolic link; not replaced"
                                                     : "is no longer a regular file; not replaced");
    };
#if defined(RENAME_EXCHANGE)
    if (durability_ == Durability::Fast &&
        ::renameat2(folder_, from, folder_, to, RENAME_EXCHANGE) == 0) {
        // The temporary name now holds what stood at the target, looked at after the swap, so
        // nothing can slip in between: only a regular file may have been replaced.
        struct stat old {};
        if (::fstatat(folder_, from, &old, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(old.st_mode)) {
            ::renameat2(folder_, from, folder_, to, RENAME_EXCHANGE);
            return notAFile(old);
        }
        ::unlinkat(folder_, from, 0);
        temp_.clear();
        return true;
    }
#endif
    // A rename replaces a link itself, never the file it names; still, a link found here was
    // put in meanwhile, and is refused.
    struct stat st {};
    if (::fstatat(folder_, to, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return notAFile(st);
    if (::renameat(folder_, from, folder_, to) != 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    temp_.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view data) {
    if (data.empty())
        return true;
    return file_ && std::fwrite(data.data(), 1, data.size(), file_) == data.size();
}

bool AtomicFileWriter::WriteUnbuffered(std::string_view data) {
    if (!file_ || std::fflush(file_) != 0)
        return false;
    const int fd = ::fileno(file_);
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string* error) {
    refusal_ = CommitRefusal::None;
    if (!file_) {
        SetError(error, "not open");
        return false;
    }
    bool ok = std::fflush(file_) == 0;
    int code = ok ? 0 : errno;
    if (ok && durability_ == Durability::Durable && ::fsync(::fileno(file_)) != 0) {
        ok = false;
        code = errno;
    }
    // The stream is closed (and its errors seen) before anything gets a name; an unnamed
    // file stays reachable through a second descriptor until then.
    int keep = -1;
    if (ok && unnamed_) {
        keep = ::fcntl(::fileno(file_), F_DUPFD_CLOEXEC, 0);
        if (keep < 0) {
            ok = false;
            code = errno;
        }
    }
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        code = errno;
    }
    file_ = nullptr;
    if (!ok) {
        if (keep >= 0)
            ::close(keep);
        SetError(error, ErrnoText(code));
        Abandon();
        CloseFolder();
        return false;
    }
    if (unnamed_) {
        unnamed_ = false;
        ok = NameUnnamed(keep, error);
        ::close(keep);
    } else {
        ok = PutInPlace(error);
    }
    if (ok && durability_ == Durability::Durable)
        ok = SyncFolder(folder_, error);
    Abandon();  // a temporary name left by a refused commit goes
    CloseFolder();
    return ok;
}

void AtomicFileWriter::Abandon() {
    if (file_) {
        std::fclose(file_);  // an unnamed file vanishes with its last descriptor
        file_ = nullptr;
    }
    unnamed_ = false;
    if (!temp_.empty()) {
        if (folder_ >= 0)
            ::unlinkat(folder_, temp_.c_str(), 0);
        temp_.clear();
    }
}

}  // namespace velorith
