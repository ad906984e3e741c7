// The clean-up passes are single forward scans. These tests hold them against small literal
// versions of the rules ("as long as X occurs, replace the first"; re-search from the start of
// what is left) on many random texts over a hostile alphabet.
#include <gtest/gtest.h>

#include <random>

#include "core/CleanupPasses.h"
#include "core/ConversionEngine.h"
#include "core/StreamConversion.h"

using namespace velorith;

namespace {

namespace literal {

std::string RemoveComments(std::string text) {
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

std::string CollapseBlankRows(std::string text) {
    std::size_t p;
    while ((p = text.find("\r\r")) != std::string::npos)
        text.erase(p, 1);
    while ((p = text.find("\n\n")) != std::string::npos)
        text.erase(p, 1);
    while ((p = text.find("\r\n\r\n")) != std::string::npos)
        text.erase(p, 2);
    return text;
}

// Turns each run of spaces into one space. The space is dropped when the run follows a CR or LF
// already written, or when it opens the piece and startsLine is true. Examples: "a   b" gives "a
// b", "\n  a" gives "\na", and "  a" gives "a" with startsLine but " a" without it.
std::string SquashSpaces(std::string text, bool startsLine) {
    std::string out;
    std::size_t b;
    while ((b = text.find(' ')) != std::string::npos) {
        out += text.substr(0, b);
        // When out is still empty, the run sits at the very start of the piece, so startsLine
        // alone decides whether the space is kept.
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

// Deletes every tab, then squashes spaces only between tags. Each span from '<' through the next
// '>' is copied unchanged, and startsLine applies only to the first span of plain text. With no
// closing '>', the rest from '<' is squashed like plain text.
std::string SquashWhitespace(std::string text, bool startsLine) {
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
        // When '>' is the last or second-to-last character, the whole remainder is copied
        // unchanged. For example, in "<p> " the trailing space is kept as it is.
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

// Lowercases ASCII letters only. The length never changes, so an index found in the lowered copy
// is also valid in the original text.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// The block loop: cut the text at the first opening tag, copy the block through its closing
// tag, and search all opening tags again from the start of what is left.
template <typename Pass>
std::string OutsideBlocks(std::string text,
                          const std::vector<std::pair<std::string, std::string>>& tags, Pass pass) {
    // The text and its lowered copy are always cut at the same offsets. Tags are matched in the
    // copy, so case does not matter, and the output is sliced from the original. The opening tags
    // "<style " and "<script " need the trailing space, so "<Style>" and "<script>" are not
    // protected.
    std::string result;
    std::string lower = Lower(text);
    bool first = true;
    while (true) {
        // Takes the earliest opening tag of any kind, so one kind of block nested inside another
        // is copied with its outer block.
        std::size_t best = std::string::npos, which = 0;
        for (std::size_t k = 0; k < tags.size(); ++k) {
            const std::size_t at = lower.find(tags[k].first);
            if (at != std::string::npos && (best == std::string::npos || at < best)) {
                best = at;
                which = k;
            }
        }
        if (best == std::string::npos)
            break;
        // Only the first piece handed to the pass can count as the start of a line. Every later
        // piece follows a copied block.
        result += pass(text.substr(0, best), first);
        first = false;
        text = text.substr(best);
        lower = lower.substr(best);
        // The closing tag is searched for from the opening tag itself. If there is none, the loop
        // stops, and the unclosed block and everything after it go through the pass.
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

// Joins the lines into one text. It then optionally removes comments outside style and script
// blocks, and optionally collapses blank rows and squashes whitespace outside pre, style and
// script blocks. Finally it splits the result back into lines. Comments inside pre blocks are
// removed, because that pass does not protect pre.
LineList CleanUp(const LineList& lines, CleanupOptions options) {
    std::string text = LinesToText(lines);
    if (options.DeleteComments) {
        text = OutsideBlocks(text, {{"<style ", "</style>"}, {"<script ", "</script>"}},
                             [](const std::string& piece, bool) { return RemoveComments(piece); });
    }
    if (options.DeleteEmptyRows) {
        text = CollapseBlankRows(text);
        // A second collapse is needed because squashing can create new blank rows. For example,
        // "\n \n" squashes to "\n\n".
        text = CollapseBlankRows(OutsideBlocks(
            text, {{"<pre>", "</pre>"}, {"<style ", "</style>"}, {"<script ", "</script>"}},
            [](const std::string& piece, bool first) { return SquashWhitespace(piece, first); }));
    }
    return TextToLines(text);
}

// Applies up to five find and replace pairs in order. Each pair replaces its matches left to right
// without overlap and does not rescan its own replacement text. Later pairs do see what earlier
// pairs inserted.
void ApplyPairs(std::string& line, const ScriptTemplate& t) {
    if (line.empty())
        return;
    for (int k = 0; k < 5; ++k) {
        // An empty pattern is skipped. find("") would match at position 0 on every pass, and the
        // loop would never end.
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

}  // namespace literal

// The fragments are chosen to be joined into hard cases: near-miss comment markers, "<!-->",
// upper- and mixed-case tags, tags with and without the trailing space, lone CR and LF, and runs
// of spaces and tabs.
const std::vector<std::string> kFragments = {
    "<!--",     "-->",       "<!-->",    "<!-",     "--",       "-",       "!",        "<",
    ">",        " ",         "  ",       "   ",     "\t",       "\r",      "\n",       "\r\n",
    "\r\n\r\n", "a",         "b",        "xy",      "<pre>",    "</pre>",  "<PRE>",    "</Pre>",
    "<pre x>",  "<style ",   "</style>", "<STYLE ", "</STYLE>", "<Style>", "<script ", "</script>",
    "<SCRIPT ", "</Script>", "<script>", "<p>",     "</p>",     "<b >",    "\"",       "="};

std::string RandomText(std::mt19937& rng, std::size_t maxFragments) {
    // A count of zero is possible, so the empty text is part of every corpus.
    std::uniform_int_distribution<std::size_t> count(0, maxFragments);
    std::uniform_int_distribution<std::size_t> pick(0, kFragments.size() - 1);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n)
        text += kFragments[pick(rng)];
    return text;
}

constexpr int kRounds = 4000;

TEST(CleanupDifferentialTest, RemoveComments) {
    // Each test uses a fixed seed, so a failing text can be reproduced. The text is printed with
    // the failure.
    std::mt19937 rng(1);
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = RandomText(rng, 40);
        ASSERT_EQ(RemoveComments(text), literal::RemoveComments(text))
            << ::testing::PrintToString(text);
    }
}

TEST(CleanupDifferentialTest, CollapseBlankRows) {
    std::mt19937 rng(2);
    // Unlike their literal models, the real passes also take a host.
    BasicConversionHost host;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = RandomText(rng, 40);
        ASSERT_EQ(CollapseBlankRows(text, host), literal::CollapseBlankRows(text))
            << ::testing::PrintToString(text);
    }
}

TEST(CleanupDifferentialTest, SquashSpacesAndWhitespace) {
    std::mt19937 rng(3);
    BasicConversionHost host;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = RandomText(rng, 40);
        // Every text is checked both as the start of a line and as the middle of one.
        for (bool startsLine : {true, false}) {
            ASSERT_EQ(SquashSpaces(text, startsLine), literal::SquashSpaces(text, startsLine))
                << ::testing::PrintToString(text);
            ASSERT_EQ(SquashWhitespace(text, startsLine, host),
                      literal::SquashWhitespace(text, startsLine))
                << ::testing::PrintToString(text);
        }
    }
}

TEST(CleanupDifferentialTest, WholeCleanUpWithProtectedBlocks) {
    std::mt19937 rng(4);
    BasicConversionHost host;
    for (int i = 0; i < kRounds; ++i) {
        const LineList lines = TextToLines(RandomText(rng, 60));
        // The three option sets cover each pass on its own and both passes together.
        for (const CleanupOptions options :
             {CleanupOptions{true, false}, CleanupOptions{false, true},
              CleanupOptions{true, true}}) {
            LineList actual = lines;
            // CleanUpLines changes the lines in place, and the test requires it to report success.
            ASSERT_TRUE(CleanUpLines(actual, options, host));
            ASSERT_EQ(actual, literal::CleanUp(lines, options))
                << ::testing::PrintToString(LinesToText(lines)) << " comments "
                << options.DeleteComments << " rows " << options.DeleteEmptyRows;
        }
    }
}

// The same corpus through the streaming file conversion, read in small pieces.
TEST(CleanupDifferentialTest, WholeCleanUpThroughTheStream) {
    // Seed 4 with the same draws as the test above, so the same corpus is run through the stream.
    std::mt19937 rng(4);
    BasicConversionHost host;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = RandomText(rng, 60);
        const LineList lines = TextToLines(text);
        for (const CleanupOptions options :
             {CleanupOptions{true, false}, CleanupOptions{false, true},
              CleanupOptions{true, true}}) {
            MemoryByteSource source(text);
            KeptBytes out;
            // The read size cycles from 1 to 7 bytes, so comments, tags and CRLF pairs get split
            // across reads. An empty ScriptTemplate is passed, so no replacements are added.
            ConvertStream(source, out, ConversionMode::Block, ScriptTemplate{}, options, host,
                          1 + static_cast<std::size_t>(i % 7));
            // The stream output starts with its header line, followed by the result of the literal
            // clean-up.
            ASSERT_EQ(out.View(),
                      "Generated By Velorith\r\n" + LinesToText(literal::CleanUp(lines, options)))
                << ::testing::PrintToString(text) << " comments " << options.DeleteComments
                << " rows " << options.DeleteEmptyRows;
        }
    }
}

TEST(CleanupDifferentialTest, ReplacePairs) {
    std::mt19937 rng(5);
    // Empty pieces let a pair have an empty pattern, which is skipped, or an empty replacement,
    // which deletes. Backslashes and quotes test escape-like replacements. Overlapping pieces such
    // as "aa", "ab" and "ba" test left-to-right matching without overlap.
    const std::vector<std::string> pieces = {"", "a", "b", "ab", "aa", "\\", "\"", "\\\\", "ba"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < kRounds; ++i) {
        ScriptTemplate t;
        for (int k = 0; k < 5; ++k) {
            t.Find[k] = pieces[pick(rng)];
            t.Repl[k] = pieces[pick(rng)];
        }
        std::string line;
        // A line is built from twelve random pieces, so it may come out empty.
        for (int n = 0; n < 12; ++n)
            line += pieces[pick(rng)];
        std::string expected = line;
        literal::ApplyPairs(expected, t);
        ApplyReplacePairs(line, t);
        ASSERT_EQ(line, expected);
    }
}

}  // namespace
