#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ByteStreams.h"

namespace velorith {

// A short text kept with room after it, so it can be copied as one 16-byte block.
class ShortText {
  public:
    static constexpr std::size_t kBlock = 16;

    ShortText() = default;
    explicit ShortText(std::string_view text) : text_(text) {
        if (text.size() <= kBlock)
            std::memcpy(block_, text.data(), text.size());
    }
    std::size_t Size() const { return text_.size(); }
    // Writes the text at out, which has room for at least a block more than it; returns the
    // end of the text.
    char* WriteAt(char* out) const {
        if (text_.size() <= kBlock)
            std::memcpy(out, block_, kBlock);
        else
            std::memcpy(out, text_.data(), text_.size());
        return out + text_.size();
    }
    void AppendTo(ByteOutput& output) const {
        char* const at = output.Room(text_.size() + kBlock);
        output.Advance(static_cast<std::size_t>(WriteAt(at) - at));
    }

  private:
    std::string text_;
    char block_[kBlock] = {};
};

// Appends [p, q) to output; end is where the readable text ends. A stretch shorter than a
// block is copied as one block when the text goes on that far.
inline void AppendStretch(ByteOutput& output, const char* p, const char* q, const char* end) {
    const std::size_t n = static_cast<std::size_t>(q - p);
    if (n <= ShortText::kBlock && end - p >= static_cast<std::ptrdiff_t>(ShortText::kBlock)) {
        std::memcpy(output.Room(ShortText::kBlock), p, ShortText::kBlock);
        output.Advance(n);
    } else {
        output.Append(p, q);
    }
}

}  // namespace velorith
