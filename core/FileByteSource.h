#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ByteStreams.h"

namespace velorith {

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
    // A large regular file is mapped (on POSIX systems, see GuardedMapping.h) rather than read.
    std::string_view WholeBytes() override;
    bool WholeBytesIntact() override;
    // The system's error number of the last failed read.
    int Error() const { return error_; }

  private:
    int fd_ = -1;
    const char* mapped_ = nullptr;
    std::int64_t size_ = -1;
    std::int64_t read_ = 0;
    bool regular_ = false;
    bool folder_ = false;
    unsigned mode_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

}  // namespace velorith
