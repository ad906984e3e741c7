#include "core/FileByteSource.h"

#include "core/GuardedMapping.h"
#include "core/InputDescriptors.h"

#include <cerrno>
#include <limits>

namespace velorith {

FileByteSource::~FileByteSource() {
    Release();
}

void FileByteSource::Release() {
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
    // Small files are cheaper to read; a file already read from is read on.
    constexpr std::int64_t kWorthMapping = std::int64_t{1} << 20;
    if (!mapped_ && fd_ >= 0 && regular_ && read_ == 0 && size_ >= kWorthMapping &&
        static_cast<std::uint64_t>(size_) <= std::numeric_limits<std::size_t>::max())
        mapped_ = MapGuarded(fd_, static_cast<std::size_t>(size_));
    if (mapped_)
        return {mapped_, static_cast<std::size_t>(size_)};
    return {};
}

bool FileByteSource::WholeBytesIntact() {
    if (mapped_ && GuardedMappingLost()) {
        error_ = EIO;
        return false;
    }
    return true;
}

std::ptrdiff_t FileByteSource::Read(char* at, std::size_t room) {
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
