#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velorith::fuzz {

// Ends the run with a message when a property of the code under test does not hold, so
// libFuzzer keeps the input as a crash.
inline void Check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Cuts text into parts at 0x1F bytes; whatever follows the last part is dropped.
template <std::size_t N>
void CutAtUnitSeparators(std::string_view text, std::string (&parts)[N]) {
    std::size_t part = 0;
    for (const char c : text) {
        if (c != '\x1F')
            parts[part] += c;
        else if (++part == N)
            break;
    }
}

}  // namespace velorith::fuzz
