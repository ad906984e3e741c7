#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velorith {

// The message a second start sends to the running instance: "VLR1", the body's length as four
// bytes (most significant first), and the body: the UTF-8 paths, each followed by a NUL.
inline constexpr std::string_view kHandOverMagic = "VLR1";
inline constexpr std::size_t kHandOverHeaderSize = 8;
// The largest body taken; a longer one is refused before any of it is read.
inline constexpr std::size_t kHandOverMaxBody = 1 << 20;
// The byte the running instance answers with once it has taken the paths.
inline constexpr char kHandOverAcknowledge = '\x06';

// The message for paths; empty when it would exceed kHandOverMaxBody or a path is empty or holds
// a NUL.
std::string EncodeHandOver(const std::vector<std::string>& paths);

enum class HandOverDecoding { Incomplete, Complete, Invalid };

// Reads the bytes received so far. Complete fills paths; Incomplete asks for more bytes; Invalid
// (wrong magic, a length above the cap, bytes after the body, an empty path) ends the connection.
HandOverDecoding DecodeHandOver(std::string_view bytes, std::vector<std::string>& paths);

}  // namespace velorith
