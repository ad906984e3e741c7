// The conversion engine with both clean-up passes and stops at any checkpoint. The input is
// four control bytes, then a template file, the line "----HTML----" and the page; without the
// marker (or with a template that does not read) the page is all of it and a fixed template
// serves. The output must be what small literal versions of the rules give, and a stop must
// never leave part of the converted lines. The streamed file conversion must give the same
// bytes, for the page as it is and for its lines joined with CR LF (which it cleans where it
// lies, in windows).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ConversionEngine.h"
#include "core/Lines.h"
#include "core/StreamConversion.h"
#include "core/TemplateFile.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/LiteralCleanup.h"

using namespace velorith;
using velorith::fuzz::Check;
namespace literal = velorith::testing::literal;

namespace {

constexpr std::string_view kMarker = "\n----HTML----\n";

ScriptTemplate FixedTemplate() {
    ScriptTemplate script;
    script.FileExt = "js";
    script.StringBefore = "document.write(\"";
    script.StringAfter = "\");";
    script.BeforeComment = "// ";
    script.AddTop = "<script>";
    script.AddBottom = "</script>";
    script.AddToFile = true;
    script.Find[0] = "\\";
    script.Repl[0] = "\\\\";
    script.Find[1] = "\"";
    script.Repl[1] = "\\\"";
    return script;
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    CleanupOptions options;
    options.DeleteComments = data[0] & 1;
    options.DeleteEmptyRows = data[0] & 2;
    const ConversionMode mode = (data[0] & 4) ? ConversionMode::Block : ConversionMode::File;
    const unsigned stopAt = data[1] | (data[2] & 0x0F) << 8;
    std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

    ScriptTemplate script = FixedTemplate();
    if (const std::size_t marker = text.find(kMarker); marker != std::string_view::npos) {
        ParseTemplateLines(TextToLines(text.substr(0, marker)), script);
        text.remove_prefix(marker + kMarker.size());
    }
    script.AddToBlock = data[3] & 1;
    script.AddToFile = data[3] & 2;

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
