#pragma once

#include <cstddef>

namespace velorith {

// A large input file mapped into memory instead of read. A mapped file that another program
// shortens while it is read would raise SIGBUS past its new end and end the whole program: while
// a file is mapped here, a handler lays zero pages over the part that went and notes it, so the
// conversion can report the file as unreadable. One file is mapped at a time; a SIGBUS anywhere
// else takes its usual course. Windows maps nothing: its inputs are read.

// The size bytes of the regular file open at fd, mapped for reading; null where it cannot be
// mapped (another file is mapped, the system refuses, Windows).
const char* MapGuarded(int fd, std::size_t size);
// Lets go of what MapGuarded gave.
void UnmapGuarded(const char* bytes, std::size_t size);
// True when part of the mapped file went while it was mapped: its bytes are of no use.
bool GuardedMappingLost();

}  // namespace velorith
