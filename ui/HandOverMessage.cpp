/*
 * Builds and reads the hand-over message. EncodeHandOver puts the NUL-terminated paths behind the
 * magic and a four-byte length. DecodeHandOver is called again with the growing buffer until it
 * returns Complete or Invalid.
 */
#include "ui/HandOverMessage.h"

#include <algorithm>
#include <cstdint>

namespace velorith {

std::string EncodeHandOver(const std::vector<std::string>& paths) {
    std::string body;
    for (const std::string& path : paths) {
        if (path.empty() || path.find('\0') != std::string::npos)
            return {};
        body += path;
        body += '\0';
        if (body.size() > kHandOverMaxBody)
            return {};
    }
    std::string message(kHandOverMagic);
    const auto length = static_cast<std::uint32_t>(body.size());
    // Most significant byte first: a 300-byte body gives the bytes 0x00, 0x00, 0x01, 0x2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        message += static_cast<char>((length >> shift) & 0xFF);
    return message + body;
}

HandOverDecoding DecodeHandOver(std::string_view bytes, std::vector<std::string>& paths) {
    // Only the bytes received so far are compared with the magic, so "VL" is Incomplete while "VX"
    // is already Invalid.
    const std::size_t magicSeen = std::min(bytes.size(), kHandOverMagic.size());
    if (bytes.substr(0, magicSeen) != kHandOverMagic.substr(0, magicSeen))
        return HandOverDecoding::Invalid;
    if (bytes.size() < kHandOverHeaderSize)
        return HandOverDecoding::Incomplete;
    std::size_t length = 0;
    for (std::size_t i = kHandOverMagic.size(); i < kHandOverHeaderSize; ++i)
        length = (length << 8) | static_cast<unsigned char>(bytes[i]);
    // The peer's word on the length is checked before anything is waited for.
    if (length > kHandOverMaxBody)
        return HandOverDecoding::Invalid;
    const std::size_t total = kHandOverHeaderSize + length;
    if (bytes.size() < total)
        return HandOverDecoding::Incomplete;
    if (bytes.size() > total)
        return HandOverDecoding::Invalid;
    const std::string_view body = bytes.substr(kHandOverHeaderSize);
    if (!body.empty() && body.back() != '\0')
        return HandOverDecoding::Invalid;
    std::vector<std::string> taken;
    std::size_t start = 0;
    // Because the body ends in a NUL, each find succeeds, and two NULs in a row mean an empty
    // path, which is refused. An empty body gives no paths and still counts as Complete.
    while (start < body.size()) {
        const std::size_t end = body.find('\0', start);
        if (end == start)
            return HandOverDecoding::Invalid;
        taken.emplace_back(body.substr(start, end - start));
        start = end + 1;
    }
    paths = std::move(taken);
    return HandOverDecoding::Complete;
}

}  // namespace velorith
