#pragma once

#include <cstddef>
#include <cstdint>

namespace velorith {

// A large input file mapped into memory instead of read. A mapped file that another program
// shortens while it is read would raise SIGBUS past its new end and end the whole program: while
// a file is mapped here, a handler lays zero pages over the part that went and notes it, so the
// conversion can report the file as unreadable. One file is mapped at a time; a SIGBUS anywhere
// else takes its usual course. Windows maps nothing: its inputs are read.

// The size bytes of the regular file open at fd from offset on (a multiple of the page size),
// mapped for reading; null where they cannot be mapped (another file is mapped, the system
// refuses, Windows).
const char* MapGuarded(int fd, std::size_t size, std::uint64_t offset = 0);
// Lets go of what MapGuarded gave.
void UnmapGuarded(const char* bytes, std::size_t size);
// True when part of the mapped file went while it was mapped: its bytes are of no use.
bool GuardedMappingLost();

}  // namespace velorith
