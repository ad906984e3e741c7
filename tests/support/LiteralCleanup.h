/*
 * CleanUp joins the lines into one text and runs the comment pass and then the whitespace passes
 * only on the stretches that OutsideBlocks hands over. It copies tagged blocks unchanged and
 * splits the result back into lines. Each helper works on copies and starts its search again at
 * the front of what is left. ApplyPairs stands apart and rewrites a single line with a template's
 * five pairs.
 */
#pragma once

// Small literal versions of the clean-up rules and the replace pairs ("as long as X occurs,
// replace the first"; re-search from the start of what is left), slow but plain, to hold the
// single-scan passes against in tests and fuzzing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ConversionEngine.h"
#include "core/Lines.h"
#include "core/ScriptTemplate.h"

namespace velorith::testing::literal {

// Each "<!--" is cut through the first "-->" after it, and an unclosed one drops everything from
// it to the end. Example: "a<!--x-->b<!--y" becomes "ab<!--y" after one round, then "ab".
inline std::string RemoveComments(std::string text) {
    std::size_t a;
    while ((a = text.find("<!--")) != std::string::npos) {
        const std::string head = text.substr(0, a);
        const std::string rest = text.substr(a);
        const std::size_t c = rest.find("-->");
        if (c == std::string::npos)
            return head;
        text = head + rest.substr(c + 3);
    }
    return text;
}

// Doubled "\r" lose one character at a time, then doubled "\n" do, then each "\r\n\r\n" loses its
// first pair: "a\r\n\r\nb" passes the first two untouched and becomes "a\r\nb".
inline std::string CollapseBlankRows(std::string text) {
    std::size_t p;
    while ((p = text.find("\r\r")) != std::string::npos)
        text.erase(p, 1);
    while ((p = text.find("\n\n")) != std::string::npos)
        text.erase(p, 1);
    while ((p = text.find("\r\n\r\n")) != std::string::npos)
        text.erase(p, 2);
    return text;
}

// Each run of spaces becomes one space, and a run that opens a row gets none: that is one after
// "\r" or "\n" already in out, or one at the start when startsLine is set. Example: "  a   b" with
// startsLine gives "a b".
inline std::string SquashSpaces(std::string text, bool startsLine) {
    std::string out;
    std::size_t b;
    while ((b = text.find(' ')) != std::string::npos) {
        out += text.substr(0, b);
        if (!out.empty() ? (out.back() != '\r' && out.back() != '\n') : !startsLine)
            out += ' ';
        if (b == text.size() - 1) {
            text.clear();
            break;
        }
        text = text.substr(b + 1);
        while (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
    }
    return out + text;
}

// Tabs go first, then only the text between tags is squashed. A "<" with no ">" after it is
// squashed as text. A ">" that is last or next-to-last copies the rest untouched.
inline std::string SquashWhitespace(std::string text, bool startsLine) {
    if (text.empty())
        return text;
    std::erase(text, '\t');
    std::string out;
    bool first = startsLine;
    std::size_t lt = text.find('<');
    while (lt != std::string::npos) {
        out += SquashSpaces(text.substr(0, lt), first);
        first = false;
        text = text.substr(lt);
        const std::size_t gt = text.find('>');
        if (gt == std::string::npos)
            break;
        if (gt + 2 >= text.size()) {
            out += text;
            text.clear();
            break;
        }
        out += text.substr(0, gt + 1);
        text = text.substr(gt + 1);
        lt = text.find('<');
    }
    return out + SquashSpaces(text, first);
}

// Only ASCII letters change, so the length and offsets match the input, which OutsideBlocks relies
// on.
inline std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// The first opening tag "<name" (lower-case text) ended by ">", whitespace or "/".
inline std::size_t FindOpening(const std::string& lower, const std::string& open) {
    // "<pre" inside "<preview" is passed over, and the search resumes one character later.
    for (std::size_t at = lower.find(open); at != std::string::npos;
         at = lower.find(open, at + 1)) {
        const std::size_t next = at + open.size();
        if (next < lower.size() &&
            std::string_view(">/ \t\r\n\f").find(lower[next]) != std::string_view::npos)
            return at;
    }
    return std::string::npos;
}

// The block loop: cut the text at the first opening tag, copy the block through its closing
// tag, and search all opening tags again from the start of what is left.
template <typename Pass>
inline std::string OutsideBlocks(std::string text,
                                 const std::vector<std::pair<std::string, std::string>>& tags,
                                 Pass pass) {
    std::string result;
    std::string lower = Lower(text);
    bool first = true;
    while (true) {
        // The earliest opening wins. On a tie the tag listed first stays, since only a strictly
        // smaller offset replaces it.
        std::size_t best = std::string::npos, which = 0;
        for (std::size_t k = 0; k < tags.size(); ++k) {
            const std::size_t at = FindOpening(lower, tags[k].first);
            if (at != std::string::npos && (best == std::string::npos || at < best)) {
                best = at;
                which = k;
            }
        }
        if (best == std::string::npos)
            break;
        result += pass(text.substr(0, best), first);
        first = false;
        text = text.substr(best);
        lower = lower.substr(best);
        // The closing tag is found case-blind from the block's start. With none, the block and
        // everything after it go through pass.
        const std::size_t close = lower.find(tags[which].second);
        if (close == std::string::npos)
            break;
        const std::size_t end = close + tags[which].second.size();
        result += text.substr(0, end);
        text = text.substr(end);
        lower = lower.substr(end);
    }
    return result + pass(text, first);
}

// Comments go first, so rows they empty collapse too. Blank rows collapse again after squashing,
// which can empty a row: "\n   \n" becomes "\n\n".
inline LineList CleanUp(const LineList& lines, CleanupOptions options) {
    std::string text = LinesToText(lines);
    if (options.DeleteComments) {
        text = OutsideBlocks(
            text, {{"<style", "</style>"}, {"<script", "</script>"}, {"<textarea", "</textarea>"}},
            [](const std::string& piece, bool) { return RemoveComments(piece); });
    }
    if (options.DeleteEmptyRows) {
        text = CollapseBlankRows(text);
        text = CollapseBlankRows(OutsideBlocks(
            text,
            {{"<pre", "</pre>"},
             {"<style", "</style>"},
             {"<script", "</script>"},
             {"<textarea", "</textarea>"}},
            [](const std::string& piece, bool first) { return SquashWhitespace(piece, first); }));
    }
    return TextToLines(text);
}

// Empty lines and empty Finds are skipped. The pairs run in order, each on the previous result,
// and a replacement is not searched again: Find "ab" with Repl "a" turns "aabb" into "aab".
inline void ApplyPairs(std::string& line, const ScriptTemplate& t) {
    if (line.empty())
        return;
    for (int k = 0; k < 5; ++k) {
        if (t.Find[k].empty())
            continue;
        std::string acc;
        std::size_t at;
        while ((at = line.find(t.Find[k])) != std::string::npos) {
            acc += line.substr(0, at) + t.Repl[k];
            line = line.substr(at + t.Find[k].size());
        }
        line = acc + line;
    }
}

}  // namespace velorith::testing::literal
