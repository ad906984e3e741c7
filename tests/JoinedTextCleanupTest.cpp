// The streaming conversion's clean-up against the pass-by-pass one of the line engine: the
// same text, and the same pumps, stop tests and reports in the same order, on random markup
// long enough for the block-wise walks, written in place at every lag behind the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "core/ByteBlocks.h"
#include "core/CleanupPasses.h"
#include "core/ConversionEngine.h"
#include "core/JoinedTextCleanup.h"
#include "support/RecordingHost.h"

using namespace velorith;
using velorith::testing::RecordingHost;

namespace {

const std::vector<std::string> kFragments = {"<!--",     "-->",
                                             "<!-->",    "<!-",
                                             "--",       "-",
                                             "!",        "<",
                                             ">",        " ",
                                             "  ",       "   ",
                                             "\t",       "\r\n",
                                             "\r\n",     "\r\n\r\n",
                                             "a",        "b",
                                             "xy",       "word ",
                                             "<pre>",    "</pre>",
                                             "<PRE>",    "</Pre>",
                                             "<style ",  "</style>",
                                             "<STYLE ",  "<script ",
                                             "<SCRIPT ", "</script>",
                                             "<p>",      "</p>",
                                             "<b >",     "<a href=\"x y\">",
                                             "\"",       "=",
                                             "<s",       "</",
                                             "<span>",   "<!--x-->"};

// Joined text as the stream holds it: lines each followed by CR LF. Long runs of plain
// markup come in between, so the 64-byte walk meets tags, spaces and breaks at every offset.
std::string RandomJoinedText(std::mt19937& rng, std::size_t maxFragments, bool breaksOnly) {
    std::uniform_int_distribution<std::size_t> count(0, maxFragments);
    std::uniform_int_distribution<std::size_t> pick(0, kFragments.size() - 1);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n) {
        std::string piece = kFragments[pick(rng)];
        if (rng() % 6 == 0)
            piece = std::string(rng() % 90, "ab <>"[rng() % 5]);
        text += piece;
    }
    if (breaksOnly)
        return LinesToText(TextToLines(text));
    return text;
}

struct CleanedText {
    std::string Text;
    std::vector<std::string> Events;
};

// Runs write(dst, text, host, readableEnd) in place, with the output starting lag bytes before
// the text and trailer after it, which must stay as it is.
template <typename Write>
CleanedText InPlace(const std::string& text, std::size_t lag, bool withTarget, int stopAtPump,
                    Write write, const std::string& trailer = {}) {
    RecordingHost host(withTarget);
    host.StopAtPump = stopAtPump;
    std::string buffer(lag, 'z');
    buffer += text;
    buffer += trailer;
    char* end = write(buffer.data(), std::string_view(buffer).substr(lag, text.size()), host,
                      buffer.data() + buffer.size());
    EXPECT_EQ(buffer.substr(lag + text.size()), trailer);
    CleanedText run;
    run.Events = host.Events;
    if (end)
        run.Text.assign(buffer.data(), end);
    else
        run.Text = "(stopped)";
    return run;
}

TEST(JoinedTextCleanupTest, SquashedPieceFollowsTheTagWalk) {
    std::mt19937 rng(31);
    const std::size_t lags[] = {0, 1, 7, 15, 16, 17, 63, 64, 200};
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomJoinedText(rng, 60, false);
        const bool startsLine = rng() % 2 == 0;
        const bool withTarget = rng() % 4 != 0;
        const std::size_t lag = lags[rng() % std::size(lags)];
        std::string trailer(rng() % 100, ' ');
        for (char& c : trailer)
            c = "<> \r\n\ta"[rng() % 7];
        auto reference = [&](char* dst, std::string_view t, ConversionHost& host, const char*) {
            // Not in place: the reference is free of the lag.
            std::string out(t.size(), '\0');
            char* end = WriteSquashedWhitespace(out.data(), t, startsLine, host);
            if (!end)
                return static_cast<char*>(nullptr);
            const std::size_t n = static_cast<std::size_t>(end - out.data());
            std::memcpy(dst, out.data(), n);
            return dst + n;
        };
        auto squashed = [&](char* dst, std::string_view t, ConversionHost& host,
                            const char* readableEnd) {
            return WriteSquashedPiece(dst, t, startsLine, host, readableEnd);
        };
        const CleanedText expected = InPlace(text, lag, withTarget, 0, reference);
        const CleanedText actual = InPlace(text, lag, withTarget, 0, squashed, trailer);
        ASSERT_EQ(actual.Text, expected.Text)
            << ::testing::PrintToString(text) << " lag " << lag << " line " << startsLine;
        ASSERT_EQ(actual.Events, expected.Events) << ::testing::PrintToString(text);

        // A stop at any of its pumps.
        const int pumps = static_cast<int>(
            std::count(expected.Events.begin(), expected.Events.end(), std::string("P")));
        if (pumps > 0) {
            const int stopAt = 1 + static_cast<int>(rng() % static_cast<unsigned>(pumps));
            const CleanedText stoppedExpected = InPlace(text, lag, withTarget, stopAt, reference);
            const CleanedText stoppedActual =
                InPlace(text, lag, withTarget, stopAt, squashed, trailer);
            ASSERT_EQ(stoppedActual.Events, stoppedExpected.Events) << "stop at " << stopAt;
            ASSERT_EQ(stoppedActual.Text, stoppedExpected.Text);
        }
    }
}

TEST(JoinedTextCleanupTest, BreaksFoldAcrossTheCopiedPieces) {
    // Pieces of a text are copied one after the other with gaps cut out between them, as the
    // comment removal does: the result is the collapse of what was kept.
    std::mt19937 rng(32);
    BasicConversionHost host;
    const std::vector<std::string> parts = {
        "\r", "\n", "\r\n", "\n\r", "\r\r", "\n\n", "a", "bc", "<", " ", std::string(40, 'x')};
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        for (int n = static_cast<int>(rng() % 40); n > 0; --n)
            text += parts[rng() % parts.size()];
        std::string buffer = text;
        std::string kept;
        char* dst = buffer.data();
        std::size_t p = 0;
        while (p < text.size()) {
            const std::size_t take = std::min<std::size_t>(rng() % 30, text.size() - p);
            dst =
                CopyFoldingBreaks(buffer.data(), dst, buffer.data() + p, buffer.data() + p + take);
            kept += text.substr(p, take);
            p += take + std::min<std::size_t>(rng() % 4, text.size() - p - take);
        }
        ASSERT_EQ(std::string(buffer.data(), dst), CollapseBlankRows(kept, host))
            << ::testing::PrintToString(text);
    }
}

CleanedText WholeCleanUp(const std::string& text, CleanupOptions options, bool withTarget,
                         int stopAtPump, bool joined) {
    RecordingHost host(withTarget);
    host.StopAtPump = stopAtPump;
    std::string buffer = text;
    std::size_t size = buffer.size();
    const bool finished = joined ? CleanUpJoinedText(buffer.data(), size, options, host)
                                 : CleanUpText(buffer.data(), size, options, host, true);
    CleanedText run;
    run.Events = host.Events;
    run.Text = finished ? buffer.substr(0, size) : "(stopped)";
    if (host.Stop)
        run.Text += " after a stop";
    return run;
}

TEST(JoinedTextCleanupTest, WholeCleanUpMatchesThePassByPassOne) {
    std::mt19937 rng(33);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomJoinedText(rng, 80, true);
        const bool withTarget = rng() % 4 != 0;
        for (const CleanupOptions options :
             {CleanupOptions{true, false}, CleanupOptions{false, true},
              CleanupOptions{true, true}}) {
            const CleanedText expected = WholeCleanUp(text, options, withTarget, 0, false);
            const CleanedText actual = WholeCleanUp(text, options, withTarget, 0, true);
            ASSERT_EQ(actual.Text, expected.Text)
                << ::testing::PrintToString(text) << " comments " << options.DeleteComments
                << " rows " << options.DeleteEmptyRows;
            ASSERT_EQ(actual.Events, expected.Events) << ::testing::PrintToString(text);

            const int pumps = static_cast<int>(
                std::count(expected.Events.begin(), expected.Events.end(), std::string("P")));
            if (pumps > 0) {
                const int stopAt = 1 + static_cast<int>(rng() % static_cast<unsigned>(pumps));
                const CleanedText stoppedExpected =
                    WholeCleanUp(text, options, withTarget, stopAt, false);
                const CleanedText stoppedActual =
                    WholeCleanUp(text, options, withTarget, stopAt, true);
                ASSERT_EQ(stoppedActual.Events, stoppedExpected.Events)
                    << ::testing::PrintToString(text) << " stop at " << stopAt;
                ASSERT_EQ(stoppedActual.Text, stoppedExpected.Text);
            }
        }
    }
}

TEST(ByteBlocksTest, SearchesAgreeWithAPlainLoopAtEveryOffset) {
    std::mt19937 rng(34);
    const char alphabet[] = {'<', '!', 's', 'S', '/', '\r', '\n', ' ', '\t', '>', 'a'};
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 100, 'a');
        for (char& c : text)
            c = alphabet[rng() % std::size(alphabet)];
        const char* const b = text.data();
        const char* const e = b + text.size();
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const char* p = b + from;
            const char* pair = e;
            const char* breaks = e;
            for (const char* q = p; q + 1 < e; ++q) {
                if (pair == e && *q == '<' && (q[1] == 's' || q[1] == 'S'))
                    pair = q;
                const bool x = *q == '\r' || *q == '\n';
                const bool y = q[1] == '\r' || q[1] == '\n';
                if (breaks == e && x && y && !(*q == '\r' && q[1] == '\n'))
                    breaks = q;
            }
            static constexpr char kLetters[] = {'s', 'S'};
            ASSERT_EQ(FindBytePair(p, e, '<', kLetters), pair) << ::testing::PrintToString(text);
            ASSERT_EQ(FindBreakPair(p, e), breaks) << ::testing::PrintToString(text);
        }
        ASSERT_EQ(CountByte(b, e, '\t'), static_cast<std::size_t>(std::count(b, e, '\t')));
        if (text.size() >= 64) {
            const ByteClasses c = ClassifyBytes64(b);
            for (int k = 0; k < 64; ++k) {
                const auto bit = [&](std::uint64_t m) { return (m >> k) & 1; };
                ASSERT_EQ(bit(c.Open), text[k] == '<');
                ASSERT_EQ(bit(c.Close), text[k] == '>');
                ASSERT_EQ(bit(c.Space), text[k] == ' ');
                ASSERT_EQ(bit(c.Tab), text[k] == '\t');
                ASSERT_EQ(bit(c.Break), text[k] == '\r' || text[k] == '\n');
            }
        }
    }
}

}  // namespace
