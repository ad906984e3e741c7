#pragma once

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace velorith::testing {

// A chain of folders with 200-byte names below root, deep enough that the path of its last
// folder passes the system's path limit (PATH_MAX). The system refuses such a path whole, so
// the tree is made and read through handles, one folder relative to the one before.
class DeepTree {
  public:
    explicit DeepTree(const std::string& root) : root_(root) {
        if (root_.empty() || root_.back() != '/')
            root_ += '/';
        int fd = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        std::string path = root_;
        while (fd >= 0 && path.size() <= PATH_MAX) {
            ::mkdirat(fd, kName.c_str(), 0755);
            const int next = ::openat(fd, kName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
            path += kName + "/";
            ++depth_;
        }
        if (fd >= 0)
            ::close(fd);
        else
            depth_ = 0;
    }

    // Removed from the bottom up through the same handles: a path-based removal of the whole
    // temporary folder would stop at the path limit.
    ~DeepTree() {
        for (int level = depth_; level > 0; --level) {
            const int fd = OpenLevel(level, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (DIR* dir = ::fdopendir(::dup(fd))) {
                while (const dirent* entry = ::readdir(dir)) {
                    const std::string name = entry->d_name;
                    if (name != "." && name != "..")
                        ::unlinkat(fd, name.c_str(), 0);
                }
                ::closedir(dir);
            }
            ::close(fd);
            const int parent = OpenLevel(level - 1, O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (parent >= 0) {
                ::unlinkat(parent, kName.c_str(), AT_REMOVEDIR);
                ::close(parent);
            }
        }
    }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    // The deepest folder, with a trailing "/"; longer than PATH_MAX.
    std::string Folder() const {
        std::string path = root_;
        for (int i = 0; i < depth_; ++i)
            path += kName + "/";
        return path;
    }
    std::string operator/(const std::string& name) const { return Folder() + name; }

    // Writes bytes to name in the deepest folder; false when that failed.
    bool Write(const std::string& name, const std::string& bytes) const {
        const int fd = Open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok =
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        return ok;
    }
    // The bytes of name in the deepest folder, or "(missing)".
    std::string Read(const std::string& name) const {
        const int fd = Open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return "(missing)";
        std::string bytes;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        return bytes;
    }
    // Makes a symbolic link name in the deepest folder with the given text.
    bool Link(const std::string& text, const std::string& name) const {
        const int folder = Open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        const bool ok = ::symlinkat(text.c_str(), folder, name.c_str()) == 0;
        ::close(folder);
        return ok;
    }

  private:
    // The folder level steps below the root (0: the root itself).
    int OpenLevel(int level, int flags) const {
        int fd = ::open(root_.c_str(), level == 0 ? flags : O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (int i = 1; fd >= 0 && i <= level; ++i) {
            const int next =
                ::openat(fd, kName.c_str(), i == level ? flags : O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        return fd;
    }
    int Open(const std::string& name, int flags) const {
        const int fd = OpenLevel(depth_, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        const int file = ::openat(fd, name.c_str(), flags, 0644);
        ::close(fd);
        return file;
    }

    inline static const std::string kName = std::string(200, 'd');
    std::string root_;
    int depth_ = 0;
};

}  // namespace velorith::testing
#endif
