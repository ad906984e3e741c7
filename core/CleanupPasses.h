#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ByteBlocks.h"
#include "core/ConversionHost.h"
#include "core/TextScan.h"

namespace velorith {

// Clean-up passes run on the joined text (CR LF line breaks) before it is converted.
// Each is a single forward scan: the time grows with the length of the text only.

// Cuts every HTML comment, delimiters included; an unclosed one removes the rest of the text.
std::string RemoveComments(std::string_view text);

// Collapses runs of CR, of LF and of CR LF pairs, so empty rows disappear. Moves the bar three
// times by 5 and pumps; returns an empty text when a stop is found.
std::string CollapseBlankRows(std::string text, ConversionHost& host);
// The same in place: size becomes the new length (0 after a stop).
void CollapseBlankRows(char* text, std::size_t& size, ConversionHost& host);

// The checkpoints and reports of CollapseBlankRows alone, for a caller that collapses the
// rows as it goes; false when a stop was found (the collapse then yields the empty text).
bool CollapseCheckpoints(ConversionHost& host);

// Collapses the stretch of CR and LF characters at p as CollapseBlankRows does: writes the result
// (at most four characters) to out, its length to written, and returns the stretch's end.
const char* CollapseBreakStretch(const char* p, const char* end, char* out, std::size_t& written);

// Deletes TABs and squashes runs of spaces outside tags. startsLine says whether the text
// begins a line (the whole text does; text after a protected block does not). Moves the bar
// from 15 to 85 and pumps once per tag; returns its input unchanged when a stop is found.
std::string SquashWhitespace(std::string_view text, bool startsLine, ConversionHost& host);

// Turns every run of spaces into one space, except that a run at the start of a line
// disappears: after a CR or an LF, or at the very start when startsLine is true.
std::string SquashSpaces(std::string_view text, bool startsLine);

// The in-place forms the engine uses on its one buffer: each writes its result to dst, which
// may lie before the text in the same buffer (the result is never longer than the text), and
// returns the end of what it wrote. WriteSquashedWhitespace returns null when a stop was found;
// what it wrote is then of no use.
char* WriteWithoutComments(char* dst, std::string_view text);
char* WriteSquashedWhitespace(char* dst, std::string_view text, bool startsLine,
                              ConversionHost& host);

// The walk of WriteWithoutComments, writing to out, which offers Size(), EndsWith(bytes, k)
// for its last k bytes, DropLast(k) and Copy(from, to). The engine's forms differ only in
// where the text goes.
template <typename Output>
void WriteWithoutCommentsTo(Output& out, std::string_view text) {
    const std::size_t start = out.Size();
    const char* const data = text.data();
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (true) {
        // A cut joins the text before a comment to the text after it, so a new "<!--" may
        // span the join: up to three of its characters already sit at the end of the output.
        std::size_t q = std::string_view::npos;
        const std::size_t kept = out.Size() > start ? out.Size() - start : 0;
        for (std::size_t k = kept < 3 ? kept : 3; k >= 1; --k) {
            const std::size_t need = 4 - k;
            if (n - p < need)
                continue;
            if (out.EndsWith("<!--", k) && std::memcmp(data + p, "<!--" + k, need) == 0) {
                out.DropLast(k);
                q = p + need;
                break;
            }
        }
        if (q == std::string_view::npos) {
            static constexpr char kBang[] = {'!'};
            const char* a = data + p;
            while (true) {
                a = FindBytePair(a, data + n, '<', kBang);
                if (data + n - a < 4 || (a[2] == '-' && a[3] == '-'))
                    break;
                ++a;
            }
            if (data + n - a < 4) {
                out.Copy(data + p, data + n);
                return;
            }
            out.Copy(data + p, a);
            q = static_cast<std::size_t>(a - data) + 4;
        }
        // "-->" is searched from the comment's own first character, so the dashes of "<!--"
        // may begin it: "<!-->" is a whole comment.
        std::size_t end;
        if (q < n && data[q] == '>') {
            end = q + 1;
        } else if (q + 1 < n && data[q] == '-' && data[q + 1] == '>') {
            end = q + 2;
        } else {
            const std::size_t c = FindTextAt(text, "-->", q);
            if (c == std::string_view::npos)
                return;  // unclosed: the rest goes
            end = c + 3;
        }
        p = end;
    }
}

// Where WriteWithoutComments writes: in place, never after what is read (Floor: where the
// output starts). A form that writes otherwise derives from it and gives its own Copy.
struct InPlaceCommentOutput {
    char* Floor;
    char* Dst;

    std::size_t Size() const { return static_cast<std::size_t>(Dst - Floor); }
    bool EndsWith(const char* bytes, std::size_t k) const {
        return std::memcmp(Dst - k, bytes, k) == 0;
    }
    void DropLast(std::size_t k) { Dst -= k; }
    void Copy(const char* from, const char* to) {
        const auto n = static_cast<std::size_t>(to - from);
        if (Dst != from)
            std::memmove(Dst, from, n);
        Dst += n;
    }
};

// Moves the host's bar to position (when it has one) and lets its labels follow.
void ReportProgress(ConversionHost& host, int position);

}  // namespace velorith
