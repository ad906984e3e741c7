#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/FileIo.h"
#include "core/Utf8Path.h"

namespace velorith::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
#ifndef _WIN32
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velorith-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
#else
        // No mkdtemp here: a random name, taken only when the folder did not exist before.
        std::random_device seed;
        std::mt19937_64 random(seed());
        const std::string base = std::filesystem::temp_directory_path().generic_string();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::string candidate = base + "/velorith-test-" + std::to_string(random());
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec))
                path_ = candidate;
        }
#endif
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder path joined with name, as text.
    std::string operator/(const std::string& name) const {
        return path_ + "/" + name;
    }
    const std::string& Path() const {
        return path_;
    }

    // Writes data to name inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& data) const {
        const std::string path = *this / name;
        std::filesystem::create_directories(PathFromUtf8(path).parent_path());
        WriteFileWhole(path, data);
        return path;
    }
    std::string Read(const std::string& name) const {
        std::string data;
        ReadFileWhole(*this / name, data);
        return data;
    }

  private:
    std::string path_;
};

}  // namespace velorith::testing
