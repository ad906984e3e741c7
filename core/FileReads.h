#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/Lines.h"

namespace velorith {

// Whole files and standard input read into memory, with a limit instead of the system's
// out-of-memory killer.

// Reads the file at path whole into data. On failure returns false and says why in error.
// Only a regular file (or a link to one) is read; anything else fails at once with "is a
// folder" or "is not a regular file", so a pipe or a device never blocks or fills the memory.
// An input larger than the memory can hold fails with "is too large to hold in memory".
bool ReadFileWhole(const std::string& path, std::string& data, std::string* error = nullptr);

// The most read from standard input: an endless input (</dev/zero) ends with a reason soon.
inline constexpr std::uint64_t kStandardInputLimit = std::uint64_t{1} << 30;

// Reads standard input to its end into data, with the same memory limit and at most most
// bytes: past them it fails with "is larger than 1 GiB". stopped is asked before every read
// and, while the input keeps it waiting, ten times a second; once it says true the read fails
// with "interrupted" (so does a stop signal that interrupts the wait).
bool ReadStandardInput(std::string& data, std::string* error = nullptr,
                       const std::function<bool()>& stopped = nullptr,
                       std::uint64_t most = kStandardInputLimit);

// A size that is a whole number of GiB, MiB or KiB in that unit ("4 GiB"), else in bytes.
std::string ByteLimitText(std::uint64_t bytes);

// The bytes of a whole file, shareable with the lines made from them.
struct FileBuffer {
    std::shared_ptr<std::string> Text;
    std::string_view View() const { return Text ? std::string_view(*Text) : std::string_view(); }
};

// Reads the file at path whole and splits it into lines (CR, CR LF, LF; NUL ends the text).
bool ReadLinesFile(const std::string& path, LineList& lines, std::string* error = nullptr);

}  // namespace velorith
