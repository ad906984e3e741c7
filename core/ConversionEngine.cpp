/*
 * Applies a script's find-and-replace pairs to each line and frames the lines for output, after
 * optional clean-up of the joined text. ConvertLines drives the run: clean-up works on one joined
 * buffer, then each line goes through ApplyReplacePairs with a PairPass built once. Results are
 * views into caller-owned scratch strings, valid only until the scratch is reused. A stop found
 * after clean-up or between lines returns before anything reaches output.
 */
#include "core/ConversionEngine.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/AsciiText.h"
#include "core/CleanupPasses.h"
#include "core/ProtectedBlocks.h"
#include "core/TextScan.h"

namespace velorith {

namespace {

// Throws TextGrowthError when replacing every find in text by repl would make it longer than
// most. The matches are counted only where the longest result could pass it.
void CheckGrowth(std::string_view text, const std::string& find, const std::string& repl,
                 std::size_t most) {
    if (repl.size() <= find.size())
        return;
    const std::size_t growth = repl.size() - find.size();
    const std::size_t room = text.size() < most ? most - text.size() : 0;
    // text.size() / find.size() bounds the non-overlapping matches, so when even that many fit in
    // room the count is skipped. Example: text 100, find 2, repl 5, most 110 gives growth 3 and
    // room 10; 50 exceeds 10 / 3 = 3, so matches are counted and the fourth throws (4 × 3 = 12 >
    // 10).
    if (text.size() / find.size() <= room / growth)
        return;
    std::size_t matches = 0;
    for (std::size_t at = text.find(find); at != std::string_view::npos;
         at = text.find(find, at + find.size()))
        if (++matches > room / growth)
            throw TextGrowthError{};
}

}  // namespace

bool ApplyPairByPair(std::string_view line, const ScriptTemplate& script, std::string (&scratch)[2],
                     std::string_view& result, std::size_t most) {
    // An empty line reports no change and leaves result untouched.
    if (line.empty())
        return false;
    std::string_view current = line;
    int next = 0;
    bool changed = false;
    // Pairs apply in order, each to the output of those before, so a later find can match what an
    // earlier repl produced; within one pair the scan resumes after each match, so a repl is never
    // rescanned by its own find.
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        const std::string& find = script.Find[k];
        if (find.empty())
            continue;
        std::size_t at = current.find(find);
        if (at == std::string_view::npos)
            continue;
        const std::string& repl = script.Repl[k];
        CheckGrowth(current, find, repl, most);
        // The two scratch strings alternate because current may view the other one; clearing the
        // string current views would destroy this pair's input.
        std::string& acc = scratch[next];
        acc.clear();
        std::size_t from = 0;
        while (at != std::string_view::npos) {
            acc.append(current.substr(from, at - from));
            acc += repl;
            from = at + find.size();
            at = current.find(find, from);
        }
        acc.append(current.substr(from));
        current = acc;
        next ^= 1;
        changed = true;
    }
    result = current;
    return changed;
}

bool ApplyReplacePairs(std::string_view line, const ScriptTemplate& script, const PairPass& pass,
                       std::string (&scratch)[2], std::string_view& result, std::size_t most) {
    if (!pass.Usable())
        return ApplyPairByPair(line, script, scratch, result, most);
    if (line.empty() || !pass.Matches())
        return false;
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const std::size_t n = line.size();
    // Room for the most each byte can become, while that is modest and within most;
    // otherwise the matches are counted first, which tells the exact size and the growth.
    constexpr std::size_t kRoomAtOnce = std::size_t{4} << 20;
    std::size_t room = 0;
    // The fast path reserves the worst case, e.g. 1000 bytes at 3 per byte gives 3000, only up to
    // 4 MiB and up to most. Otherwise a counting scan gives each pair's matches, CheckHeldGrowth
    // rules on the growth, and room becomes the exact length.
    if (n <= kRoomAtOnce / pass.MostPerByte() && n * pass.MostPerByte() <= most) {
        room = n * pass.MostPerByte();
    } else {
        PairCounter counter;
        pass.Scan(begin, end, end, counter);
        pass.CheckHeldGrowth(n, counter.Matches, most);
        room = n;
        for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
            room = room - counter.Matches[k] * pass.FindSize(k) +
                   counter.Matches[k] * pass.ReplSize(k);
    }
    std::string& acc = scratch[0];
    if (acc.size() < room + 16)
        acc.resize(room + 16);
    PairWriter writer(pass, acc.data(), end);
    pass.Scan(begin, end, end, writer);
    if (!writer.Matched())
        return false;
    result = std::string_view(acc.data(), static_cast<std::size_t>(writer.Out() - acc.data()));
    return true;
}

bool ApplyReplacePairs(std::string_view line, const ScriptTemplate& script,
                       std::string (&scratch)[2], std::string_view& result, std::size_t most) {
    // Builds a PairPass on every call; ConvertLines builds one for all lines instead.
    return ApplyReplacePairs(line, script, PairPass(script), scratch, result, most);
}

void ApplyReplacePairs(std::string& line, const ScriptTemplate& script) {
    std::string scratch[2];
    std::string_view result;
    // result views scratch, which ends with this function, so it is copied into line; an unchanged
    // line is left alone.
    if (ApplyReplacePairs(line, script, scratch, result))
        line = std::string(result);
}

bool CleanUpText(char* text, std::size_t& size, const CleanupOptions& options,
                 ConversionHost& host) {
    if (options.DeleteComments) {
        const bool finished = ProcessOutsideBlocks(text, size, kCommentProtected, host,
                                                   [](char* dst, std::string_view piece, bool) {
                                                       return WriteWithoutComments(dst, piece);
                                                   });
        // False means a stop was found: later steps are skipped and false goes back.
        if (!finished)
            return false;
    }

    if (options.DeleteEmptyRows) {
        CollapseBlankRows(text, size, host);
        const bool finished =
            ProcessOutsideBlocks(text, size, kWhitespaceProtected, host,
                                 [&host](char* dst, std::string_view piece, bool startsLine) {
                                     return WriteSquashedWhitespace(dst, piece, startsLine, host);
                                 });
        if (!finished)
            return false;
        // Collapsed again because squashing empties space-only rows: in CR LF, three spaces, CR
        // LF, the spaces start a line and vanish, leaving two breaks side by side that only this
        // pass merges.
        CollapseBlankRows(text, size, host);
    }
    return true;
}

bool CleanUpLines(LineList& lines, const CleanupOptions& options, ConversionHost& host) {
    // One buffer is cleaned in place from start to end: big files stay affordable.
    std::string text = lines.TakeJoinedText();
    std::size_t size = text.size();
    if (!CleanUpText(text.data(), size, options, host))
        return false;
    text.resize(size);
    AppendTextLines(std::move(text), lines);
    return true;
}

void ConvertLines(LineList& input, LineSink& output, ConversionMode mode,
                  const ScriptTemplate& script, const CleanupOptions& options,
                  ConversionHost& host) {
    // Phase 0: entry.
    host.ProcessPendingEvents();

    // Phase 1: clean-up.
    if (options.DeleteComments || options.DeleteEmptyRows) {
        if (!CleanUpLines(input, options, host))
            return;
    }

    // Phase 2: replacements.
    std::string scratch[2];
    const PairPass pass(script);
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A stop here leaves the lines replaced so far changed in input and writes nothing to
        // output.
        if (StopAtCheckpoint(host))
            return;
        std::string_view replaced;
        // replaced views scratch, which the next line's call overwrites.
        if (ApplyReplacePairs(input[i], script, pass, scratch, replaced))
            input.Replace(i, replaced);
    }

    // Phase 3: progress.
    ReportProgress(host, 95);
    host.ProcessPendingEvents();

    // Phase 4: output.
    const bool framed = mode == ConversionMode::File ? script.AddToFile : script.AddToBlock;
    if (framed)
        output.AppendLine(script.AddTop);
    output.AppendLine(script.BeforeComment, kGeneratedComment);
    for (std::string_view line : input)
        output.AppendLine(script.StringBefore, line, script.StringAfter);
    ReportProgress(host, 100);
    host.ProcessPendingEvents();
    if (framed)
        output.AppendLine(script.AddBottom);
    input.clear();
    host.ProcessPendingEvents();
}

void ConvertLines(LineList& input, LineList& output, ConversionMode mode,
                  const ScriptTemplate& script, const CleanupOptions& options,
                  ConversionHost& host) {
    // Three rows beyond one per input line: AddTop, the generated comment and AddBottom.
    output.reserve(output.size() + input.size() + 3);
    LineListSink sink(output);
    ConvertLines(input, sink, mode, script, options, host);
}

}  // namespace velorith
