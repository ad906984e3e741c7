// The pairs applied in one pass against the pairs one after the other, written out plainly
// here: the same text for every template (one pass or not), for lines held whole and for the
// streamed conversion (lines in pieces, long lines), and the same failures at the line limit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/ConversionEngine.h"
#include "core/PairPass.h"
#include "core/StreamConversion.h"
#include "support/RecordingHost.h"

using namespace velorith;
using velorith::testing::RecordingHost;

namespace {

// Each pair over the whole text in turn: leftmost matches that do not overlap, and nothing
// found again in what the pair put in. matched tells whether any pair matched.
std::string Sequential(std::string text, const ScriptTemplate& t, bool* matched = nullptr) {
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        const std::string& find = t.Find[k];
        if (find.empty())
            continue;
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = text.find(find); at != std::string::npos;
             at = text.find(find, from)) {
            out.append(text, from, at - from);
            out += t.Repl[k];
            from = at + find.size();
            if (matched)
                *matched = true;
        }
        out.append(text, from);
        text = std::move(out);
    }
    return text;
}

ScriptTemplate Pairs(std::vector<std::pair<std::string, std::string>> pairs) {
    ScriptTemplate t;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        t.Find[k] = pairs[k].first;
        t.Repl[k] = pairs[k].second;
    }
    return t;
}

ScriptTemplate JavaScript() {
    ScriptTemplate t = Pairs({{"\\", "\\\\"}, {"\"", "\\\""}, {"</", "<\\/"}, {"<!--", "<\\!--"}});
    t.StringBefore = "document.write(\"";
    t.StringAfter = "\\n\");";
    return t;
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, std::size_t most) {
    std::string text(rng() % (most + 1), ' ');
    for (char& c : text)
        c = alphabet[rng() % alphabet.size()];
    return text;
}

// Finds and replacements of a few bytes from a small alphabet, so that they meet often.
ScriptTemplate RandomPairs(std::mt19937& rng, std::string_view alphabet) {
    ScriptTemplate t;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        if (rng() % 4 == 0)
            continue;
        t.Find[k] = RandomText(rng, alphabet, 4);
        t.Repl[k] = RandomText(rng, alphabet, 5);
    }
    return t;
}

// The pairs by the engine, on a line held whole, with a pass made once and one made for it.
void ExpectSameAsSequential(const ScriptTemplate& t, const PairPass& pass,
                            const std::string& line) {
    bool matched = false;
    const std::string expected = Sequential(line, t, &matched);
    std::string scratch[2];
    std::string_view result;
    const bool changed = ApplyReplacePairs(line, t, pass, scratch, result);
    EXPECT_EQ(changed, matched) << line;
    EXPECT_EQ(changed ? std::string(result) : line, expected) << line;
    std::string whole = line;
    ApplyReplacePairs(whole, t);
    EXPECT_EQ(whole, expected) << line;
}

}  // namespace

// Templates whose pairs meet in every way they can; the one pass is taken only where it gives
// the same text, and then it does.
TEST(PairPassTest, TrickyTemplatesGiveTheTextOfPairAfterPair) {
    struct Case {
        const char* Name;
        ScriptTemplate Script;
        bool OnePass;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"the shipped JavaScript pairs",
         JavaScript(),
         true,
         {"<p class=\"a\">x</p>", "<!-- c --> <!-</ <!<!-- \\\"", "<<//<!--<!---", "\\\\\"\""}},
        {"a replacement holds a later find", Pairs({{"a", "b"}, {"b", "c"}}), false, {"ab", "ba"}},
        {"a replacement and the next byte make a later find",
         Pairs({{"x", "<"}, {"<!", "[!]"}}),
         false,
         {"x!", "<!x!", "xx!!"}},
        {"a later find begins with an earlier one: never matches",
         Pairs({{"<", "&lt;"}, {"<!--", "C"}}),
         true,
         {"<!--", "a<b<!--c"}},
        {"an earlier find begins with a later one",
         Pairs({{"<!--", "C"}, {"<", "&lt;"}}),
         false,
         {"<!--<", "<<!--!"}},
        {"finds that overlap", Pairs({{"ab", "X"}, {"bc", "Y"}}), false, {"abc", "bcab", "abbc"}},
        {"a find that overlaps itself", Pairs({{"aa", "b"}}), true, {"aaaaa", "aab", "a"}},
        {"an empty replacement joins what was around it",
         Pairs({{"x", ""}, {"ab", "Z"}}),
         false,
         {"axb", "xab", "axxb"}},
        {"an empty replacement before a one-byte find",
         Pairs({{"x", ""}, {"a", "Z"}}),
         true,
         {"axa", "xxx", "ba"}},
        {"the same find twice", Pairs({{"ab", "1"}, {"ab", "2"}}), true, {"abab", "aab"}},
        {"empty finds between", Pairs({{"", "zz"}, {"q", "r"}, {"", ""}}), true, {"qq", ""}},
        {"finds made shorter and longer",
         Pairs({{"abc", ""}, {"d", "ddd"}}),
         true,
         {"abcd", "aabcbcdd"}},
        {"a replacement holding its own find", Pairs({{"a", "aa"}}), true, {"aaa", "bab"}},
        {"a later find across the start of a replacement",
         Pairs({{"q", "ab"}, {"xa", "Y"}}),
         false,
         {"xq", "xaq"}},
        {"a later find across the end of a replacement",
         Pairs({{"q", "ab"}, {"bx", "Y"}}),
         false,
         {"qx", "bxq"}},
        {"bytes of every value",
         Pairs({{std::string("\0\xff", 2), "\r\n"}, {"\n", "N"}}),
         false,
         {std::string("a\0\xff\n", 4)}},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const PairPass pass(c.Script);
        EXPECT_EQ(pass.Usable(), c.OnePass);
        std::string alphabet;
        for (const std::string& find : c.Script.Find)
            alphabet += find;
        alphabet += "xy";
        std::vector<std::string> lines = c.Lines;
        for (int i = 0; i < 200; ++i)
            lines.push_back(RandomText(rng, alphabet, 30));
        for (const std::string& line : lines)
            ExpectSameAsSequential(c.Script, pass, line);
    }
}

// Many small random templates over few bytes: finds that are prefixes of others, overlap,
// repeat, or are made by replacements.
TEST(PairPassTest, RandomTemplatesGiveTheTextOfPairAfterPair) {
    std::mt19937 rng(2027);
    int onePass = 0;
    for (int round = 0; round < 3000; ++round) {
        const ScriptTemplate t = RandomPairs(rng, "ab<!");
        const PairPass pass(t);
        onePass += pass.Usable();
        for (int i = 0; i < 20; ++i)
            ExpectSameAsSequential(t, pass, RandomText(rng, "ab<!x", 40));
        if (::testing::Test::HasFailure())
            return;
    }
    // Both ways are tried often.
    EXPECT_GT(onePass, 300);
    EXPECT_LT(onePass, 2700);
}

// A line that would grow past most fails where pair after pair fails, and only there.
TEST(PairPassTest, GrowthFailsWherePairAfterPairFails) {
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        const ScriptTemplate t = RandomPairs(rng, "ab<");
        const PairPass pass(t);
        const std::string line = RandomText(rng, "ab<x", 30);
        const std::size_t size = Sequential(line, t).size();
        for (std::size_t most = size > 3 ? size - 3 : 0; most <= size + 3; ++most) {
            std::string scratch[2];
            std::string_view expected, actual;
            bool expectedThrows = false, actualThrows = false;
            bool expectedChanged = false, actualChanged = false;
            try {
                expectedChanged = ApplyPairByPair(line, t, scratch, expected, most);
            } catch (const TextGrowthError&) {
                expectedThrows = true;
            }
            const std::string kept(expected);
            try {
                actualChanged = ApplyReplacePairs(line, t, pass, scratch, actual, most);
            } catch (const TextGrowthError&) {
                actualThrows = true;
            }
            ASSERT_EQ(actualThrows, expectedThrows) << line << " most " << most;
            if (!expectedThrows) {
                ASSERT_EQ(actualChanged, expectedChanged) << line;
                if (expectedChanged) {
                    ASSERT_EQ(actual, kept) << line;
                }
            }
        }
    }
}

namespace {

// The statements the stream must write: the framing, the comment line, then each line of
// the text (cleaned by the engine when asked) with the pairs applied pair after pair.
std::string ExpectedStream(const std::string& text, const ScriptTemplate& t,
                           const CleanupOptions& options) {
    LineList lines = TextToLines(text);
    RecordingHost host;
    if (options.DeleteComments || options.DeleteEmptyRows)
        CleanUpLines(lines, options, host);
    std::string out;
    if (t.AddToBlock)
        out += t.AddTop + "\r\n";
    out += t.BeforeComment + kGeneratedComment + "\r\n";
    for (const std::string_view line : lines)
        out += t.StringBefore + Sequential(std::string(line), t) + t.StringAfter + "\r\n";
    if (t.AddToBlock)
        out += t.AddBottom + "\r\n";
    return out;
}

std::string Streamed(const std::string& text, const ScriptTemplate& t,
                     const CleanupOptions& options, std::size_t chunk) {
    MemoryByteSource source(text);
    KeptBytes out;
    RecordingHost host;
    const StreamResult result =
        ConvertStream(source, out, ConversionMode::Block, t, options, host, chunk);
    EXPECT_EQ(result.Outcome, StreamOutcome::Converted);
    return std::string(out.View());
}

const std::vector<std::string> kStreamPieces = {
    "a",   "b",    "<",    "!",  "-",  "<!--", "</",   "\\",   "\"", "\r",
    "\n",  "\r\n", "\r\n", "  ", "x",  "<p>",  "</p>", "-->",  "ab", "<pre>",
    "\t ", "é",    "\r\n", "aa", "!-", "<<",   "\r\r", "\n\n", "b<", "<a href=\"x\">"};

std::string RandomPage(std::mt19937& rng) {
    std::string text;
    const int count = static_cast<int>(rng() % 120);
    for (int i = 0; i < count; ++i)
        text += kStreamPieces[rng() % kStreamPieces.size()];
    if (rng() % 6 == 0)
        text += std::string(300 + rng() % 300, "a<\""[rng() % 3]);  // a line of many blocks
    return text;
}

}  // namespace

// The streamed conversion writes the pairs of the one pass as the text goes by, finds and
// line breaks across pieces of every size, with and without the clean-up passes.
TEST(PairPassTest, StreamedPagesGiveTheTextOfPairAfterPair) {
    std::mt19937 rng(99);
    const CleanupOptions options[] = {{}, {true, false}, {false, true}, {true, true}};
    for (int round = 0; round < 600; ++round) {
        ScriptTemplate t = round % 5 == 0 ? JavaScript() : RandomPairs(rng, "ab<!-\r");
        t.StringBefore = "w(\"";
        t.StringAfter = "\");";
        t.AddTop = "top";
        t.AddBottom = "bottom";
        t.AddToBlock = round % 2 == 0;
        const std::string page = RandomPage(rng);
        const CleanupOptions& option = options[rng() % std::size(options)];
        const std::string expected = ExpectedStream(page, t, option);
        for (const std::size_t chunk : {std::size_t{1} + rng() % 40, kStreamChunkSize}) {
            ASSERT_EQ(Streamed(page, t, option, chunk), expected)
                << "round " << round << " chunk " << chunk;
        }
    }
}

// Lines longer than kHeldLineMost go through the pairs as they are read, by the map of the
// pairs or (with a find that holds a line break, which the map leaves out) by the stages.
TEST(PairPassTest, LongStreamedLinesGiveTheTextOfPairAfterPair) {
    ScriptTemplate withBreak = JavaScript();
    withBreak.Find[4] = "x\r";
    withBreak.Repl[4] = "?";
    ASSERT_TRUE(PairPass(withBreak).Usable());
    // Pair after pair: a replacement makes a later find.
    const ScriptTemplate stagesOnly =
        Pairs({{"q", "<"}, {"<!", "[!]"}, {"\\", "\\\\"}, {"\"", "\\\""}});
    ASSERT_FALSE(PairPass(stagesOnly).Usable());
    std::mt19937 rng(7);
    std::vector<std::string> inLine;
    for (const std::string& piece : kStreamPieces)
        if (piece.find_first_of("\r\n") == std::string::npos)
            inLine.push_back(piece);
    inLine.push_back("q!");
    const ScriptTemplate templates[] = {JavaScript(), withBreak, stagesOnly};
    for (const ScriptTemplate& t : templates) {
        std::string page = "<p>\r\n";
        while (page.size() < kHeldLineMost + 300000)
            page += inLine[rng() % inLine.size()];
        page += "\r\nend";
        const std::string expected = ExpectedStream(page, t, {});
        for (const std::size_t chunk : {std::size_t{7}, std::size_t{4096}, kStreamChunkSize})
            ASSERT_TRUE(Streamed(page, t, {}, chunk) == expected) << "chunk " << chunk;
    }
}

// The line limit as the line engine counts it: a line held whole fails only where a pair that
// lengthens its find matches and takes it past the limit; a line that went through the pairs
// as it was read fails where any stage's output passes it. The same with the pairs mapped as
// the text goes by (JavaScript) and through whole lines and stages (a find with a CR).
TEST(PairPassTest, LineLimitFailsAsPairAfterPair) {
    ScriptTemplate withBreak = JavaScript();
    withBreak.Find[4] = "\r";
    withBreak.Repl[4] = "xx";
    ASSERT_TRUE(PairPass(withBreak).Usable());
    const std::string quotes(1000, '"');
    const std::string longQuotes(kHeldLineMost + 4321, '"');
    const std::string longPlain(kHeldLineMost + 300000, 'x');
    struct Case {
        const char* Name;
        std::string Input;
        std::uint64_t Limit;
        CleanupOptions Options;
        StreamOutcome Outcome;
    };
    const Case cases[] = {
        {"held, doubled to just the limit",
         "a\r\n" + quotes + "\r\nb",
         2000,
         {},
         StreamOutcome::Converted},
        {"held, doubled to one past the limit",
         "a\r\n" + quotes + "\r\nb",
         1999,
         {},
         StreamOutcome::TooLarge},
        {"held, one past the limit with clean-up",
         "a\r\n" + quotes + "\"\r\nb",
         2001,
         {true, true},
         StreamOutcome::TooLarge},
        {"held, longer than the limit with no match",
         "a\r\n" + std::string(3000, 'x') + "\r\n",
         2000,
         {},
         StreamOutcome::Converted},
        {"streamed, doubled to just the limit",
         "a\r\n" + longQuotes + "\r\nb",
         2 * longQuotes.size(),
         {},
         StreamOutcome::Converted},
        {"streamed, doubled to one past the limit",
         "a\r\n" + longQuotes + "\r\nb",
         2 * longQuotes.size() - 1,
         {},
         StreamOutcome::TooLarge},
        {"streamed, longer than the limit with no match",
         "a\r\n" + longPlain + "\r\n",
         kHeldLineMost,
         {},
         StreamOutcome::TooLarge},
        {"streamed, as long as the limit with no match",
         "a\r\n" + longPlain,
         longPlain.size(),
         {},
         StreamOutcome::Converted},
    };
    for (const ScriptTemplate& t : {JavaScript(), withBreak}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            for (const std::size_t chunk : {std::size_t{7}, kStreamChunkSize}) {
                MemoryByteSource source(c.Input);
                DroppedBytes out;
                RecordingHost host;
                const StreamResult result = ConvertStream(source, out, ConversionMode::File, t,
                                                          c.Options, host, chunk, c.Limit);
                EXPECT_EQ(result.Outcome, c.Outcome) << "chunk " << chunk;
            }
        }
    }
}

// Where the text goes on 16 bytes past a place, the pair found there by whole words is the
// one found byte by byte: finds of every length up to 16, at every place of a text that holds
// them, their beginnings and near misses.
TEST(PairPassTest, MatchInBlockFindsWhatMatchAtFinds) {
    const std::string finds[][ScriptTemplate::kPairCount] = {
        {"\\", "\"", "</", "<!--", ""},
        {"q", "bc", "def", "ghij", "0123456789ABCDEX"},
        {"0123456789ABCDEF", "x", "", "<", ""},
        {"ab", "", "ba", "", ""},
    };
    const std::string text = std::string("a\\\"</<!-<!--<</bcbdefdeghijghi") +
                             "0123456789ABCDEX0123456789ABCDEF0123456789ABCDEY<xq" + "abababa" +
                             std::string(16, '.');
    int usable = 0;
    for (const auto& set : finds) {
        ScriptTemplate t;
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
            t.Find[k] = set[k];
            t.Repl[k] = "#";
        }
        const PairPass pass(t);
        if (!pass.Usable())
            continue;
        ++usable;
        const char* const end = text.data() + text.size();
        for (std::size_t at = 0; at + 16 <= text.size(); ++at)
            EXPECT_EQ(pass.MatchInBlock(text.data() + at), pass.MatchAt(text.data() + at, end))
                << set[0] << " at " << at;
    }
    EXPECT_EQ(usable, 3);  // the overlapping finds are applied pair after pair
}
