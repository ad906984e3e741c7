// The Windows form of core/GuardedMapping.h: nothing is mapped, every input is read.
#include "core/GuardedMapping.h"

namespace velorith {

const char* MapGuarded(int, std::size_t, std::uint64_t) {
    return nullptr;
}

void UnmapGuarded(const char*, std::size_t) {}

bool GuardedMappingLost() {
    return false;
}

}  // namespace velorith
