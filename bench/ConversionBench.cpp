// In-process benchmarks of the conversion engine's stages on a generated HTML text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/CleanupPasses.h"
#include "core/ConversionEngine.h"
#include "core/Lines.h"
#include "core/StreamConversion.h"
#include "tests/support/JavaScriptTemplate.h"

namespace {

using namespace velorith;

// About size bytes of HTML with CR LF lines: tags with quoted attributes, text, indentation,
// comments, blank lines, and pre, style and script blocks.
std::string MakeHtml(std::size_t size) {
    // A fixed seed gives the same text on every run, so timings of different builds compare over
    // identical input.
    std::mt19937 rng(7);
    const char* pieces[] = {
        "  <p class=\"text\">lorem ipsum \"dolor\" sit C:\\path amet</p>\r\n",
        "<a href=\"/docs/page.html\" title=\"x\">link</a>   <b>bold</b>   words here\r\n",
        "    <!-- a comment with words -->\r\n",
        "\r\n\r\n<div id=\"d1\">\r\n\r\n</div>\r\n",
        "<pre>\r\n   keep\tthis   <!-- in pre -->\r\n</pre>\r\n",
        "<script type=\"text/javascript\">\r\n  var s = \"a\\n\"; // <!-- x -->\r\n</script>\r\n",
        "<style type=\"text/css\">\r\n  .c { margin: 0 auto; }\r\n</style>\r\n",
    };
    // The range 0..6 picks one of the seven pieces above.
    std::uniform_int_distribution<int> pick(0, 6);
    std::string html;
    // The loop stops at the first piece that reaches size, so the text overshoots by less than one
    // piece, and the extra 256 bytes cover that without a reallocation.
    html.reserve(size + 256);
    while (html.size() < size)
        html += pieces[pick(rng)];
    return html;
}

const std::string& Html() {
    // 16 << 20 is 16,777,216 bytes, built once on the first call and shared by every benchmark
    // here.
    static const std::string html = MakeHtml(16 << 20);
    return html;
}

// Counts bytes without keeping them.
class NullSink : public LineSink {
  public:
    void AppendLine(std::string_view a, std::string_view b, std::string_view c) override {
        // Two bytes are added per line for its line break, so Bytes estimates the output's size
        // without storing it.
        Bytes += a.size() + b.size() + c.size() + 2;
    }
    std::size_t Bytes = 0;
};

void BM_SplitLines(benchmark::State& state) {
    for (auto _ : state) {
        LineList lines = TextToLines(Html());
        benchmark::DoNotOptimize(lines.size());
    }
    // Throughput is measured in input bytes, so each benchmark's MB/s compares against the same 16
    // MiB text.
    state.SetBytesProcessed(state.iterations() * Html().size());
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

void BM_ConvertLines(benchmark::State& state) {
    const ScriptTemplate t = velorith::testing::JavaScriptScript();
    // The one argument switches both clean-up options together: 0 leaves both off and 1 turns both
    // on.
    const CleanupOptions options{state.range(0) != 0, state.range(0) != 0};
    BasicConversionHost host;
    for (auto _ : state) {
        // The line list is rebuilt outside the timed part, so each iteration converts a fresh list
        // and only ConvertLines is measured.
        state.PauseTiming();
        LineList input = TextToLines(Html());
        state.ResumeTiming();
        NullSink sink;
        ConvertLines(input, sink, ConversionMode::File, t, options, host);
        benchmark::DoNotOptimize(sink.Bytes);
    }
    state.SetBytesProcessed(state.iterations() * Html().size());
}
BENCHMARK(BM_ConvertLines)->Arg(0)->Arg(1)->ArgNames({"cleanup"})->Unit(benchmark::kMillisecond);

// A whole file's conversion as the window runs it: streamed, with a bar to move (and the
// checkpoints' pump doing nothing).
void BM_ConvertStream(benchmark::State& state) {
    const ScriptTemplate t = velorith::testing::JavaScriptScript();
    const CleanupOptions options{state.range(0) != 0, state.range(0) != 0};
    ProgressBarState bar;
    BasicConversionHost host;
    // With a bar as the target, the conversion pays for its progress updates as the window's
    // conversion does.
    host.Target = &bar;
    for (auto _ : state) {
        MemoryByteSource source(Html());
        DroppedBytes output;
        ConvertStream(source, output, ConversionMode::File, t, options, host);
        // Reading the bar's position keeps the conversion's effect observable, so it cannot be
        // optimised away.
        benchmark::DoNotOptimize(bar.Position());
    }
    state.SetBytesProcessed(state.iterations() * Html().size());
}
BENCHMARK(BM_ConvertStream)->Arg(0)->Arg(1)->ArgNames({"cleanup"})->Unit(benchmark::kMillisecond);

void BM_RemoveComments(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RemoveComments(Html()).size());
    state.SetBytesProcessed(state.iterations() * Html().size());
}
BENCHMARK(BM_RemoveComments)->Unit(benchmark::kMillisecond);

void BM_CollapseBlankRows(benchmark::State& state) {
    BasicConversionHost host;
    for (auto _ : state)
        benchmark::DoNotOptimize(CollapseBlankRows(Html(), host).size());
    state.SetBytesProcessed(state.iterations() * Html().size());
}
BENCHMARK(BM_CollapseBlankRows)->Unit(benchmark::kMillisecond);

void BM_SquashWhitespace(benchmark::State& state) {
    BasicConversionHost host;
    for (auto _ : state)
        benchmark::DoNotOptimize(SquashWhitespace(Html(), true, host).size());
    state.SetBytesProcessed(state.iterations() * Html().size());
}
BENCHMARK(BM_SquashWhitespace)->Unit(benchmark::kMillisecond);

}  // namespace

// This expands to a main that runs every benchmark registered above.
BENCHMARK_MAIN();
