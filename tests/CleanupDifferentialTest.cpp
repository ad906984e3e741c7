// The clean-up passes are single forward scans. These tests hold them against small literal
// versions of the rules ("as long as X occurs, replace the first"; re-search from the start of
// what is left) on many random texts over a hostile alphabet.
#include <gtest/gtest.h>

#include <random>

#include "core/CleanupPasses.h"
#include "core/ConversionEngine.h"
#include "support/LiteralCleanup.h"

using namespace velorith;

namespace {

namespace literal = velorith::testing::literal;

const std::vector<std::string> kFragments = {
    "<!--",     "-->",       "<!-->",    "<!-",     "--",       "-",       "!",        "<",
    ">",        " ",         "  ",       "   ",     "\t",       "\r",      "\n",       "\r\n",
    "\r\n\r\n", "a",         "b",        "xy",      "<pre>",    "</pre>",  "<PRE>",    "</Pre>",
    "<pre x>",  "<style ",   "</style>", "<STYLE ", "</STYLE>", "<Style>", "<script ", "</script>",
    "<SCRIPT ", "</Script>", "<script>", "<p>",     "</p>",     "<b >",    "\"",       "="};

std::string RandomText(std::mt19937& rng, std::size_t maxFragments) {
    std::uniform_int_distribution<std::size_t> count(0, maxFragments);
    std::uniform_int_distribution<std::size_t> pick(0, kFragments.size() - 1);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n)
        text += kFragments[pick(rng)];
    return text;
}

constexpr int kRounds = 4000;

TEST(CleanupDifferentialTest, RemoveComments) {
    std::mt19937 rng(1);
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = RandomText(rng, 40);
        ASSERT_EQ(RemoveComments(text), literal::RemoveComments(text))
            << ::testing::PrintToString(text);
    }
}

TEST(CleanupDifferentialTest, CollapseBlankRows) {
    std::mt19937 rng(2);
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
        for (const CleanupOptions options :
             {CleanupOptions{true, false}, CleanupOptions{false, true},
              CleanupOptions{true, true}}) {
            LineList actual = lines;
            ASSERT_TRUE(CleanUpLines(actual, options, host));
            ASSERT_EQ(actual, literal::CleanUp(lines, options))
                << ::testing::PrintToString(LinesToText(lines)) << " comments "
                << options.DeleteComments << " rows " << options.DeleteEmptyRows;
        }
    }
}

TEST(CleanupDifferentialTest, ReplacePairs) {
    std::mt19937 rng(5);
    const std::vector<std::string> pieces = {"", "a", "b", "ab", "aa", "\\", "\"", "\\\\", "ba"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < kRounds; ++i) {
        ScriptTemplate t;
        for (int k = 0; k < 5; ++k) {
            t.Find[k] = pieces[pick(rng)];
            t.Repl[k] = pieces[pick(rng)];
        }
        std::string line;
        for (int n = 0; n < 12; ++n)
            line += pieces[pick(rng)];
        std::string expected = line;
        literal::ApplyPairs(expected, t);
        ApplyReplacePairs(line, t);
        ASSERT_EQ(line, expected);
    }
}

}  // namespace
