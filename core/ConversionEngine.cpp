#include "core/ConversionEngine.h"

#include <array>
#include <cstring>

#include "core/CleanupPasses.h"

namespace velorith {

namespace {

bool StopAtCheckpoint(ConversionHost& host) {
    host.ProcessPendingEvents();
    return host.StopRequested();
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Finds tag (lower case, starting with "<") in text from pos, ignoring ASCII letter case.
std::size_t FindTagNoCase(std::string_view text, std::string_view tag, std::size_t pos) {
    const std::size_t n = text.size();
    while (pos < n) {
        const void* hit = std::memchr(text.data() + pos, tag[0], n - pos);
        if (!hit)
            return std::string_view::npos;
        const std::size_t at =
            static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (n - at < tag.size())
            return std::string_view::npos;
        std::size_t i = 1;
        while (i < tag.size() && LowerAscii(text[at + i]) == tag[i])
            ++i;
        if (i == tag.size())
            return at;
        pos = at + 1;
    }
    return std::string_view::npos;
}

struct ProtectedBlock {
    std::string_view Open;
    std::string_view Close;
};

// Runs pass over the text outside the given blocks and copies the blocks unchanged. Each
// block is found by its opening tag and ends at its closing tag; a block without closing tag
// is not protected. Returns false when a stop was found at a block's checkpoint.
template <std::size_t N, typename Pass>
bool ProcessOutsideBlocks(std::string_view text, const std::array<ProtectedBlock, N>& blocks,
                          std::string& result, ConversionHost& host, Pass pass) {
    std::array<std::size_t, N> next;
    for (std::size_t k = 0; k < N; ++k)
        next[k] = FindTagNoCase(text, blocks[k].Open, 0);
    std::size_t cur = 0;
    while (true) {
        std::size_t j = N;
        for (std::size_t k = 0; k < N; ++k)
            if (next[k] != std::string_view::npos && (j == N || next[k] < next[j]))
                j = k;
        if (j == N)
            break;
        if (StopAtCheckpoint(host))
            return false;
        pass(result, text.substr(cur, next[j] - cur), cur == 0);
        cur = next[j];
        const std::size_t close = FindTagNoCase(text, blocks[j].Close, cur);
        if (close == std::string_view::npos)
            break;
        const std::size_t end = close + blocks[j].Close.size();
        result.append(text.substr(cur, end - cur));
        cur = end;
        // An opening tag found earlier stays the first one unless the block swallowed it.
        for (std::size_t k = 0; k < N; ++k)
            if (next[k] != std::string_view::npos && next[k] < cur)
                next[k] = FindTagNoCase(text, blocks[k].Open, cur);
    }
    pass(result, text.substr(cur), cur == 0);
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

void ApplyReplacePairs(std::string& line, const ScriptTemplate& script) {
    if (line.empty())
        return;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        const std::string& find = script.Find[k];
        if (find.empty())
            continue;
        std::size_t at = line.find(find);
        if (at == std::string::npos)
            continue;
        const std::string& repl = script.Repl[k];
        std::string acc;
        acc.reserve(line.size() +
                    (repl.size() > find.size() ? 2 * (repl.size() - find.size()) : 0));
        std::size_t from = 0;
        while (at != std::string::npos) {
            acc.append(line, from, at - from);
            acc += repl;
            from = at + find.size();
            at = line.find(find, from);
        }
        acc.append(line, from, std::string::npos);
        line.swap(acc);
    }
}

bool CleanUpLines(LineList& lines, const CleanupOptions& options, ConversionHost& host) {
    std::string text = LinesToText(lines);
    LineList().swap(lines);

    if (options.DeleteComments) {
        std::string result;
        result.reserve(text.size());
        const bool finished = ProcessOutsideBlocks(text, kCommentProtected, result, host,
                                                   [](std::string& out, std::string_view piece,
                                                      bool) { AppendWithoutComments(out, piece); });
        if (!finished)
            return false;
        text.swap(result);
    }

    if (options.DeleteEmptyRows) {
        text = CollapseBlankRows(std::move(text), host);
        std::string result;
        result.reserve(text.size());
        const bool finished = ProcessOutsideBlocks(
            text, kWhitespaceProtected, result, host,
            [&host](std::string& out, std::string_view piece, bool startsLine) {
                AppendSquashedWhitespace(out, piece, startsLine, host);
            });
        if (!finished)
            return false;
        std::string().swap(text);
        text = CollapseBlankRows(std::move(result), host);
    }

    AppendTextLines(text, lines);
    return true;
}

void ConvertLines(LineList& input, LineList& output, ConversionMode mode,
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
    for (std::string& line : input) {
        if (StopAtCheckpoint(host))
            return;
        ApplyReplacePairs(line, script);
    }

    // Phase 3: progress.
    ReportProgress(host, 95);
    host.ProcessPendingEvents();

    // Phase 4: output.
    const bool framed = mode == ConversionMode::File ? script.AddToFile : script.AddToBlock;
    output.reserve(output.size() + input.size() + 3);
    if (framed)
        output.push_back(script.AddTop);
    output.push_back(script.BeforeComment + kGeneratedComment);
    const std::size_t wrap = script.StringBefore.size() + script.StringAfter.size();
    for (std::string& line : input) {
        std::string item;
        item.reserve(line.size() + wrap);
        item += script.StringBefore;
        item += line;
        item += script.StringAfter;
        output.push_back(std::move(item));
        std::string().swap(line);  // hand the memory back as we go: big files stay affordable
    }
    ReportProgress(host, 100);
    host.ProcessPendingEvents();
    if (framed)
        output.push_back(script.AddBottom);
    LineList().swap(input);
    host.ProcessPendingEvents();
}

}  // namespace velorith
