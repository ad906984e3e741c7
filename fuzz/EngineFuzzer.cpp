// The conversion engine with both clean-up passes and stops at any checkpoint. The input is
// four control bytes, then a template file, the line "----HTML----" and the page; without the
// marker (or with a template that does not read) the page is all of it and a fixed template
// serves. The output must be what small literal versions of the rules give, and a stop must
// never leave part of the converted lines. The streamed file conversion must give the same
// bytes, for the page as it is and for its lines joined with CR LF (which it cleans where it
// lies, in windows). A template whose pairs multiply the text is run through the streamed
// conversion alone, which must fail the file at a small line limit instead of running out of
// memory. The pairs alone, on each line, must give what the literal rules give, and fail a
// line limit where pair after pair fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ConversionEngine.h"
#include "core/Lines.h"
#include "core/StreamConversion.h"
#include "core/TemplateFile.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/JavaScriptTemplate.h"
#include "tests/support/LiteralCleanup.h"

using namespace velorith;
using velorith::fuzz::Check;
namespace literal = velorith::testing::literal;

namespace {

constexpr std::string_view kMarker = "\n----HTML----\n";

// Stops at the given checkpoint (counting from 1); 0 never stops.
class StoppingHost : public ConversionHost {
  public:
    explicit StoppingHost(unsigned stopAt) : stopAt_(stopAt) {}
    void ProcessPendingEvents() override { ++pumps_; }
    bool StopRequested() const override { return stopAt_ != 0 && pumps_ >= stopAt_; }
    ProgressTarget* Progress() override { return &bar_; }

  private:
    unsigned stopAt_;
    unsigned pumps_ = 0;
    ProgressBarState bar_;
};

// The output by the literal rules: clean-up, replace pairs, framing.
LineList Expected(std::string_view text, ConversionMode mode, const ScriptTemplate& script,
                  const CleanupOptions& options) {
    LineList lines = TextToLines(text);
    if (options.DeleteComments || options.DeleteEmptyRows)
        lines = literal::CleanUp(lines, options);
    const bool framed = mode == ConversionMode::File ? script.AddToFile : script.AddToBlock;
    LineList output;
    if (framed)
        output.push_back(script.AddTop);
    output.AppendJoined(script.BeforeComment, kGeneratedComment, {});
    for (const std::string_view line : lines) {
        std::string replaced(line);
        literal::ApplyPairs(replaced, script);
        output.AppendJoined(script.StringBefore, replaced, script.StringAfter);
    }
    if (framed)
        output.push_back(script.AddBottom);
    return output;
}

// Inputs past this are passed over: with the most a template can make of each byte, the
// output of any input stays within the fuzzer's memory.
constexpr std::size_t kMostInput = std::size_t{64} << 10;
// Where the pairs could make the text longer than this (and longer than it is), they multiply
// it: the literal rules, which copy the rest of a line at every find, would take too long, and
// the engine too much memory. Only the streamed conversion runs then, with a small line limit,
// and must fail the file rather than run out.
constexpr double kMostGrown = double{16 << 10};
// The same for the statements' wrapping of many lines.
constexpr double kMostWrapped = double{16 << 20};
constexpr std::uint64_t kGrowingLineLimit = 4096;

// True when the conversion of text could grow past what the checks can afford: every byte made
// as long as every pair that lengthens its find can make it, or every line (a byte each at
// most) wrapped in long statements.
bool CouldGrowTooMuch(std::string_view text, const ScriptTemplate& script) {
    double factor = 1;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
        if (!script.Find[k].empty())
            factor *= std::max<double>(1, static_cast<double>(script.Repl[k].size()) /
                                              static_cast<double>(script.Find[k].size()));
    const double size = 2 * static_cast<double>(text.size()) + 2;
    const double wrap =
        static_cast<double>(script.StringBefore.size() + script.StringAfter.size() + 4);
    return (factor > 1 && size * factor > kMostGrown) || size * wrap > kMostWrapped;
}

// The pairs on each line held whole, in one pass where the template allows it, give what the
// literal rules give, and fail at a line limit (near the result's size) exactly where pair
// after pair fails.
void CheckPairsOfLines(std::string_view text, const ScriptTemplate& script, std::uint8_t slack) {
    const PairPass pass(script);
    std::string scratch[2];
    for (const std::string_view line : TextToLines(text)) {
        std::string expected(line);
        literal::ApplyPairs(expected, script);
        std::string_view result;
        const bool changed = ApplyReplacePairs(line, script, pass, scratch, result);
        Check((changed ? result : line) == expected, "the pairs give what the literal rules give");
        const std::size_t most =
            expected.size() + (slack & 7) - std::min<std::size_t>(expected.size(), slack >> 5);
        bool byPairs = false, onePass = false;
        try {
            ApplyPairByPair(line, script, scratch, result, most);
        } catch (const TextGrowthError&) {
            byPairs = true;
        }
        try {
            ApplyReplacePairs(line, script, pass, scratch, result, most);
        } catch (const TextGrowthError&) {
            onePass = true;
        }
        Check(byPairs == onePass, "a line fails its limit where pair after pair fails");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || size > kMostInput)
        return 0;
    CleanupOptions options;
    options.DeleteComments = data[0] & 1;
    options.DeleteEmptyRows = data[0] & 2;
    const ConversionMode mode = (data[0] & 4) ? ConversionMode::Block : ConversionMode::File;
    const unsigned stopAt = data[1] | (data[2] & 0x0F) << 8;
    std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

    ScriptTemplate script = velorith::testing::JavaScriptScript();
    if (const std::size_t marker = text.find(kMarker); marker != std::string_view::npos) {
        ParseTemplateLines(TextToLines(text.substr(0, marker)), script);
        text.remove_prefix(marker + kMarker.size());
    }
    script.AddToBlock = data[3] & 1;
    script.AddToFile = data[3] & 2;

    if (CouldGrowTooMuch(text, script)) {
        MemoryByteSource source(text);
        DroppedBytes dropped;
        StoppingHost host(0);
        const StreamResult result = ConvertStream(source, dropped, mode, script, options, host,
                                                  1 + (data[1] & 0x3F), kGrowingLineLimit);
        Check(
            result.Outcome == StreamOutcome::Converted || result.Outcome == StreamOutcome::TooLarge,
            "a growing conversion finishes or fails the file at its line limit");
        return 0;
    }

    CheckPairsOfLines(text, script, data[1]);

    LineList input = TextToLines(text);
    LineList output;
    StoppingHost host(stopAt);
    ConvertLines(input, output, mode, script, options, host);
    if (!host.StopRequested()) {
        Check(input.empty(), "the input is consumed");
        const LineList expected = Expected(text, mode, script, options);
        Check(output == expected, "the engine gives what the literal rules give");
        const std::string joined = LinesToText(TextToLines(text));
        for (const std::string_view page : {text, std::string_view(joined)}) {
            MemoryByteSource source(page);
            KeptBytes streamed;
            StoppingHost streamHost(0);
            ConvertStream(source, streamed, mode, script, options, streamHost,
                          1 + (data[1] & 0x3F));
            Check(streamed.View() == LinesToText(expected),
                  "the streamed conversion gives the same bytes");
        }
        return 0;
    }
    // A stop leaves none of the lines or all of them; one inside the blank-row pass leaves
    // no line to convert, so only the framing and the comment line come out.
    Check(output.empty() || output == Expected(text, mode, script, options) ||
              output == Expected({}, mode, script, options),
          "a stop never leaves part of the lines");
    return 0;
}
