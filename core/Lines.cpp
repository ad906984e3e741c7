#include "core/Lines.h"

#include <algorithm>
#include <cstring>

#include "core/TextScan.h"

namespace velorith {

namespace {

constexpr std::size_t kLargestBlock = 1 << 20;

// Where empty lines point: a line's data is never null, so it can go to memcpy and friends.
const char kNoBytes[1] = {0};

// Calls emit(begin, end) for every line of text under the line rules.
template <typename Emit>
void SplitLines(std::string_view text, Emit emit) {
    const std::size_t end = FindTextEnd(text);
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    const char* p = text.data();
    const char* const stop = p + text.size();
    while (p < stop) {
        const char* q = FindLineBreak(p, stop);
        emit(p, q);
        if (q == stop)
            break;
        // CR LF is one break; a lone CR or a lone LF is one break each.
        q += (*q == '\r' && q + 1 < stop && q[1] == '\n') ? 2 : 1;
        p = q;
    }
}

}  // namespace

LineList::LineList(std::initializer_list<std::string_view> lines) {
    spans_.reserve(lines.size());
    for (std::string_view line : lines)
        push_back(line);
}

LineList::LineList(const LineList& other) : spans_(other.spans_), storage_(other.storage_) {}
// (A copy never takes over the adopted text: both lists read it.)

LineList& LineList::operator=(const LineList& other) {
    if (this != &other) {
        spans_ = other.spans_;
        storage_ = other.storage_;
        adopted_.reset();
        free_ = nullptr;
        room_ = 0;
        nextBlock_ = 256;
    }
    return *this;
}

char* LineList::Allocate(std::size_t bytes) {
    if (bytes > room_) {
        const std::size_t size = std::max(bytes, nextBlock_);
        nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
        std::shared_ptr<char[]> block(new char[size]);
        free_ = block.get();
        room_ = size;
        storage_.push_back(std::move(block));
    }
    char* at = free_;
    free_ += bytes;
    room_ -= bytes;
    return at;
}

void LineList::AppendJoined(std::string_view a, std::string_view b, std::string_view c) {
    const std::size_t size = a.size() + b.size() + c.size();
    if (size == 0) {
        spans_.push_back({kNoBytes, 0});
        return;
    }
    char* at = Allocate(size);
    if (!a.empty())
        std::memcpy(at, a.data(), a.size());
    if (!b.empty())
        std::memcpy(at + a.size(), b.data(), b.size());
    if (!c.empty())
        std::memcpy(at + a.size() + b.size(), c.data(), c.size());
    spans_.push_back({at, size});
}

void LineList::Replace(size_type i, std::string_view line) {
    if (line.empty()) {
        spans_[i] = {kNoBytes, 0};
        return;
    }
    char* at = Allocate(line.size());
    std::memcpy(at, line.data(), line.size());
    spans_[i] = {at, line.size()};
}

void LineList::AppendSplitText(std::shared_ptr<std::string> text) {
    const std::size_t before = spans_.size();
    const std::string_view view = *text;
    // Room for lines of 16 bytes on average: reserved address space that costs nothing until
    // it is used, and spares most files any regrowth of the list.
    spans_.reserve(before + view.size() / 16 + 1);
    SplitLines(view, [this](const char* begin, const char* end) {
        spans_.push_back({begin, static_cast<std::size_t>(end - begin)});
    });
    if (spans_.size() == before)
        return;
    if (before == 0 && storage_.empty())
        adopted_ = text;
    storage_.push_back(std::move(text));
}

std::string LineList::TakeJoinedText() {
    // The lines can be handed over as they stand when they are the adopted text itself, in
    // order from its start, each followed there by CR LF (the last one possibly by nothing),
    // and nobody else holds that text.
    bool inPlace = adopted_ && adopted_.use_count() == 2 && !spans_.empty();
    std::size_t at = 0;
    if (inPlace) {
        const std::string& text = *adopted_;
        for (const Span& span : spans_) {
            if (span.Data != text.data() + at) {
                inPlace = false;
                break;
            }
            at += span.Size;
            if (at + 2 <= text.size() && text[at] == '\r' && text[at + 1] == '\n') {
                at += 2;
            } else if (&span != &spans_.back() || at != text.size()) {
                inPlace = false;
                break;
            }
        }
    }
    if (!inPlace) {
        std::string joined = LinesToText(*this);
        clear();
        return joined;
    }
    std::string joined = std::move(*adopted_);
    clear();
    joined.resize(std::min(joined.size(), at));
    if (joined.size() == at && (at < 2 || joined.compare(at - 2, 2, "\r\n") != 0))
        joined += "\r\n";
    return joined;
}

void LineList::clear() {
    spans_ = {};
    storage_ = {};
    adopted_.reset();
    free_ = nullptr;
    room_ = 0;
    nextBlock_ = 256;
}

bool operator==(const LineList& a, const LineList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::size_t FindTextEnd(std::string_view text) {
    if (text.empty())
        return std::string_view::npos;  // a view without text may hold no pointer at all
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())
               : std::string_view::npos;
}

bool StartsWithUtf16Mark(std::string_view text) {
    return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

void AppendTextLines(std::string_view text, LineList& lines) {
    // One copy of the whole text becomes the storage of all its lines.
    AppendTextLines(std::string(text.substr(0, std::min(text.size(), FindTextEnd(text)))), lines);
}

void AppendTextLines(std::string&& text, LineList& lines) {
    lines.AppendSplitText(std::make_shared<std::string>(std::move(text)));
}

LineList TextToLines(std::string_view text) {
    LineList lines;
    AppendTextLines(text, lines);
    return lines;
}

std::string LinesToText(const LineList& lines) {
    std::size_t size = 0;
    for (std::string_view line : lines)
        size += line.size() + 2;
    std::string text(size, '\0');
    char* out = text.data();
    for (std::string_view line : lines) {
        std::memcpy(out, line.data(), line.size());
        out += line.size();
        *out++ = '\r';
        *out++ = '\n';
    }
    return text;
}

}  // namespace velorith
