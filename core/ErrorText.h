#pragma once

#include <cstring>
#include <string>

namespace velorith {

// Stores text as the reason of a failure, when the caller asked for one.
inline void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// The system's words for an errno value.
inline std::string ErrnoText(int code) {
    return std::strerror(code);
}

}  // namespace velorith
