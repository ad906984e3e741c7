#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/Utf8Path.h"
#include "support/TempDir.h"

namespace velorith::test {

// A fresh folder under the system's temporary folder, removed with everything in it; its path
// ends with "/", so names are simply appended.
class TempFolder {
  public:
    // The folder with a trailing "/".
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

  private:
    velorith::testing::TempDir dir_;
    std::string path_ = dir_.Path() + "/";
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

}  // namespace velorith::test
