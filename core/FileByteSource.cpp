#include "core/FileByteSource.h"

#include "core/GuardedMapping.h"
#include "core/InputDescriptors.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace velorith {

FileByteSource::~FileByteSource() {
    Release();
}

namespace {

// Small files are cheaper to read.
constexpr std::int64_t kWorthMapping = std::int64_t{1} << 20;

}  // namespace

bool FileByteSource::WorthMapping() const {
    return fd_ >= 0 && regular_ && size_ >= kWorthMapping &&
           static_cast<std::uint64_t>(size_) <= std::numeric_limits<std::size_t>::max();
}

void FileByteSource::DropWindow() {
    if (!window_)
        return;
    lost_ = lost_ || GuardedMappingLost();
    UnmapGuarded(window_, windowSize_);
    window_ = nullptr;
}

void FileByteSource::Release() {
    DropWindow();
    if (mapped_)
        UnmapGuarded(mapped_, static_cast<std::size_t>(size_));
    mapped_ = nullptr;
    if (fd_ < 0)
        return;
    CloseDescriptor(fd_);
    fd_ = -1;
    ended_ = true;
}

int FileByteSource::Open(const std::string& path) {
    // Not blocking, so that opening a pipe by name does not wait for a writer.
    InputKind kind;
    fd_ = OpenForReading(path, kind);
    folder_ = kind.Folder;
    if (fd_ < 0 && !folder_)
        return errno;
    regular_ = kind.Regular;
    mode_ = kind.Mode;
    size_ = kind.Size;
    return 0;
}

std::string_view FileByteSource::WholeBytes() {
    // A file already read from (or handed out in place) is read on.
    if (!mapped_ && !window_ && read_ == 0 && WorthMapping())
        mapped_ = MapGuarded(fd_, static_cast<std::size_t>(size_));
    if (mapped_)
        return {mapped_, static_cast<std::size_t>(size_)};
    return {};
}

bool FileByteSource::WholeBytesIntact() {
    if (lost_ || ((mapped_ || window_) && GuardedMappingLost())) {
        error_ = EIO;
        return false;
    }
    return true;
}

bool FileByteSource::NextInPlace(std::size_t most, std::string_view& piece) {
    if (!inPlace_)
        return false;
    if (read_ == 0 && !window_ && (ended_ || mapped_ || !WorthMapping())) {
        inPlace_ = false;
        return false;
    }
    if (window_ && windowUsed_ == windowSize_)
        DropWindow();
    if (!window_) {
        if (fd_ < 0 || ended_ || read_ >= size_) {
            ended_ = true;
            piece = {};
            return true;
        }
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::int64_t>(size_ - read_, windowSpan_));
        // Windows begin at multiples of their span, so at page boundaries.
        window_ =
            windowsLeft_ == 0 ? nullptr : MapGuarded(fd_, size, static_cast<std::uint64_t>(read_));
        if (!window_) {
            // Another file holds the mapping (or the system refuses): the rest is read, from
            // where the windows ended.
            inPlace_ = false;
            seekPending_ = read_ > 0;
            return false;
        }
        if (windowsLeft_ > 0)
            --windowsLeft_;
        windowSize_ = size;
        windowUsed_ = 0;
    }
    const std::size_t n = std::min(most, windowSize_ - windowUsed_);
    piece = {window_ + windowUsed_, n};
    windowUsed_ += n;
    read_ += static_cast<std::int64_t>(n);
    return true;
}

std::ptrdiff_t FileByteSource::Read(char* at, std::size_t room) {
    if (inPlace_) {
        // Bytes handed out in place were not read: the reads go on after them.
        inPlace_ = false;
        DropWindow();
        seekPending_ = read_ > 0;
    }
    if (seekPending_ && !ended_ && fd_ >= 0) {
        seekPending_ = false;
        if (!SeekDescriptor(fd_, read_)) {
            error_ = errno;
            ended_ = true;
            return -1;
        }
    }
    if (ended_ || fd_ < 0)
        return 0;
    long n = 0;
    do
        n = ReadSome(fd_, at, room);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        error_ = errno;
        return -1;
    }
    read_ += n;
    // A regular file that ends before the size it had at the open was shortened meanwhile:
    // what was read of it is of no use, as with a mapped file.
    if (n == 0 && regular_ && read_ < size_) {
        error_ = EIO;
        ended_ = true;
        return -1;
    }
    // A short read of a regular file is its end once the known size is in.
    if (n == 0 || (regular_ && static_cast<std::size_t>(n) < room && read_ >= size_))
        ended_ = true;
    return n;
}

}  // namespace velorith
