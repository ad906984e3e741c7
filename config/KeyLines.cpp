/*
 * Builds a case-insensitive key table over the lines of settings-style files, plus a helper that
 * trims blanks and control characters.
 */
#include "config/KeyLines.h"

namespace velorith {

std::string_view TrimControl(std::string_view text) {
    // The unsigned cast keeps bytes above 127 from counting as control characters where char is
    // signed.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isControl(text.back()))
        text.remove_suffix(1);
    return text;
}

KeyLineTable::KeyLineTable(const LineList& lines) {
    for (const std::string_view line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        // emplace keeps the first line of a key.
        values_.emplace(LowerAsciiText(line.substr(0, eq)), line.substr(eq + 1));
    }
}

const std::string_view* KeyLineTable::Find(std::string_view key) const {
    const auto it = values_.find(LowerAsciiText(key));
    return it == values_.end() ? nullptr : &it->second;
}

std::string_view KeyLineTable::Value(std::string_view key) const {
    const std::string_view* value = Find(key);
    return value ? *value : std::string_view{};
}

}  // namespace velorith
