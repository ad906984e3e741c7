#include "core/ConversionEngine.h"

#include <array>
#include <cstring>

#include "core/AsciiText.h"
#include "core/CleanupPasses.h"
#include "core/TextScan.h"

namespace velorith {

namespace {

// True when tag (lower case) stands at text[at], ignoring ASCII letter case.
bool TagAt(std::string_view text, std::size_t at, std::string_view tag) {
    if (text.size() - at < tag.size())
        return false;
    for (std::size_t i = 1; i < tag.size(); ++i)
        if (LowerAscii(text[at + i]) != tag[i])
            return false;
    return true;
}

// Finds tag (lower case, starting with "<") in text from pos, ignoring ASCII letter case.
std::size_t FindTagNoCase(std::string_view text, std::string_view tag, std::size_t pos) {
    for (pos = FindByteAt(text, '<', pos); pos != std::string_view::npos;
         pos = FindByteAt(text, '<', pos + 1))
        if (TagAt(text, pos, tag))
            return pos;
    return std::string_view::npos;
}

struct ProtectedBlock {
    std::string_view Open;
    std::string_view Close;
};

// Runs pass over the parts of text outside the given blocks and keeps the blocks unchanged,
// all in place: text is read ahead of where the result is written. Each block is found by its
// opening tag and ends at its closing tag; a block without closing tag is not protected.
// pass(dst, piece, startsLine) writes its result at dst and returns its end, or null after a
// stop (the text is of no use then, as the caller stops at its next checkpoint). Returns false
// when a stop was found at a block's own checkpoint.
template <std::size_t N, typename Pass>
bool ProcessOutsideBlocks(char* const base, std::size_t& size,
                          const std::array<ProtectedBlock, N>& blocks, ConversionHost& host,
                          Pass pass) {
    const std::string_view text(base, size);
    char* w = base;
    auto runPass = [&](std::size_t from, std::size_t to, bool startsLine) {
        char* end = pass(w, text.substr(from, to - from), startsLine);
        if (end)
            w = end;
    };
    // The first of all opening tags at or after pos, with which of them it is: one scan of
    // the "<" characters serves every tag.
    auto findOpening = [&](std::size_t pos, std::size_t& which) {
        for (pos = FindByteAt(text, '<', pos); pos != std::string_view::npos;
             pos = FindByteAt(text, '<', pos + 1))
            for (which = 0; which < N; ++which)
                if (TagAt(text, pos, blocks[which].Open))
                    return pos;
        return std::string_view::npos;
    };
    std::size_t cur = 0;
    std::size_t j = 0;
    for (std::size_t at = findOpening(0, j); at != std::string_view::npos;
         at = findOpening(cur, j)) {
        if (StopAtCheckpoint(host))
            return false;
        runPass(cur, at, cur == 0);
        cur = at;
        const std::size_t close = FindTagNoCase(text, blocks[j].Close, cur);
        if (close == std::string_view::npos)
            break;
        const std::size_t end = close + blocks[j].Close.size();
        std::memmove(w, base + cur, end - cur);
        w += end - cur;
        cur = end;
    }
    runPass(cur, text.size(), cur == 0);
    size = static_cast<std::size_t>(w - base);
    return true;
}

constexpr std::array<ProtectedBlock, 2> kCommentProtected{{
    {"<style ", "</style>"},
    {"<script ", "</script>"},
}};

constexpr std::array<ProtectedBlock, 3> kWhitespaceProtected{{
    {"<pre>", "</pre>"},
    {"<style ", "</style>"},
    {"<script ", "</script>"},
}};

}  // namespace

bool ApplyReplacePairs(std::string_view line, const ScriptTemplate& script,
                       std::string (&scratch)[2], std::string_view& result) {
    if (line.empty())
        return false;
    std::string_view current = line;
    int next = 0;
    bool changed = false;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        const std::string& find = script.Find[k];
        if (find.empty())
            continue;
        std::size_t at = current.find(find);
        if (at == std::string_view::npos)
            continue;
        const std::string& repl = script.Repl[k];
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

void ApplyReplacePairs(std::string& line, const ScriptTemplate& script) {
    std::string scratch[2];
    std::string_view result;
    if (ApplyReplacePairs(line, script, scratch, result))
        line = std::string(result);
}

bool CleanUpText(char* text, std::size_t& size, const CleanupOptions& options, ConversionHost& host,
                 bool lastCollapseByReader) {
    if (options.DeleteComments) {
        const bool finished = ProcessOutsideBlocks(text, size, kCommentProtected, host,
                                                   [](char* dst, std::string_view piece, bool) {
                                                       return WriteWithoutComments(dst, piece);
                                                   });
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
        CollapseBlankRows(text, size, host, !lastCollapseByReader);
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
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (StopAtCheckpoint(host))
            return;
        std::string_view replaced;
        if (ApplyReplacePairs(input[i], script, scratch, replaced))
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
    output.reserve(output.size() + input.size() + 3);
    LineListSink sink(output);
    ConvertLines(input, sink, mode, script, options, host);
}

}  // namespace velorith
