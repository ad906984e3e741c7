#include "core/AtomicFileWriter.h"
#include "core/ErrorText.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velorith {

namespace {

// As many links as the system's own path lookup follows before it calls it a loop.
constexpr int kMaxLinkHops = 40;

// ".NAME.tmp-" beside path, to which the caller appends six characters.
std::string HiddenTempStem(const std::string& path) {
    const fs::path target(path);
    return (target.has_parent_path() ? target.parent_path().string() + "/" : "") + "." +
           target.filename().string() + ".tmp-";
}

std::string FolderOf(const std::string& path) {
    const fs::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

std::string ProcFdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Puts the file named name in place of target. A fast write swaps the two names and then
// removes the old file: a plain rename over an existing file makes ext4 write the new one out
// at once, in this process (about half a second a gigabyte), which the swap leaves to the
// system's own write-back like any other write. Where the swap is refused, a plain rename.
bool ReplaceByName(const std::string& name, const std::string& target, Durability durability) {
#if defined(RENAME_EXCHANGE)
    if (durability == Durability::Fast &&
        ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(name.c_str());
        return true;
    }
#else
    (void)durability;
#endif
    return ::rename(name.c_str(), target.c_str()) == 0;
}

// Some file systems cannot sync a folder at all (EINVAL); that is no failure of the write.
bool SyncFolder(const std::string& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        if (::lstat(current.c_str(), &st) != 0) {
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
}

bool AtomicFileWriter::Open(std::string* error) {
    if (path_.empty()) {
        SetError(error, "no file name");
        return false;
    }
    if (!ResolveLinkChain(path_, target_, error))
        return false;
    // One look at the target tells a folder, a device or pipe, and the mode a replaced file
    // keeps.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            SetError(error, "is a folder");
            return false;
        }
        // Renamed over, /dev/null or a named pipe would become a plain file.
        if (!S_ISREG(st.st_mode)) {
            SetError(error, "is not a regular file");
            return false;
        }
        hasMode_ = true;
        keepMode_ = st.st_mode & 07777;
    }
    const std::string folder = FolderOf(target_);
    bool refused = false;
    if (OpenUnnamed(folder, error, refused))
        return true;
    if (!refused)
        return false;
    return OpenNamed(error);
}

bool AtomicFileWriter::OpenUnnamed(const std::string& folder, std::string* error, bool& refused) {
#ifdef O_TMPFILE
    // 0666 under the umask (or the folder's default ACL), as a plain create would give.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
    if (hasMode_)
        ::fchmod(fd, static_cast<mode_t>(keepMode_));
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        SetError(error, ErrnoText(errno));
        ::close(fd);
        return false;
    }
    unnamed_ = true;
    return true;
#else
    (void)folder;
    (void)error;
    refused = true;
    return false;
#endif
}

bool AtomicFileWriter::OpenNamed(std::string* error) {
    std::string pattern = HiddenTempStem(target_) + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    temp_ = pattern;
    // mkstemp makes the file private; it gets the mode the target has or a new file would get.
    mode_t mode;
    if (hasMode_) {
        mode = static_cast<mode_t>(keepMode_);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        SetError(error, ErrnoText(errno));
        ::close(fd);
        return false;
    }
    return true;
}

bool AtomicFileWriter::NameUnnamed(int fd, std::string* error) {
    const std::string source = ProcFdPath(fd);
    // Straight at the target when nothing is there: no other name ever exists.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    // Otherwise under a hidden name beside it, renamed over it at once.
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::minstd_rand random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ (::getpid() << 16)));
    const std::string stem = HiddenTempStem(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem;
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            SetError(error, ErrnoText(errno));
            return false;
        }
        if (ReplaceByName(name, target_, durability_))
            return true;
        const int code = errno;
        ::unlink(name.c_str());
        SetError(error, ErrnoText(code));
        return false;
    }
    SetError(error, ErrnoText(EEXIST));
    return false;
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
        return false;
    }
    if (unnamed_) {
        unnamed_ = false;
        ok = NameUnnamed(keep, error);
        ::close(keep);
    } else {
        ok = ReplaceByName(temp_, target_, durability_);
        if (!ok)
            SetError(error, ErrnoText(errno));
        else
            temp_.clear();
    }
    if (ok && durability_ == Durability::Durable)
        ok = SyncFolder(FolderOf(target_), error);
    return ok;
}

void AtomicFileWriter::Abandon() {
    if (file_) {
        std::fclose(file_);  // an unnamed file vanishes with its last descriptor
        file_ = nullptr;
    }
    unnamed_ = false;
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace velorith
