#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/Utf8Path.h"

namespace velorith::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
// Path() is its path as such, Folder() the same with a final "/", the way the program keeps
// folders (settings, templates, languages).
class TempDir {
  public:
    TempDir() {
#ifndef _WIN32
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velorith-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
#else
        // No mkdtemp here: a random name, taken only when the folder did not exist before. The
        // folders lie in one named outside ASCII, so every file call of every test goes through
        // a name the ANSI code page cannot spell.
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base =
            fs::temp_directory_path(ec) / L"velorith-tests caf\u00e9 \u65e5\u672c";
        fs::create_directories(base, ec);
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate = base / (L"velorith-test-" + std::to_wstring(random()));
            if (fs::create_directory(candidate, ec))
                path_ = Utf8FromWide(candidate.generic_wstring());
        }
#endif
        folder_ = path_ + "/";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(PathFromUtf8(path_), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(PathFromUtf8(path_), ec);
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
    const std::string& Folder() const {
        return folder_;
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
    std::string folder_;
};

// Writes bytes to path exactly, creating the folders on the way.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const std::filesystem::path file = PathFromUtf8(path);
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every name in folder (hidden ones too), as UTF-8, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(folder)))
        names.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velorith::testing
