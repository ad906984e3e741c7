#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace velorith {

// The system's side of reading inputs, one form per system: descriptors opened, read and closed.
// On Windows the descriptors are the C runtime's over handles opened through the wide API.

// The most a reader holds: half the machine's memory, so an endless or huge input ends with a
// reason instead of waking the system's out-of-memory killer.
std::size_t HoldableBytes();

// What OpenForReading found at a path.
struct InputKind {
    bool Folder = false;
    bool Regular = false;    // a regular file on a disk (not a pipe, device or console)
    unsigned Mode = 0;       // the st_mode of the input, 0 where the system has none
    std::int64_t Size = -1;  // a regular file's size at the open, else -1
};

// Opens path for reading: the descriptor, or -1 with errno set. Never waits for a writer, so a
// pipe opened by name cannot block. A folder is not read: Windows tells it by its attributes
// and gives -1 with kind.Folder set, POSIX systems open it and set kind.Folder. Another program
// may replace or delete the file while it is open (an input may be its own output).
int OpenForReading(const std::string& path, InputKind& kind);
// Reads of a regular file opened by OpenForReading wait again as plain reads do.
void ReadsWait(int fd);
void CloseDescriptor(int fd);

// Standard input as a descriptor, its bytes as they come (no CR LF turned into LF on Windows).
int StandardInputDescriptor();

// One read from a descriptor: the count, 0 at the end, -1 with errno set.
long ReadSome(int fd, char* at, std::size_t size);
// Moves fd's place to offset bytes from the start; false with errno set when it cannot.
bool SeekDescriptor(int fd, std::int64_t offset);
// One read from fd, asking stopped first; on POSIX systems a wait for input is cut into
// tenths of a second to ask it again, so that a stop that comes just before the read is not
// missed. A signal other than a stop does not end the wait. A stop gives -1 with EINTR.
long ReadSomeUnlessStopped(int fd, char* at, std::size_t size,
                           const std::function<bool()>& stopped);

}  // namespace velorith
