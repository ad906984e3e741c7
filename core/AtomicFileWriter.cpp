#include "core/AtomicFileWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velorith {

namespace {

// As many links as the system's own path lookup follows before it calls it a loop.
constexpr int kMaxLinkHops = 40;

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

std::string ErrnoText(int code) {
    return std::strerror(code);
}

#ifndef _WIN32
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
#endif

}  // namespace

bool ResolveLinkChain(const std::string& path, std::string& target, std::string* error) {
#ifndef _WIN32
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
#else
    (void)error;
    target = path;
    return true;
#endif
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
    std::error_code ec;
    if (fs::is_directory(target_, ec)) {
        SetError(error, "is a folder");
        return false;
    }
#ifndef _WIN32
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        hasMode_ = true;
        keepMode_ = st.st_mode & 07777;
    }
    return OpenNamed(error);
#else
    temp_ = target_ + ".tmp-velorith";
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) {
        SetError(error, ErrnoText(errno));
        temp_.clear();
        return false;
    }
    return true;
#endif
}

#ifndef _WIN32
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

#endif

bool AtomicFileWriter::Write(std::string_view data) {
    if (data.empty())
        return true;
    return file_ && std::fwrite(data.data(), 1, data.size(), file_) == data.size();
}

bool AtomicFileWriter::Commit(std::string* error) {
    if (!file_) {
        SetError(error, "not open");
        return false;
    }
    bool ok = std::fflush(file_) == 0;
    int code = ok ? 0 : errno;
#ifndef _WIN32
    if (ok && durability_ == Durability::Durable && ::fsync(::fileno(file_)) != 0) {
        ok = false;
        code = errno;
    }
#endif
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        code = errno;
    }
    file_ = nullptr;
#ifndef _WIN32
    if (!ok) {
        SetError(error, ErrnoText(code));
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    temp_.clear();
    if (durability_ == Durability::Durable)
        return SyncFolder(FolderOf(target_), error);
    return true;
#else
    if (!ok) {
        SetError(error, ErrnoText(code));
        return false;
    }
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
        SetError(error, ec.message());
        return false;
    }
    temp_.clear();
    return true;
#endif
}

void AtomicFileWriter::Abandon() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace velorith
