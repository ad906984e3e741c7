#include "core/FileReads.h"

#include "core/ErrorText.h"
#include "core/InputDescriptors.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>

namespace velorith {

namespace {

constexpr const char* kTooLarge = "is too large to hold in memory";

// Reads with readSome (which fills a span, returning the count, 0 at the end, -1 with errno
// set on failure) until the end. expected is the size to start with: one byte more tells that
// the input grew, and two more leave room for a final line break, so a caller can add one
// without moving it all.
// most: the bytes allowed; one more fails with "is larger than" it.
template <typename ReadSome>
bool ReadAllInto(std::size_t expected, std::string& data, std::string* error, ReadSome readSome,
                 std::uint64_t most = UINT64_MAX) {
    const std::size_t limit = HoldableBytes();
    const std::size_t allowed =
        most < limit ? static_cast<std::size_t>(most) + 1 : std::numeric_limits<std::size_t>::max();
    try {
        if (expected >= limit)
            throw std::bad_alloc();
        data.reserve(expected + 3);
        data.resize(expected + 1);
        std::size_t filled = 0;
        while (true) {
            if (filled >= allowed) {
                std::string().swap(data);
                SetError(error, "is larger than " + ByteLimitText(most));
                return false;
            }
            if (filled == data.size()) {
                if (data.size() >= limit)
                    throw std::bad_alloc();
                data.resize(std::min({limit, allowed, data.size() * 2 + 65536}));
            }
            const long got = readSome(data.data() + filled, data.size() - filled);
            if (got < 0) {
                // Only a stop signal interrupts a read (its handler does not restart calls).
                SetError(error, errno == EINTR ? "interrupted" : ErrnoText(errno));
                std::string().swap(data);
                return false;
            }
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        data.resize(filled);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::string().swap(data);
    SetError(error, kTooLarge);
    return false;
}

bool ReadDescriptorWhole(int fd, std::size_t expected, std::string& data, std::string* error) {
    return ReadAllInto(expected, data, error,
                       [fd](char* at, std::size_t size) { return ReadSome(fd, at, size); });
}

}  // namespace

bool ReadFileWhole(const std::string& path, std::string& data, std::string* error) {
    data.clear();
    InputKind kind;
    const int fd = OpenForReading(path, kind);
    if (fd < 0) {
        SetError(error, kind.Folder ? "is a folder" : ErrnoText(errno));
        return false;
    }
    bool ok = false;
    if (kind.Folder) {
        SetError(error, "is a folder");
    } else if (!kind.Regular) {
        // Devices and pipes never end or never start: /dev/zero would fill the memory.
        SetError(error, "is not a regular file");
    } else {
        ReadsWait(fd);  // a regular file never waits
        ok = ReadDescriptorWhole(fd, static_cast<std::size_t>(std::max<std::int64_t>(0, kind.Size)),
                                 data, error);
    }
    CloseDescriptor(fd);
    return ok;
}

bool ReadStandardInput(std::string& data, std::string* error, const std::function<bool()>& stopped,
                       std::uint64_t most) {
    data.clear();
    const int fd = StandardInputDescriptor();
    if (!stopped)
        return ReadAllInto(
            0, data, error, [fd](char* at, std::size_t size) { return ReadSome(fd, at, size); },
            most);
    return ReadAllInto(
        0, data, error,
        [fd, &stopped](char* at, std::size_t size) {
            return ReadSomeUnlessStopped(fd, at, size, stopped);
        },
        most);
}

std::string ByteLimitText(std::uint64_t bytes) {
    static constexpr const char* kUnits[] = {"GiB", "MiB", "KiB"};
    for (int k = 0; k < 3; ++k) {
        const std::uint64_t unit = std::uint64_t{1} << (30 - 10 * k);
        if (bytes >= unit && bytes % unit == 0)
            return std::to_string(bytes / unit) + " " + kUnits[k];
    }
    return std::to_string(bytes) + " bytes";
}

bool ReadLinesFile(const std::string& path, LineList& lines, std::string* error) {
    // The lines share the text's bytes instead of copying them.
    auto text = std::make_shared<std::string>();
    if (!ReadFileWhole(path, *text, error))
        return false;
    lines.AppendSplitText(std::move(text));
    return true;
}

}  // namespace velorith
