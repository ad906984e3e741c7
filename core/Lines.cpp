#include "core/Lines.h"

#include <cstring>

namespace velorith {

std::size_t FindTextEnd(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())
               : std::string_view::npos;
}

void AppendTextLines(std::string_view text, LineList& lines) {
    const std::size_t end = FindTextEnd(text);
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    const char* p = text.data();
    const char* const stop = p + text.size();
    while (p < stop) {
        const char* q = p;
        while (q < stop && *q != '\r' && *q != '\n')
            ++q;
        lines.emplace_back(p, q);
        if (q == stop)
            break;
        // CR LF is one break; a lone CR or a lone LF is one break each.
        q += (*q == '\r' && q + 1 < stop && q[1] == '\n') ? 2 : 1;
        p = q;
    }
}

LineList TextToLines(std::string_view text) {
    LineList lines;
    AppendTextLines(text, lines);
    return lines;
}

void AppendLinesText(const LineList& lines, std::string& text) {
    std::size_t size = text.size();
    for (const auto& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
}

std::string LinesToText(const LineList& lines) {
    std::string text;
    AppendLinesText(lines, text);
    return text;
}

}  // namespace velorith
