#pragma once

#include <cstdio>
#include <cstdlib>

namespace velorith::fuzz {

// Ends the run with a message when a property of the code under test does not hold, so
// libFuzzer keeps the input as a crash.
inline void Check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace velorith::fuzz
