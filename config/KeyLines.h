#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/AsciiText.h"
#include "core/Lines.h"

namespace velorith {

// The key lines of a settings, language or tips file: a line "key=value" counts for the key
// named before its first "=", matched without regard to ASCII letter case; the first line of a
// key counts. Section headers and other lines are ignored. The table points into lines, which
// must outlive it.
class KeyLineTable {
  public:
    explicit KeyLineTable(const LineList& lines);

    // The value of key verbatim, or null when no line carries the key.
    const std::string_view* Find(std::string_view key) const;
    // The value of key verbatim, or empty when no line carries it.
    std::string_view Value(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

  private:
    std::unordered_map<std::string, std::string_view> values_;  // lower-cased key -> value
};

// text without the characters of code 32 or less (blanks and control characters) at both ends;
// 8-bit characters above 127 are kept.
std::string_view TrimControl(std::string_view text);

}  // namespace velorith
