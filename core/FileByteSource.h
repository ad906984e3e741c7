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
    // How much of a file is mapped at a time for NextInPlace: a multiple of any page size.
    static constexpr std::size_t kWindow = std::size_t{8} << 20;

    // window: how much is mapped at a time; mostWindows: how many windows may be mapped before
    // the rest is read instead (-1: any number), as when another file holds the mapping.
    explicit FileByteSource(std::size_t window = kWindow, int mostWindows = -1)
        : windowSpan_(window), windowsLeft_(mostWindows) {}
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
    // A large regular file is handed over a mapped window at a time, so that what it takes of
    // memory stays bounded.
    bool NextInPlace(std::size_t most, std::string_view& piece) override;
    // The system's error number of the last failed read.
    int Error() const { return error_; }

  private:
    // A regular file large enough that mapping it is cheaper than reading it.
    bool WorthMapping() const;
    void DropWindow();

    int fd_ = -1;
    const char* mapped_ = nullptr;
    std::size_t windowSpan_;
    int windowsLeft_;
    const char* window_ = nullptr;  // the mapped window NextInPlace hands out
    std::size_t windowSize_ = 0;
    std::size_t windowUsed_ = 0;
    bool inPlace_ = true;       // until a window cannot be had, or bytes were read
    bool seekPending_ = false;  // the next read goes on after the bytes handed out in place
    bool lost_ = false;         // part of a window went while it was mapped
    std::int64_t size_ = -1;
    std::int64_t read_ = 0;
    bool regular_ = false;
    bool folder_ = false;
    unsigned mode_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

}  // namespace velorith
