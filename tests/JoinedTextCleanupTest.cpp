// The streaming conversion's clean-up against the pass-by-pass one of the line engine: the
// same text, and the same pumps, stop tests and reports in the same order, on random markup
// long enough for the block-wise walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "core/ByteBlocks.h"
#include "core/CleanupPasses.h"
#include "core/ConversionEngine.h"
#include "core/JoinedTextCleanup.h"
#include "core/StreamConversion.h"
#include "support/RecordingHost.h"

using namespace velorith;
using velorith::testing::RecordingHost;

namespace {

// Read sizes for the streamed conversions.
std::mt19937 rng_(35);

// Whole and partial comment markers, every kind of whitespace and break, and the pre, style,
// script and textarea tags in several letter cases and endings. Near misses such as "<scriptx>",
// "<pre-x>", "<s" and "</t" sit beside them, so both engines must agree on where a tag name ends.
// "\r\n" is listed twice to draw it more often.
const std::vector<std::string> kFragments = {"<!--",
                                             "-->",
                                             "<!-->",
                                             "<!-",
                                             "--",
                                             "-",
                                             "!",
                                             "<",
                                             ">",
                                             " ",
                                             "  ",
                                             "   ",
                                             "\t",
                                             "\r\n",
                                             "\r\n",
                                             "\r\n\r\n",
                                             "a",
                                             "b",
                                             "xy",
                                             "word ",
                                             "<pre>",
                                             "</pre>",
                                             "<PRE>",
                                             "</Pre>",
                                             "<style ",
                                             "</style>",
                                             "<STYLE ",
                                             "<script ",
                                             "<SCRIPT ",
                                             "</script>",
                                             "<p>",
                                             "</p>",
                                             "<b >",
                                             "<a href=\"x y\">",
                                             "\"",
                                             "=",
                                             "<s",
                                             "</",
                                             "<span>",
                                             "<!--x-->",
                                             "<script>",
                                             "<Script\t",
                                             "<style/>",
                                             "<scriptx>",
                                             "<pre class=x>",
                                             "<PRE\r\n",
                                             "<pre-x>",
                                             "<textarea>",
                                             "<TEXTAREA ",
                                             "</textarea>",
                                             "</TextArea>",
                                             "<t",
                                             "<tr>",
                                             "</t"};

// Joined text as the stream holds it: lines each followed by CR LF. Long runs of plain
// markup come in between, so the 64-byte walk meets tags, spaces and breaks at every offset.
std::string RandomJoinedText(std::mt19937& rng, std::size_t maxFragments, bool breaksOnly) {
    // The count can be 0, so empty texts are tested too.
    std::uniform_int_distribution<std::size_t> count(0, maxFragments);
    std::uniform_int_distribution<std::size_t> pick(0, kFragments.size() - 1);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n) {
        std::string piece = kFragments[pick(rng)];
        // About one piece in six becomes a run of 0 to 89 copies of one byte from "ab <>". These
        // runs give the block-wise walks long stretches to cross.
        if (rng() % 6 == 0)
            piece = std::string(rng() % 90, "ab <>"[rng() % 5]);
        text += piece;
    }
    // Passing the text through lines and back gives it the CR LF line form the stream holds.
    if (breaksOnly)
        return LinesToText(TextToLines(text));
    return text;
}

// Text is the output, or "(stopped)" when the run was stopped. Events are what the host recorded,
// in order.
struct CleanedText {
    std::string Text;
    std::vector<std::string> Events;
};

// SquashPiece is checked against WriteSquashedWhitespace: the same text and the same events for
// random pieces, with and without a line start or a target.
TEST(JoinedTextCleanupTest, SquashedPieceFollowsTheTagWalk) {
    std::mt19937 rng(31);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomJoinedText(rng, 60, false);
        const bool startsLine = rng() % 2 == 0;
        const bool withTarget = rng() % 4 != 0;
        // What follows the piece may be read but stays as it is.
        std::string trailer(rng() % 100, ' ');
        for (char& c : trailer)
            c = "<> \r\n\ta"[rng() % 7];
        // The piece is only the first text.size() bytes of buffer. The end of buffer is passed as
        // how far SquashPiece may read, and the test expects the trailer to change nothing.
        const std::string buffer = text + trailer;
        auto squash = [&](bool reference, int stopAtPump) {
            RecordingHost host(withTarget);
            host.StopAtPump = stopAtPump;
            CleanedText run;
            if (reference) {
                // The output buffer is as long as the input, since squashing is expected never to
                // lengthen it. A null end means the host stopped the run.
                std::string out(text.size(), '\0');
                char* end = WriteSquashedWhitespace(out.data(), text, startsLine, host);
                run.Text = end ? std::string(out.data(), end) : "(stopped)";
            } else {
                KeptBytes out;
                const bool done = SquashPiece(out, std::string_view(buffer).substr(0, text.size()),
                                              startsLine, host, buffer.data() + buffer.size());
                run.Text = done ? std::string(out.View()) : "(stopped)";
            }
            run.Events = host.Events;
            return run;
        };
        // The runs with a stop value of 0 give the full result. They also give the pump count ("P"
        // events) that the stopped runs below pick from.
        const CleanedText expected = squash(true, 0);
        const CleanedText actual = squash(false, 0);
        ASSERT_EQ(actual.Text, expected.Text)
            << ::testing::PrintToString(text) << " line " << startsLine;
        ASSERT_EQ(actual.Events, expected.Events) << ::testing::PrintToString(text);

        // A stop at any of its pumps.
        const int pumps = static_cast<int>(
            std::count(expected.Events.begin(), expected.Events.end(), std::string("P")));
        if (pumps > 0) {
            // A stop at a pump drawn evenly from 1 to pumps. Both sides must record the same
            // events up to the stop and give the same result.
            const int stopAt = 1 + static_cast<int>(rng() % static_cast<unsigned>(pumps));
            const CleanedText stoppedExpected = squash(true, stopAt);
            const CleanedText stoppedActual = squash(false, stopAt);
            ASSERT_EQ(stoppedActual.Events, stoppedExpected.Events) << "stop at " << stopAt;
            ASSERT_EQ(stoppedActual.Text, stoppedExpected.Text);
        }
    }
}

// CopyCollapsingBreaks is checked against CollapseBlankRows run once on everything that was kept.
TEST(JoinedTextCleanupTest, BreaksCollapseAcrossTheCopiedPieces) {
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
        // Output is written into the same buffer it is read from. It starts at the front while
        // reading goes ahead of it, because each step copies at most what it reads and then skips
        // a gap.
        char* dst = buffer.data();
        std::size_t p = 0;
        while (p < text.size()) {
            // Each step keeps 0 to 29 bytes and then skips 0 to 3, both cut to what is left. A
            // step with both at 0 leaves p where it is, and the loop simply draws again.
            const std::size_t take = std::min<std::size_t>(rng() % 30, text.size() - p);
            // The start of the output goes with each call as well as its current end. Runs of
            // breaks split across the copied pieces must still collapse as one run.
            dst = CopyCollapsingBreaks(buffer.data(), dst, buffer.data() + p,
                                       buffer.data() + p + take);
            kept += text.substr(p, take);
            p += take + std::min<std::size_t>(rng() % 4, text.size() - p - take);
        }
        ASSERT_EQ(std::string(buffer.data(), dst), CollapseBlankRows(kept, host))
            << ::testing::PrintToString(text);
    }
}

struct Conversion {
    std::string Bytes;
    std::vector<std::string> Events;
    bool Stopped = false;
};

// Runs one conversion, either streamed or by the line engine. The template wraps each line in w("
// ... "); and turns " into \". The stream reads 1 to 97 bytes at a time, drawn from the file-wide
// rng_, so the piece boundaries fall differently from call to call.
Conversion Convert(const std::string& input, CleanupOptions options, bool withTarget,
                   int stopAtPump, bool byStream) {
    RecordingHost host(withTarget);
    host.StopAtPump = stopAtPump;
    ScriptTemplate script;
    script.StringBefore = "w(\"";
    script.StringAfter = "\");";
    script.Find[0] = "\"";
    script.Repl[0] = "\\\"";
    Conversion run;
    if (byStream) {
        MemoryByteSource source(input);
        KeptBytes out;
        ConvertStream(source, out, ConversionMode::File, script, options, host, 1 + rng_() % 97);
        run.Bytes = std::string(out.View());
    } else {
        // The line engine gets the text split into lines, and its output is joined back, so the
        // bytes compare with the streamed output.
        LineList in = TextToLines(input), out;
        ConvertLines(in, out, ConversionMode::File, script, options, host);
        run.Bytes = LinesToText(out);
    }
    run.Events = host.Events;
    run.Stopped = host.Stop;
    return run;
}

// The whole streamed conversion with clean-up against the line engine on markup: the same
// bytes, and the same pumps, stop tests and reports, with and without a bar, and when stopped
// at any pump.
TEST(JoinedTextCleanupTest, StreamedCleanUpMatchesTheLineEngine) {
    std::mt19937 rng(33);
    for (int round = 0; round < 2000; ++round) {
        // Half the texts are in CR LF line form and half keep their raw breaks.
        const std::string text = RandomJoinedText(rng, 80, rng() % 2 == 0);
        const bool withTarget = rng() % 4 != 0;
        // The three option sets with at least one clean-up turned on.
        for (const CleanupOptions options :
             {CleanupOptions{true, false}, CleanupOptions{false, true},
              CleanupOptions{true, true}}) {
            const Conversion expected = Convert(text, options, withTarget, 0, false);
            const Conversion actual = Convert(text, options, withTarget, 0, true);
            ASSERT_EQ(actual.Bytes, expected.Bytes)
                << ::testing::PrintToString(text) << " comments " << options.DeleteComments
                << " rows " << options.DeleteEmptyRows;
            ASSERT_EQ(actual.Events, expected.Events) << ::testing::PrintToString(text);

            const int pumps = static_cast<int>(
                std::count(expected.Events.begin(), expected.Events.end(), std::string("P")));
            // Stops at a pump drawn from 1 to pumps. Output bytes are compared only when the
            // reference run did not stop, since a stopped run has no finished output.
            const int stopAt = 1 + static_cast<int>(rng() % static_cast<unsigned>(pumps));
            const Conversion stoppedExpected = Convert(text, options, withTarget, stopAt, false);
            const Conversion stoppedActual = Convert(text, options, withTarget, stopAt, true);
            ASSERT_EQ(stoppedActual.Events, stoppedExpected.Events)
                << ::testing::PrintToString(text) << " stop at " << stopAt;
            ASSERT_EQ(stoppedActual.Stopped, stoppedExpected.Stopped);
            if (!stoppedExpected.Stopped) {
                ASSERT_EQ(stoppedActual.Bytes, stoppedExpected.Bytes);
            }
        }
    }
}

// A long text's statements are written on a thread of their own while the text is squashed:
// still the same bytes and events, read whole (CR LF lines) or in pieces (LF breaks), and
// when stopped while the squashing runs or at the lines' checkpoints after it.
TEST(JoinedTextCleanupTest, LongTextsGiveWhatTheLineEngineGives) {
    std::mt19937 rng(40);
    for (int round = 0; round < 4; ++round) {
        std::string text;
        // Each text goes 100 KiB past kPipedStatementsFrom, so the statements are written on their
        // own thread.
        while (text.size() < kPipedStatementsFrom + (std::size_t{100} << 10))
            text += RandomJoinedText(rng, 80, true);
        // Odd rounds remove every CR, leaving LF breaks. The first two rounds have a target, the
        // last two none.
        if (round % 2 == 1)
            std::erase(text, '\r');
        const bool withTarget = round < 2;
        const Conversion expected = Convert(text, {true, true}, withTarget, 0, false);
        const Conversion actual = Convert(text, {true, true}, withTarget, 0, true);
        ASSERT_EQ(actual.Bytes, expected.Bytes) << "round " << round;
        ASSERT_EQ(actual.Events, expected.Events) << "round " << round;

        const int pumps = static_cast<int>(
            std::count(expected.Events.begin(), expected.Events.end(), std::string("P")));
        // Three stops: early, about a third of the way in, and two pumps before the end. Each
        // streamed run must report that it stopped.
        for (const int stopAt : {pumps / 20, pumps / 3, pumps - 2}) {
            const Conversion stoppedExpected =
                Convert(text, {true, true}, withTarget, stopAt, false);
            const Conversion stoppedActual = Convert(text, {true, true}, withTarget, stopAt, true);
            ASSERT_TRUE(stoppedActual.Stopped);
            ASSERT_EQ(stoppedActual.Events, stoppedExpected.Events)
                << "round " << round << " stop at " << stopAt;
        }
    }
}

// The squashed text goes on in buffers of 64 KiB: stretches of breaks that run across their
// ends collapse as a whole.
TEST(JoinedTextCleanupTest, BreaksCollapseAcrossTheBuffersTheTextGoesOnIn) {
    std::mt19937 rng(36);
    // Blank and whitespace-only rows, mixed with rows of text, give long runs of breaks that cross
    // the 64 KiB buffer ends. The texts reach 300 KiB, several buffers long.
    const std::vector<std::string> rows = {"\r\n",    "  \r\n",     "\t\r\n",      "<p>a</p>\r\n",
                                           "x y\r\n", " \r\n \r\n", "\r\n\r\n\r\n"};
    for (int round = 0; round < 12; ++round) {
        std::string text;
        while (text.size() < (std::size_t{300} << 10))
            text += rows[rng() % rows.size()];
        // Only the empty-row clean-up is on, and there is no target.
        const Conversion expected = Convert(text, {false, true}, false, 0, false);
        const Conversion actual = Convert(text, {false, true}, false, 0, true);
        ASSERT_EQ(actual.Bytes, expected.Bytes) << "round " << round;
    }
}

// A large file of CR LF lines is cleaned where it lies, taken in 64 KiB windows: tags and
// blocks that run across a window's end are found as in one piece.
TEST(JoinedTextCleanupTest, WindowsOverALargeTextMissNoTag) {
    std::mt19937 rng(37);
    for (int round = 0; round < 6; ++round) {
        std::string text;
        // At least 200 KiB of CR LF lines, so the text spans several 64 KiB windows.
        while (text.size() < (std::size_t{200} << 10))
            text += RandomJoinedText(rng, 80, true);
        const bool withTarget = round % 2 == 0;
        const Conversion expected = Convert(text, {true, true}, withTarget, 0, false);
        const Conversion actual = Convert(text, {true, true}, withTarget, 0, true);
        ASSERT_EQ(actual.Bytes, expected.Bytes) << "round " << round;
        ASSERT_EQ(actual.Events, expected.Events) << "round " << round;
    }
}

// The same, the window taken in steps of a few bytes, so that every kind of tag runs across
// a window's end: the walk over the stretches against the walk over the text in one piece.
TEST(JoinedTextCleanupTest, TinyWindowsGiveWhatTheTextInOnePieceGives) {
    // The window moves 1 to 40 bytes at a time.
    std::mt19937 rng(39);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = RandomJoinedText(rng, 80, true);
        const bool withTarget = rng() % 4 != 0;
        const std::size_t step = 1 + rng() % 40;
        RecordingHost expectedHost(withTarget), actualHost(withTarget);
        KeptBytes expected, actual;
        std::string buffer = text;
        std::size_t size = buffer.size();
        // Reference: comments are removed in place, with size shrinking to the kept length, and
        // what is left is squashed in one piece.
        ASSERT_TRUE(RemoveCommentsInPlace(buffer.data(), size, true, expectedHost));
        const SquashEnd expectedEnd = SquashInto(expected, buffer.data(), size, expectedHost);
        KeptStretches kept;
        // Candidate: the kept stretches are read without changing the text and squashed window by
        // window. Bytes, events and the SquashEnd must match.
        ASSERT_TRUE(KeepCleanedStretches(text, true, kept, actualHost));
        const SquashEnd actualEnd = SquashStretchesInto(actual, kept, actualHost, step);
        ASSERT_EQ(actual.View(), expected.View())
            << ::testing::PrintToString(text) << " step " << step;
        ASSERT_EQ(actualHost.Events, expectedHost.Events) << ::testing::PrintToString(text);
        ASSERT_EQ(actualEnd, expectedEnd);
    }
}

// What the comment removal keeps of a text that is only read: stretches, with the pairs that
// follow a pair left out even where the stretches join.
TEST(JoinedTextCleanupTest, KeptStretchesCollapseBlankRowsAsTheyGrow) {
    std::mt19937 rng(38);
    BasicConversionHost host;
    // "\r\n" is listed twice to favour blank rows. "<!-" is a comment opener cut short.
    const std::vector<std::string> tokens = {"\r\n", "\r\n", "a", "bc", "<!-", " "};
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> parts;
        for (int n = static_cast<int>(rng() % 30); n > 0; --n)
            parts.push_back(tokens[rng() % tokens.size()]);
        std::string text;
        std::vector<std::size_t> at;
        for (const std::string& part : parts) {
            at.push_back(text.size());
            text += part;
        }
        at.push_back(text.size());
        KeptStretches kept;
        std::string appended;
        // Groups of 1 to 4 parts are appended at a time. Now and then the part after a group is
        // left out, like a cut comment. Runs of breaks that meet across that gap must still
        // collapse.
        for (std::size_t i = 0; i < parts.size();) {
            const std::size_t j = std::min(parts.size(), i + 1 + rng() % 4);
            kept.AppendCollapsing(text.data() + at[i], text.data() + at[j]);
            appended += text.substr(at[i], at[j] - at[i]);
            i = j + rng() % 2;  // a part left out now and then, as a cut comment is
        }
        std::string made;
        for (const KeptStretches::Stretch& s : kept.List())
            made.append(s.Data, s.Size);
        const std::string expected = CollapseBlankRows(appended, host);
        ASSERT_EQ(made, expected) << ::testing::PrintToString(text);
        ASSERT_EQ(kept.Size(), made.size());
        // EndsWith must see the last 1 to 3 bytes even when they lie in more than one stretch.
        for (std::size_t k = 1; k <= std::min<std::size_t>(3, made.size()); ++k)
            ASSERT_TRUE(kept.EndsWith(made.data() + made.size() - k, k));
        if (!made.empty()) {
            // Drops 1 to all of the kept bytes. What is left must be the same prefix of the joined
            // stretches.
            const std::size_t drop = 1 + rng() % made.size();
            kept.DropLast(drop);
            made.resize(made.size() - drop);
            std::string after;
            for (const KeptStretches::Stretch& s : kept.List())
                after.append(s.Data, s.Size);
            ASSERT_EQ(after, made);
        }
    }
}

// Every search in both its forms (16 bytes at a time, and 32 where the machine has AVX2)
// against a plain loop, from every offset of texts up to 160 bytes long.
TEST(ByteBlocksTest, SearchesAgreeWithAPlainLoopAtEveryOffset) {
    std::mt19937 rng(34);
    // NUL, CR, LF and 'S' appear twice to raise their odds. The letters give the pair and triple
    // searches near misses in both cases.
    const char alphabet[] = {'<', '!', 's', 'S', '/', '\r', '\n', ' ', '\t', '>',  'a',
                             'p', 'R', 't', 'c', 'C', 'P',  'T',  'S', '\0', '\r', '\n'};
    static constexpr char kLetters[] = {'s', 'S'};
    static constexpr char kSeconds[] = {'p', 's'};
    static constexpr char kThirds[] = {'r', 't', 'c'};
    for (int round = 0; round < 1500; ++round) {
        std::string text(rng() % 160, 'a');
        for (char& c : text)
            c = alphabet[rng() % std::size(alphabet)];
        const char* const b = text.data();
        const char* const e = b + text.size();
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const char* p = b + from;
            const char* pair = e;
            const char* triple = e;
            const char* breaks = e;
            const char* lone = e;
            const auto lower = [](char c) { return static_cast<char>(c | 0x20); };
            for (const char* q = p; q < e; ++q) {
                const char next = q + 1 < e ? q[1] : 'x';
                // A lone break is a NUL, a CR not followed by LF (a CR at the end counts), or an
                // LF not preceded by CR. An LF at the starting point counts as lone, since the
                // search does not look before p.
                if (lone == e && (*q == '\0' || (*q == '\r' && (q + 1 == e || next != '\n')) ||
                                  (*q == '\n' && (q == p || q[-1] != '\r'))))
                    lone = q;
                // The pair, triple and break-pair searches need two bytes, so the last byte is
                // checked only for lone breaks.
                if (q + 1 == e)
                    break;
                if (pair == e && *q == '<' && (next == 's' || next == 'S'))
                    pair = q;
                // The reference lowers letters with | 0x20, so 'P' matches 'p'. The other bytes in
                // the alphabet never become one of the letters compared.
                if (triple == e && q + 2 < e && *q == '<' &&
                    (lower(next) == 'p' || lower(next) == 's') &&
                    (lower(q[2]) == 'r' || lower(q[2]) == 't' || lower(q[2]) == 'c'))
                    triple = q;
                const bool x = *q == '\r' || *q == '\n';
                const bool y = next == '\r' || next == '\n';
                // A break pair is two adjacent break bytes other than CR LF: CR CR, LF LF or LF
                // CR.
                if (breaks == e && x && y && !(*q == '\r' && next == '\n'))
                    breaks = q;
            }
            const std::string where =
                ::testing::PrintToString(text) + " from " + std::to_string(from);
            ASSERT_EQ(FindBytePairNarrow(p, e, '<', kLetters), pair) << where;
            ASSERT_EQ(FindBreakPairNarrow(p, e), breaks) << where;
            ASSERT_EQ(FindByteTripleNarrow(p, e, '<', kSeconds, kThirds), triple) << where;
            ASSERT_EQ(FindLoneBreak(p, e), lone) << where;
            // Starting one byte later must give the same answer. So an LF at p + 1 after a CR at p
            // must not count as lone: the byte before the start is looked at.
            if (p < e && lone != p) {
                ASSERT_EQ(FindLoneBreakAfterFirst(p + 1, e), lone) << where;
            }
#if VELORITH_WIDE_VECTORS
            // The wide forms are built only when VELORITH_WIDE_VECTORS is set, and run only where
            // kWideVectors is true.
            if (kWideVectors) {
                ASSERT_EQ(FindBytePairWide(p, e, '<', kLetters), pair) << where;
                ASSERT_EQ(FindBreakPairWide(p, e), breaks) << where;
                ASSERT_EQ(FindByteTripleWide(p, e, '<', kSeconds, kThirds), triple) << where;
                if (p < e && lone != p) {
                    ASSERT_EQ(FindLoneBreakAfterFirstWide(p + 1, e), lone) << where;
                }
            }
#endif
        }
        ASSERT_EQ(CountByte(b, e, '\t'), static_cast<std::size_t>(std::count(b, e, '\t')));
        // 64-byte blocks starting 1 to 20 bytes apart. Texts shorter than 64 bytes have none.
        for (std::size_t at = 0; at + 64 <= text.size(); at += 1 + rng() % 20) {
            static constexpr char kSpecials[] = {'\r', '\n', '"', '\\'};
            std::vector<ByteClasses> forms = {ClassifyBytes64Narrow(b + at)};
            std::vector<std::uint64_t> masks = {MaskOfBytes64Narrow(b + at, kSpecials)};
#if VELORITH_WIDE_VECTORS
            if (kWideVectors) {
                forms.push_back(ClassifyBytes64Wide(b + at));
                masks.push_back(MaskOfBytes64Wide(b + at, kSpecials));
            }
#endif
            for (const std::uint64_t mask : masks) {
                for (int k = 0; k < 64; ++k) {
                    const char c = b[at + k];
                    // Bit k of the mask is set exactly when byte k is CR, LF, a double quote or a
                    // backslash.
                    ASSERT_EQ((mask >> k) & 1, c == '\r' || c == '\n' || c == '"' || c == '\\');
                }
            }
            for (const ByteClasses& c : forms) {
                for (int k = 0; k < 64; ++k) {
                    const auto bit = [&](std::uint64_t m) { return (m >> k) & 1; };
                    const char x = b[at + k];
                    // Each class field has bit k set exactly when byte k is in that class. Break
                    // covers both CR and LF.
                    ASSERT_EQ(bit(c.Open), x == '<');
                    ASSERT_EQ(bit(c.Close), x == '>');
                    ASSERT_EQ(bit(c.Space), x == ' ');
                    ASSERT_EQ(bit(c.Tab), x == '\t');
                    ASSERT_EQ(bit(c.Break), x == '\r' || x == '\n');
                }
            }
        }
    }
}

}  // namespace

// Both forms of packing a block's kept bytes against a plain loop: runs of every length at
// every place, and random masks.
TEST(JoinedTextCleanupTest, PackedBlocksHoldTheKeptBytesInOrder) {
    std::mt19937 rng(36);
    // Fixed masks: none, all, every other bit both ways, only the two end bits, and every other
    // byte.
    std::vector<std::uint64_t> masks = {0,
                                        ~std::uint64_t{0},
                                        0x5555555555555555ULL,
                                        0xAAAAAAAAAAAAAAAAULL,
                                        0x8000000000000001ULL,
                                        0x00FF00FF00FF00FFULL};
    // Every run of n set bits starting at bit s. The full 64-bit run is written as ~0, because
    // shifting a 64-bit 1 left by 64 is undefined.
    for (unsigned s = 0; s < 64; ++s)
        for (unsigned n = 1; s + n <= 64; ++n)
            masks.push_back((n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1) << s);
    // The AND of two random 64-bit masks, each built from two 32-bit draws, has about a quarter of
    // its bits set.
    for (int k = 0; k < 2000; ++k)
        masks.push_back((std::uint64_t{rng()} << 32 | rng()) &
                        (std::uint64_t{rng()} << 32 | rng()));
    std::string from(80, '\0');
    // Source bytes are printable, '!' up to 'z'.
    for (char& c : from)
        c = static_cast<char>('!' + rng() % 90);
    for (const std::uint64_t keep : masks) {
        std::string want;
        for (int k = 0; k < 64; ++k)
            if ((keep >> k) & 1)
                want += from[k];
        std::vector<char* (*)(char*, const char*, std::uint64_t)> forms = {PackKeptPlain, PackKept};
#if VELORITH_WIDE_VECTORS
        if (kWideVectors)
            forms.push_back(PackKeptWide);
#endif
        for (auto* pack : forms) {
            char out[80];
            // The '#' fill shows up any byte written past the returned end.
            std::memset(out, '#', sizeof out);
            // Each packer returns the end of what it wrote. The bytes before that end must be the
            // kept bytes in their order.
            char* const end = pack(out, from.data(), keep);
            ASSERT_EQ(std::string(out, end), want) << std::hex << keep;
        }
    }
}
