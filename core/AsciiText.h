#pragma once

#include <string>
#include <string_view>

namespace velorith {

// Letter case is folded for the ASCII letters A to Z only, whatever the system's locale: tag
// searches, header checks and key matching must not depend on it.

inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// text with A-Z turned into a-z; other bytes stay.
inline std::string LowerAsciiText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

}  // namespace velorith
