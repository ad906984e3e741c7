// The streaming conversion against the line engine, which stays the reference: the same
// bytes, the same pumps, stop tests and reports, the same stops, on random inputs over a
// hostile alphabet read in pieces of every small size.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <set>
#include <thread>

#include "core/FileByteSource.h"
#include "core/ParallelStatements.h"
#include "core/StreamConversion.h"
#include "support/PosixOnly.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace velorith;
using velorith::testing::RecordingHost;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

const std::vector<std::string> kPieces = {
    "a",  "b",    "ab",    "aba",    "\\",      "\"",       "\\\\", "\r",   "\n",
    "\r", "\r\n", "\n\r",  "<",      "<!--",    "-->",      " ",    "  ",   "\t",
    "x",  "\0",   "<pre>", "</pre>", "<style ", "</style>", "<p>",  "</p>", "é"};

const std::vector<std::string> kFinds = {"",    "",   "a",  "b",  "\"", "\\", "ab", "aa",
                                         "aba", "ba", "\r", "\n", "<",  " ",  "--", "a\r"};
const std::vector<std::string> kRepls = {"",   "a",   "b",  "ab",   "\\\\", "\\\"",
                                         "aa", "bab", "\r", "\r\n", "x",    "<!--"};

template <typename T>
const T& Pick(std::mt19937& rng, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}

ScriptTemplate RandomTemplate(std::mt19937& rng) {
    ScriptTemplate t;
    const bool singleBytes = rng() % 2 == 0;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        t.Find[k] = Pick(rng, kFinds);
        if (singleBytes && t.Find[k].size() > 1)
            t.Find[k].resize(1);
        t.Repl[k] = Pick(rng, kRepls);
    }
    t.StringBefore = rng() % 3 == 0 ? "" : "w(\"";
    t.StringAfter = rng() % 3 == 0 ? "" : "\");";
    t.BeforeComment = rng() % 2 == 0 ? "" : "// ";
    t.AddTop = rng() % 2 == 0 ? "top" : "t\r\nop";
    t.AddBottom = "bottom";
    t.AddToFile = rng() % 2 == 0;
    t.AddToBlock = rng() % 2 == 0;
    return t;
}

std::string RandomInput(std::mt19937& rng) {
    std::string text;
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 60)(rng);
    for (std::size_t n = 0; n < count; ++n) {
        const std::string& piece = Pick(rng, kPieces);
        // NUL ends the text: keep it rare so most inputs run to their end.
        if (piece[0] == '\0' && rng() % 4 != 0)
            continue;
        text += piece;
    }
    if (rng() % 8 == 0)
        text += std::string(5000 + rng() % 3000, "ab\""[rng() % 3]);  // a very long line
    return text;
}

// A double quote doubles in length, and a two-byte find keeps the pairs off the byte map, so
// whole lines are checked against the line limit.
ScriptTemplate DoublingTemplate() {
    ScriptTemplate t;
    t.Find[0] = "\"";
    t.Repl[0] = "\\\"";
    t.Find[1] = "ab";
    t.Repl[1] = "ba";
    return t;
}

struct ConversionRun {
    std::string Bytes;
    std::vector<std::string> Events;
    bool Stopped = false;
};

ConversionRun ByLines(const std::string& input, const ScriptTemplate& t, ConversionMode mode,
                      CleanupOptions options, int stopAtPump) {
    RecordingHost host;
    host.StopAtPump = stopAtPump;
    LineList in = TextToLines(input), out;
    ConvertLines(in, out, mode, t, options, host);
    return {LinesToText(out), host.Events, host.Stop};
}

ConversionRun ByStream(const std::string& input, const ScriptTemplate& t, ConversionMode mode,
                       CleanupOptions options, int stopAtPump, std::size_t chunk) {
    RecordingHost host;
    host.StopAtPump = stopAtPump;
    MemoryByteSource source(input);
    KeptBytes out;
    const StreamResult result = ConvertStream(source, out, mode, t, options, host, chunk);
    EXPECT_EQ(result.Outcome == StreamOutcome::Stopped,
              host.Stop && result.Outcome != StreamOutcome::Converted);
    const std::size_t nul = input.find('\0');
    // The NUL is reported once it is read; a stop may come first.
    if (result.Outcome == StreamOutcome::Converted) {
        EXPECT_EQ(result.TextEnd, nul);
    }
    // The share of the input read is reported only by the stream, and only without clean-up:
    // below 95, where the line engine reports nothing.
    std::vector<std::string> events = host.Events;
    if (!options.DeleteComments && !options.DeleteEmptyRows)
        std::erase_if(events, [](const std::string& e) {
            return e[0] == 'R' && std::stoi(e.substr(1)) < 95;
        });
    return {std::string(out.View()), std::move(events), host.Stop};
}

struct Corpus {
    const char* Name;
    unsigned Seed;
    CleanupOptions Options;
};

class StreamDifferentialTest : public ::testing::TestWithParam<Corpus> {};

TEST_P(StreamDifferentialTest, SameBytesAndCheckpointsAsTheLineEngine) {
    std::mt19937 rng(GetParam().Seed);
    const std::size_t chunks[] = {1, 2, 3, 5, 7, 16, 64, 4096, kStreamChunkSize};
    for (int round = 0; round < 1500; ++round) {
        const ScriptTemplate t = RandomTemplate(rng);
        const std::string input = RandomInput(rng);
        const ConversionMode mode = rng() % 2 ? ConversionMode::File : ConversionMode::Block;
        const std::size_t chunk = chunks[rng() % std::size(chunks)];
        const ConversionRun expected = ByLines(input, t, mode, GetParam().Options, 0);
        const ConversionRun actual = ByStream(input, t, mode, GetParam().Options, 0, chunk);
        ASSERT_EQ(actual.Bytes, expected.Bytes)
            << ::testing::PrintToString(input) << " chunk " << chunk << " round " << round;
        ASSERT_EQ(actual.Events, expected.Events) << ::testing::PrintToString(input);
    }
}

TEST_P(StreamDifferentialTest, StopsAtEveryKindOfCheckpoint) {
    std::mt19937 rng(GetParam().Seed + 100);
    for (int round = 0; round < 600; ++round) {
        const ScriptTemplate t = RandomTemplate(rng);
        const std::string input = RandomInput(rng);
        const std::size_t chunk = 1 + rng() % 9;
        const int pumps = static_cast<int>(
            ByLines(input, t, ConversionMode::File, GetParam().Options, 0).Events.size());
        const int stopAt = 1 + static_cast<int>(rng() % static_cast<unsigned>(pumps + 1));
        const ConversionRun expected =
            ByLines(input, t, ConversionMode::File, GetParam().Options, stopAt);
        const ConversionRun actual =
            ByStream(input, t, ConversionMode::File, GetParam().Options, stopAt, chunk);
        ASSERT_EQ(actual.Stopped, expected.Stopped) << ::testing::PrintToString(input);
        ASSERT_EQ(actual.Events, expected.Events)
            << ::testing::PrintToString(input) << " stop at " << stopAt;
        if (!expected.Stopped) {
            ASSERT_EQ(actual.Bytes, expected.Bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpora, StreamDifferentialTest,
                         ::testing::Values(Corpus{"Plain", 11, {false, false}},
                                           Corpus{"Comments", 12, {true, false}},
                                           Corpus{"Rows", 13, {false, true}},
                                           Corpus{"Both", 14, {true, true}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A draining output that keeps what it hands on, with a small buffer of its own.
class DrainedBytes : public ByteOutput {
  public:
    DrainedBytes() : ByteOutput(OutputBuffer::Drained, 4096) {}
    std::string All() {
        Flush();
        return all_;
    }

  protected:
    void Drain(std::string_view bytes) override { all_.append(bytes); }

  private:
    std::string all_;
};

// The statements of a long input are handed on by a thread of their own, into an output that
// keeps everything or one that drains: the same bytes and events, also after a stop.
TEST(StreamConversionTest, LongInputsGiveWhatTheLineEngineGives) {
    std::mt19937 rng(15);
    for (int round = 0; round < 8; ++round) {
        const ScriptTemplate t = RandomTemplate(rng);
        std::string input;
        while (input.size() < kPipedStatementsFrom + 5000) {
            std::string part = RandomInput(rng);
            // A NUL would end the text: one round keeps its first one.
            if (round != 3)
                std::erase(part, '\0');
            input += part;
        }
        const std::size_t chunk = round % 2 == 0 ? kStreamChunkSize : 1 + rng() % 5000;
        const ConversionRun expected = ByLines(input, t, ConversionMode::File, {}, 0);
        const ConversionRun kept = ByStream(input, t, ConversionMode::File, {}, 0, chunk);
        ASSERT_EQ(kept.Bytes, expected.Bytes) << "round " << round;
        ASSERT_EQ(kept.Events, expected.Events) << "round " << round;

        RecordingHost host;
        MemoryByteSource source(input);
        DrainedBytes drained;
        ConvertStream(source, drained, ConversionMode::File, t, {}, host, chunk);
        ASSERT_EQ(drained.All(), expected.Bytes) << "round " << round;

        const int pumps = static_cast<int>(
            std::count(expected.Events.begin(), expected.Events.end(), std::string("P")));
        const int stopAt = 1 + static_cast<int>(rng() % static_cast<unsigned>(pumps));
        const ConversionRun stoppedExpected = ByLines(input, t, ConversionMode::File, {}, stopAt);
        const ConversionRun stopped = ByStream(input, t, ConversionMode::File, {}, stopAt, chunk);
        ASSERT_EQ(stopped.Stopped, stoppedExpected.Stopped);
        ASSERT_EQ(stopped.Events, stoppedExpected.Events) << "round " << round;
    }
}

// A draining output that notes which threads handed it bytes.
class ThreadNotingBytes : public ByteOutput {
  public:
    ThreadNotingBytes() : ByteOutput(OutputBuffer::Drained, 4096) {}
    std::set<std::thread::id> Threads;
    std::string All;

  protected:
    void Drain(std::string_view bytes) override {
        Threads.insert(std::this_thread::get_id());
        All.append(bytes);
    }
};

// A host that says whether a core is free for a long file's second thread.
class CoresHost : public BasicConversionHost {
  public:
    explicit CoresHost(bool free) : free_(free) {}
    bool MayUseSecondThread() const override { return free_; }

  private:
    bool free_;
};

// A host like the command line's: no pump, and a stop is one flag, which it gives.
class FlagHost : public ConversionHost {
  public:
    std::atomic<bool> Flag{false};
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return Flag.load(); }
    ProgressTarget* Progress() override { return nullptr; }
    const std::atomic<bool>* PlainStopFlag() const override { return &Flag; }
};

// Raises a host's flag once a given number of bytes was read, as Ctrl+C does part of the way.
class FlaggingSource : public MemoryByteSource {
  public:
    FlaggingSource(std::string_view bytes, std::atomic<bool>& flag, std::size_t after)
        : MemoryByteSource(bytes), flag_(flag), left_(after) {}
    std::ptrdiff_t Read(char* at, std::size_t room) override {
        const std::ptrdiff_t got = MemoryByteSource::Read(at, room);
        if (got > 0 && static_cast<std::size_t>(got) >= left_)
            flag_ = true;
        left_ -= std::min<std::size_t>(left_, got > 0 ? static_cast<std::size_t>(got) : 0);
        return got;
    }
    // Read, not taken whole, so the flag goes up part of the way.
    std::string_view WholeBytes() override { return {}; }

  private:
    std::atomic<bool>& flag_;
    std::size_t left_;
};

// A stop raised through the host's plain flag part of the way stops the conversion, with and
// without the comments removed, for a long text and a short one (whose statements are written on
// one thread); without it the text converts whole.
TEST(StreamConversionTest, APlainStopFlagStopsTheConversion) {
    std::string input;
    while (input.size() < kParallelStatementsFrom + kPipedStatementsFrom)
        input += "<p>\"quoted\"</p>\n\n<!-- note -->\n";
    ScriptTemplate t;
    t.StringBefore = "w(\"";
    t.StringAfter = "\");";
    t.Find[0] = "</";
    t.Repl[0] = "<\\/";
    const std::string_view texts[] = {input, std::string_view(input).substr(0, 5000)};
    // (With empty rows removed too, a stop at the collapse of blank rows empties the text
    // instead: the conversion goes on with nothing.)
    for (const CleanupOptions options : {CleanupOptions{}, CleanupOptions{true, false}}) {
        for (const std::string_view text : texts) {
            SCOPED_TRACE(std::to_string(options.DeleteComments) +
                         std::to_string(options.DeleteEmptyRows) + " " +
                         std::to_string(text.size()));
            FlagHost host;
            FlaggingSource source(text, host.Flag, text.size() / 2);
            KeptBytes out;
            EXPECT_EQ(
                ConvertStream(source, out, ConversionMode::File, t, options, host, 1024).Outcome,
                StreamOutcome::Stopped);
            FlagHost quiet;
            MemoryByteSource whole(text);
            KeptBytes all;
            EXPECT_EQ(ConvertStream(whole, all, ConversionMode::File, t, options, quiet).Outcome,
                      StreamOutcome::Converted);
        }
    }
}

// Texts whose statements two threads write (a host with a plain stop flag, no clean-up): the
// bytes a single writer makes, wherever the pieces cut the lines, the breaks and the finds.
TEST(StreamConversionTest, TwoWritersGiveTheBytesOfOne) {
    std::mt19937 rng(31);
    struct Case {
        const char* Name;
        std::function<std::string()> Part;  // repeated up to the size
    };
    const Case cases[] = {
        {"short lines", [] { return std::string("<p>\"a\" </p>\r\n"); }},
        {"random pieces", [&] { return RandomInput(rng); }},
        {"lone LF and lone CR", [] { return std::string("ab\\</c\nd<!--\re\r\n\n\r"); }},
        {"lines longer than a piece",
         [] { return std::string(ParallelStatements::kPiece + 777, 'a') + "\"<\r\n"; }},
        {"one break a piece",
         [] { return std::string(ParallelStatements::kPiece - 3, 'b') + "\n"; }},
        {"a break at every byte", [] { return std::string("\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int round = 0; round < 2; ++round) {
            std::string input;
            while (input.size() < kParallelStatementsFrom + 3 * ParallelStatements::kPiece / 2)
                input += c.Part();
            if (round == 1)
                input += "<!-- no break at the end";
            const ScriptTemplate t = round == 0 ? RandomTemplate(rng) : [] {
                ScriptTemplate js;
                js.StringBefore = "document.write(\"";
                js.StringAfter = "\\n\");";
                js.Find = {"\\", "\"", "</", "<!--", ""};
                js.Repl = {"\\\\", "\\\"", "<\\/", "<\\!--", ""};
                return js;
            }();
            RecordingHost one;
            MemoryByteSource oneSource(input);
            KeptBytes oneOut;
            const StreamResult oneResult =
                ConvertStream(oneSource, oneOut, ConversionMode::File, t, {}, one);
            FlagHost two;
            MemoryByteSource twoSource(input);
            KeptBytes twoOut;
            const StreamResult twoResult =
                ConvertStream(twoSource, twoOut, ConversionMode::File, t, {}, two);
            EXPECT_EQ(twoResult.Outcome, oneResult.Outcome);
            EXPECT_EQ(twoResult.TextEnd, oneResult.TextEnd);
            ASSERT_EQ(twoOut.View().size(), oneOut.View().size()) << "round " << round;
            ASSERT_TRUE(twoOut.View() == oneOut.View()) << "round " << round;
        }
    }
}

// With both clean-up passes a host with a plain flag has the comments removed while another
// thread asks whether the text is all CR LF lines: the same bytes as one thread makes, whether
// it is (the removal is used) or a lone break near the end says it is not (it is dropped).
TEST(StreamConversionTest, CleanUpWhileTheLinesAreAskedGivesTheSameBytes) {
    std::string lines;
    while (lines.size() < kParallelStatementsFrom + 1000)
        lines += "<p>a  \"b\"</p> <!-- note --> \r\n\r\n\r\n<script>x<!--y</script>\r\n";
    ScriptTemplate t;
    t.StringBefore = "w(\"";
    t.StringAfter = "\");";
    t.Find = {"\\", "\"", "</", "<!--", ""};
    t.Repl = {"\\\\", "\\\"", "<\\/", "<\\!--", ""};
    const std::string texts[] = {lines, lines + "a lone LF\n<!-- x -->\r\n",
                                 lines.substr(0, lines.size() - 1)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        RecordingHost one;
        MemoryByteSource oneSource(text);
        KeptBytes oneOut;
        ConvertStream(oneSource, oneOut, ConversionMode::File, t, {true, true}, one);
        FlagHost two;
        MemoryByteSource twoSource(text);
        KeptBytes twoOut;
        EXPECT_EQ(
            ConvertStream(twoSource, twoOut, ConversionMode::File, t, {true, true}, two).Outcome,
            StreamOutcome::Converted);
        ASSERT_EQ(twoOut.View().size(), oneOut.View().size());
        EXPECT_TRUE(twoOut.View() == oneOut.View());
    }
}

// A line that grows past the limit fails the file alike whichever of the two writers has it.
TEST(StreamConversionTest, TwoWritersFailALineThatGrowsPastTheLimit) {
    const ScriptTemplate t = DoublingTemplate();
    const std::size_t limit = 10000;
    // In pieces, in the first part of a piece, or in the second, which the helper writes.
    for (const double at : {1.2, 1.8, 3.3, 3.9}) {
        SCOPED_TRACE(at);
        std::string input;
        while (input.size() < kParallelStatementsFrom + ParallelStatements::kPiece)
            input += "a short line\r\n";
        const std::size_t place = input.find(
            '\n', static_cast<std::size_t>(at * static_cast<double>(ParallelStatements::kPiece)));
        input.insert(place + 1, std::string(limit / 2 + 1, '"') + "\r\n");
        for (const bool parallel : {false, true}) {
            RecordingHost one;
            FlagHost two;
            ConversionHost& host = parallel ? static_cast<ConversionHost&>(two) : one;
            MemoryByteSource source(input);
            KeptBytes out;
            EXPECT_EQ(ConvertStream(source, out, ConversionMode::File, t, {}, host,
                                    kStreamChunkSize, limit)
                          .Outcome,
                      StreamOutcome::TooLarge)
                << parallel;
        }
    }
}

// A long file writes on a thread of its own only when the host has a core to spare; the bytes
// are the same either way, with and without the clean-up passes.
TEST(StreamConversionTest, SecondThreadOnlyWhenTheHostHasACoreToSpare) {
    std::string input;
    while (input.size() < kPipedStatementsFrom * 4)
        input += "<p>\"quoted\"</p>\n\n<!-- note -->\n";
    ScriptTemplate t;
    t.StringBefore = "w(\"";
    t.StringAfter = "\");";
    for (const CleanupOptions options : {CleanupOptions{}, CleanupOptions{true, true}}) {
        std::string bytes[2];
        for (const bool free : {true, false}) {
            SCOPED_TRACE(free);
            CoresHost host(free);
            MemoryByteSource source(input);
            ThreadNotingBytes out;
            ConvertStream(source, out, ConversionMode::File, t, options, host);
            out.Flush();
            const bool onlyThisThread =
                out.Threads == std::set<std::thread::id>{std::this_thread::get_id()};
            EXPECT_EQ(onlyThisThread, !free);
            bytes[free] = out.All;
        }
        EXPECT_EQ(bytes[0], bytes[1]);
    }
}

// Breaks and find texts cut at every place by the pieces the input is read in.
TEST(StreamConversionTest, BreaksAndFindsAcrossPieces) {
    ScriptTemplate multi;
    multi.Find[0] = "aba";
    multi.Repl[0] = "[x]";
    multi.Find[1] = "\"";
    multi.Repl[1] = "\\\"";
    ScriptTemplate single;
    single.Find[0] = "\\";
    single.Repl[0] = "\\\\";
    single.Find[1] = "\"";
    single.Repl[1] = "\\\"";
    const std::string input = "ab|aba\r\nabab\"a\r\r\n\n\"\\\"\rx";
    for (const ScriptTemplate& t : {multi, single}) {
        const ConversionRun expected = ByLines(input, t, ConversionMode::Block, {}, 0);
        for (std::size_t chunk = 1; chunk <= input.size() + 1; ++chunk)
            EXPECT_EQ(ByStream(input, t, ConversionMode::Block, {}, 0, chunk).Bytes, expected.Bytes)
                << "chunk " << chunk;
    }
}

// Single-byte pairs are mapped in one pass only where the order of the pairs cannot matter;
// these orders do matter, and the results are those of pair after pair.
TEST(StreamConversionTest, PairOrderStillCounts) {
    struct Case {
        std::array<std::string, 5> Find, Repl;
        std::string In, Out;
    };
    const std::vector<Case> cases = {
        {{"\"", "\\"}, {"\\\"", "\\\\"}, "a\"b", "a\\\\\"b"},  // quote escaped, then doubled
        {{"\\", "\""}, {"\\\\", "\\\""}, "a\"b\\", "a\\\"b\\\\"},
        {{"a", "b"}, {"b", "c"}, "ab", "cc"},  // a replacement found again
        {{"a", "a"}, {"aa", "x"}, "a", "xx"},  // the same byte twice
        {{"a", "\r"}, {"\r", "n"}, "a", "n"},  // a break made, then found
        {{"\r", "a"}, {"x", "y"}, "a", "y"},   // a break never found in a line
    };
    for (const Case& c : cases) {
        ScriptTemplate t;
        t.Find = c.Find;
        t.Repl = c.Repl;
        const ConversionRun run = ByStream(c.In, t, ConversionMode::Block, {}, 0, 1);
        EXPECT_EQ(run.Bytes, "Generated By Velorith\r\n" + c.Out + "\r\n") << c.In;
    }
}

TEST(StreamConversion, TellsAUtf16MarkEvenWhenItsBytesComeInSeparateReads) {
    const struct {
        std::string In;
        bool Mark;
    } cases[] = {
        {std::string("\xff\xfe<\0", 4), true},
        {std::string("\xfe\xff\0<", 4), true},
        {"\xff\xfe", true},
        {"\xff", false},
        {"", false},
        {"a\xff\xfe", false},
        {"\xef\xbb\xbf<p>", false},  // UTF-8's mark is text like any other
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, kStreamChunkSize}) {
            for (const bool cleanup : {false, true}) {
                MemoryByteSource source(c.In);
                KeptBytes out;
                RecordingHost host;
                const StreamResult result = ConvertStream(source, out, ConversionMode::File, {},
                                                          {cleanup, cleanup}, host, chunk);
                EXPECT_EQ(result.Utf16Mark, c.Mark) << c.In << " in pieces of " << chunk;
            }
        }
    }
}

}  // namespace

// A large file of CR LF lines is mapped, not read. Shortened by another program while it is
// converted, it is reported unreadable instead of taking the program down.
TEST(StreamConversion, AMappedFileShortenedMeanwhileIsReportedUnreadable) {
    VELORITH_POSIX_ONLY("mapped files and truncate");
    TempDir dir;
    const std::string path = dir.Path() + "/big.html";
    std::string text;
    while (text.size() < (std::size_t{3} << 20))
        text += "  <p>a line of text</p>   <!-- note -->\r\n";
    WriteBytes(path, text);
    FileByteSource source;
    ASSERT_EQ(source.Open(path), 0);
    ASSERT_FALSE(source.WholeBytes().empty());
#ifndef _WIN32
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
#endif
    RecordingHost host;
    KeptBytes out;
    const StreamResult result =
        ConvertStream(source, out, ConversionMode::File, ScriptTemplate{}, {true, true}, host);
    EXPECT_EQ(result.Outcome, StreamOutcome::ReadFailed);
    EXPECT_EQ(source.Error(), EIO);

    // The guard is gone with the mapping, and a file that stays as it is converts.
    WriteBytes(path, text);
    FileByteSource again;
    ASSERT_EQ(again.Open(path), 0);
    KeptBytes whole;
    EXPECT_EQ(
        ConvertStream(again, whole, ConversionMode::File, ScriptTemplate{}, {true, true}, host)
            .Outcome,
        StreamOutcome::Converted);
    EXPECT_NE(whole.View().find("<p>a line of text</p> \r\n"), std::string_view::npos);
}

namespace {

// Cuts the file at path short at the pump given (counting from 1).
class ShorteningHost : public ConversionHost {
  public:
    ShorteningHost(std::string path, int atPump) : path_(std::move(path)), atPump_(atPump) {}
    void ProcessPendingEvents() override {
#ifndef _WIN32
        if (++pumps_ == atPump_) {
            EXPECT_EQ(::truncate(path_.c_str(), 100), 0);
        }
#endif
    }
    bool StopRequested() const override {
        return false;
    }
    ProgressTarget* Progress() override {
        return nullptr;
    }

  private:
    std::string path_;
    int atPump_;
    int pumps_ = 0;
};

}  // namespace

// A file read piece by piece that another program shortens, before the first read or between
// two, is reported unreadable like a mapped one: the part read is no conversion of the file.
TEST(StreamConversion, AReadFileShortenedMeanwhileIsReportedUnreadable) {
    VELORITH_POSIX_ONLY("truncate");
    struct Case {
        const char* Name;
        std::size_t Size;
        std::size_t Chunk;
        CleanupOptions Options;
        int AtPump;  // 0: before the conversion
        std::size_t Window = FileByteSource::kWindow;
    };
    const Case cases[] = {
        {"small, before", 4000, kStreamChunkSize, {}, 0},
        {"small, between pieces", 4000, 64, {}, 5},
        {"large, between pieces", std::size_t{3} << 20, kStreamChunkSize, {}, 5},
        {"large in small windows, between pieces",
         std::size_t{3} << 20,
         kStreamChunkSize,
         {},
         5,
         std::size_t{256} << 10},
        {"large in small windows, in the last one",
         std::size_t{3} << 20,
         kStreamChunkSize,
         {},
         200000,
         std::size_t{256} << 10},
        {"lone LF lines with clean-up, after the start", 4000, 64, {true, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.Path() + "/page.html";
        std::string text;
        while (text.size() < c.Size)
            text += c.Options.DeleteComments ? "<p>a line</p>\n" : "<p>a line</p>\r\n";
        WriteBytes(path, text);
        FileByteSource source(c.Window);
        ASSERT_EQ(source.Open(path), 0);
#ifndef _WIN32
        if (c.AtPump == 0) {
            ASSERT_EQ(::truncate(path.c_str(), 100), 0);
        }
#endif
        ShorteningHost host(path, c.AtPump);
        DroppedBytes out;
        const StreamResult result = ConvertStream(source, out, ConversionMode::File,
                                                  ScriptTemplate{}, c.Options, host, c.Chunk);
        EXPECT_EQ(result.Outcome, StreamOutcome::ReadFailed);
        EXPECT_EQ(source.Error(), EIO);
    }
}

namespace {

// A source of any size that makes its bytes up as they are read: lines of "ab" and CR LF.
// Its size may be left unknown, and it may end early (after end bytes) though it says more.
class MadeUpSource : public ByteSource {
  public:
    MadeUpSource(std::uint64_t size, bool sizeKnown, std::uint64_t end = UINT64_MAX)
        : size_(size), known_(sizeKnown), end_(std::min(size, end)) {}
    std::ptrdiff_t Read(char* buffer, std::size_t capacity) override {
        const std::uint64_t left = end_ - read_;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, capacity));
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = "ab\r\n"[(read_ + i) % 4];
        read_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    std::int64_t SizeHint() const override {
        return known_ ? static_cast<std::int64_t>(size_) : -1;
    }
    std::uint64_t BytesRead() const { return read_; }

  private:
    std::uint64_t size_;
    bool known_;
    std::uint64_t end_;
    std::uint64_t read_ = 0;
};

}  // namespace

// A plain conversion moves the bar by the share of the input read, rising to 94, then the end
// reports 95 and 100.
// Sizes past 2 and 4 GiB count right; those runs stop at the first percent, so their bytes are
// never all made up.
TEST(StreamConversion, PlainConversionReportsTheShareOfBytesRead) {
    const std::uint64_t sizes[] = {std::uint64_t{4} << 20, (std::uint64_t{5} << 30) / 2,
                                   (std::uint64_t{9} << 30) / 2};
    for (const std::uint64_t size : sizes) {
        const bool whole = size < (std::uint64_t{1} << 30);
        // The large ones end at 5 %, should the stop at 1 % not come.
        MadeUpSource source(size, true, whole ? size : size / 20);
        DroppedBytes out;
        RecordingHost host;
        std::vector<int> positions;
        host.OnReport = [&](int position) {
            positions.push_back(position);
            if (position == 95 || position == 100)
                return;
            // Reported after each piece: the share of the bytes read so far.
            EXPECT_EQ(static_cast<std::uint64_t>(position),
                      std::min<std::uint64_t>(94, source.BytesRead() * 95 / size))
                << size;
            if (!whole && position >= 1)
                host.Stop = true;
        };
        const StreamResult result =
            ConvertStream(source, out, ConversionMode::File, ScriptTemplate{}, {}, host);
        ASSERT_GE(positions.size(), 2u) << size;
        EXPECT_EQ(positions.front(), 0);
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << size;
        EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end()) << size;
        if (whole) {
            EXPECT_EQ(result.Outcome, StreamOutcome::Converted);
            EXPECT_GT(positions.size(), 10u);
            EXPECT_EQ(positions[positions.size() - 3], 94);
            EXPECT_EQ(positions[positions.size() - 2], 95);
            EXPECT_EQ(positions.back(), 100);
        } else {
            EXPECT_EQ(result.Outcome, StreamOutcome::Stopped);
            EXPECT_EQ(positions.back(), 1) << size;
        }
    }
}

// With clean-up the bar keeps the clean-up's reports; an input of unknown size reports only
// the end.
TEST(StreamConversion, NoShareReportedWithoutASizeOrWithCleanup) {
    MemoryByteSource sized("a\r\nb\r\n");
    DroppedBytes out;
    RecordingHost cleaned;
    ConvertStream(sized, out, ConversionMode::File, ScriptTemplate{}, {true, false}, cleaned);
    for (const std::string& r : cleaned.Reports())
        EXPECT_NE(r, "R0");

    MadeUpSource unknown(std::uint64_t{1} << 20, false);
    RecordingHost host;
    ConvertStream(unknown, out, ConversionMode::File, ScriptTemplate{}, {}, host);
    EXPECT_EQ(host.Reports(), (std::vector<std::string>{"R95", "R100"}));
}

namespace {

// Five pairs that each make every "x" a hundred of them: one x would become 10^10 bytes.
ScriptTemplate MultiplyingTemplate() {
    ScriptTemplate t;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        t.Find[k] = "x";
        t.Repl[k] = std::string(100, 'x');
    }
    return t;
}

}  // namespace

// A line the pairs would make larger than the line limit fails the conversion with TooLarge,
// before the memory for it is taken; a line that stays within it converts as before.
TEST(StreamConversion, ALineThatWouldGrowPastTheLimitFails) {
    const ScriptTemplate doubling = DoublingTemplate();
    struct Case {
        const char* Name;
        ScriptTemplate Script;
        std::string Input;
        std::uint64_t Limit;
        CleanupOptions Options;
        StreamOutcome Outcome;
    };
    const std::string quotes(1000, '"');
    const std::string longQuotes(kHeldLineMost + 4321, '"');
    const Case cases[] = {
        {"multiplying, a line of a few MB",
         MultiplyingTemplate(),
         "<p>\r\n" + std::string(std::size_t{2} << 20, 'x') + "\r\n",
         kLineGrowthLimit,
         {},
         StreamOutcome::TooLarge},
        {"multiplying, one x, with clean-up",
         MultiplyingTemplate(),
         "a\r\n x \r\n",
         kLineGrowthLimit,
         {true, true},
         StreamOutcome::TooLarge},
        {"doubling to just the limit",
         doubling,
         "a\r\n" + quotes + "\r\nb",
         2000,
         {},
         StreamOutcome::Converted},
        {"doubling to one past the limit",
         doubling,
         "a\r\n" + quotes + "\"\r\nb",
         2001,
         {},
         StreamOutcome::TooLarge},
        {"doubling to one past the limit, with clean-up",
         doubling,
         "a\r\n" + quotes + "\"\r\nb",
         2001,
         {true, true},
         StreamOutcome::TooLarge},
        // Past kHeldLineMost a line goes through the pairs as it is read: the same limit.
        {"long line doubling to just the limit",
         doubling,
         "a\r\n" + longQuotes + "\r\nb",
         2 * longQuotes.size(),
         {},
         StreamOutcome::Converted},
        {"long line doubling to one past the limit",
         doubling,
         "a\r\n" + longQuotes + "\r\nb",
         2 * longQuotes.size() - 1,
         {},
         StreamOutcome::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::size_t chunk : {std::size_t{7}, kStreamChunkSize}) {
            MemoryByteSource source(c.Input);
            DroppedBytes out;
            RecordingHost host;
            const StreamResult result = ConvertStream(source, out, ConversionMode::File, c.Script,
                                                      c.Options, host, chunk, c.Limit);
            EXPECT_EQ(result.Outcome, c.Outcome) << chunk;
        }
    }
}

namespace {

// Gives a few lines, then finds no memory for the next piece.
class MemoryLessSource : public ByteSource {
  public:
    std::ptrdiff_t Read(char* at, std::size_t room) override {
        if (reads_++ > 0)
            throw std::bad_alloc();
        const std::string_view lines = "a\r\nb\r\n";
        const std::size_t n = std::min(room, lines.size());
        std::memcpy(at, lines.data(), n);
        return static_cast<std::ptrdiff_t>(n);
    }
    std::int64_t SizeHint() const override { return std::int64_t{4} << 20; }

  private:
    int reads_ = 0;
};

}  // namespace

// Memory that runs out fails the conversion with NoMemory instead of ending the program, with
// and without clean-up, on one thread and on two.
TEST(StreamConversion, MemoryThatRunsOutFailsTheConversion) {
    for (const bool cleanup : {false, true}) {
        MemoryLessSource source;
        DroppedBytes out;
        RecordingHost host;
        const StreamResult result = ConvertStream(source, out, ConversionMode::File,
                                                  ScriptTemplate{}, {cleanup, cleanup}, host);
        EXPECT_EQ(result.Outcome, StreamOutcome::NoMemory) << cleanup;
    }
}

// A line longer than kHeldLineMost goes through the pairs as it is read instead of being held
// whole: the same bytes and checkpoints as the line engine, for lines of the hostile alphabet
// and templates whose finds may span the pieces.
TEST(StreamConversion, ALongLineGivesTheSameBytesAsTheLineEngine) {
    std::mt19937 rng(2026);
    std::vector<std::string> inLine;
    for (const std::string& piece : kPieces)
        if (piece.find_first_of(std::string("\r\n\0", 3)) == std::string::npos)
            inLine.push_back(piece);
    const std::size_t chunks[] = {7, 4096, kStreamChunkSize};
    int rounds = 0;
    while (rounds < 24) {
        const ScriptTemplate t = RandomTemplate(rng);
        // Single-byte pairs are mapped byte by byte, never held: only longer finds are of use.
        if (std::none_of(std::begin(t.Find), std::end(t.Find),
                         [](const std::string& find) { return find.size() > 1; }))
            continue;
        // Templates that could make the line more than eight times longer cost the reference
        // too much memory.
        double growth = 1;
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
            if (!t.Find[k].empty())
                growth *= std::max<double>(1, double(t.Repl[k].size()) / double(t.Find[k].size()));
        if (growth > 8)
            continue;
        ++rounds;
        std::string input = "<p>\r\n";
        while (input.size() < kHeldLineMost + 300000)
            input += Pick(rng, inLine);
        input += rng() % 2 ? "\r\nend" : "";
        const std::size_t chunk = chunks[rng() % std::size(chunks)];
        const ConversionRun expected = ByLines(input, t, ConversionMode::File, {}, 0);
        const ConversionRun actual = ByStream(input, t, ConversionMode::File, {}, 0, chunk);
        ASSERT_EQ(actual.Bytes.size(), expected.Bytes.size()) << "chunk " << chunk;
        ASSERT_TRUE(actual.Bytes == expected.Bytes) << "chunk " << chunk;
        ASSERT_EQ(actual.Events, expected.Events);
    }
}
