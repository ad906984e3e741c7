#include "core/CleanupPasses.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/TextScan.h"

namespace velorith {

namespace {

// Copies [from, to) to dst (which may lie before from in the same buffer), dropping TABs when
// asked; returns the end of what was written.
template <bool DropTabs>
char* CopyText(char* dst, const char* from, const char* to) {
    if constexpr (DropTabs) {
        if (to - from < 64) {
            // Tags and short stretches rarely hold a TAB: copy them plainly when they hold none.
            if (std::memchr(from, '\t', static_cast<std::size_t>(to - from)) == nullptr)
                return CopyText<false>(dst, from, to);
            for (; from < to; ++from)
                if (*from != '\t')
                    *dst++ = *from;
            return dst;
        }
        while (from < to) {
            const char* tab = FindByte(from, to, '\t');
            std::memmove(dst, from, static_cast<std::size_t>(tab - from));
            dst += tab - from;
            from = tab == to ? to : tab + 1;
        }
        return dst;
    } else {
        const std::size_t n = static_cast<std::size_t>(to - from);
        if (dst == from)
            return dst + n;
        if (n >= 64) {
            std::memmove(dst, from, n);
            return dst + n;
        }
        // Short spans (a line, a tag) are copied inline, a word at a time; forwards is safe
        // here because dst never lies after from, and each word is read before it is written.
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, from + i, 8);
            std::memcpy(dst + i, &word, 8);
        }
        for (; i < n; ++i)
            dst[i] = from[i];
        return dst + n;
    }
}

// Collapses, in place and in one pass, every run of CR characters into one CR, then every run
// of LF characters into one LF, then every run of CR LF pairs into one pair (see
// CollapseBreakStretch).
std::size_t CollapseBreakRuns(char* const begin, std::size_t size) {
    const char* const end = begin + size;
    char* w = begin;
    const char* r = begin;
    while (r < end) {
        const char* stretch = FindLineBreak(r, end);
        w = CopyText<false>(w, r, stretch);
        if (stretch == end)
            break;
        char collapsed[4];
        std::size_t n = 0;
        r = CollapseBreakStretch(stretch, end, collapsed, n);
        std::memcpy(w, collapsed, n);
        w += n;
    }
    return static_cast<std::size_t>(w - begin);
}

// Writes text with every run of spaces squashed to dst (dst may lie before text in the same
// buffer). A run becomes one space unless it starts a line: after a CR or an LF, or at the
// start when startsLine is set. With DropTabs, TABs are dropped first, so spaces on both sides
// of a TAB form one run.
template <bool DropTabs>
char* WriteSquashedSpaces(char* dst, std::string_view text, bool startsLine) {
    bool inRun = false;
    // The last character written; before the first one, a line start counts as a line break.
    char last = startsLine ? '\n' : 'x';
    auto step = [&](char c) {
        if (c == ' ') {
            if (!inRun) {
                inRun = true;
                if (last != '\r' && last != '\n') {
                    *dst++ = ' ';
                    last = ' ';
                }
            }
        } else if (!DropTabs || c != '\t') {
            // A TAB is deleted; spaces on both sides of it stay one run.
            inRun = false;
            *dst++ = c;
            last = c;
        }
    };
    const char* p = text.data();
    const char* const end = p + text.size();
    if constexpr (std::endian::native == std::endian::little) {
        // Most text changes nowhere: single spaces between words stay. Eight characters are
        // copied as they are unless one of them is a TAB or a space that follows a space or a
        // line break (or continues the run or line start before them); those go one by one.
        // Each word is read before it is written and dst never lies after p, so this is safe
        // in place.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t space = ZeroBytes(word ^ RepeatedByte(' '));
            const std::uint64_t tab = DropTabs ? ZeroBytes(word ^ RepeatedByte('\t')) : 0;
            const std::uint64_t brk =
                ZeroBytes(word ^ RepeatedByte('\r')) | ZeroBytes(word ^ RepeatedByte('\n'));
            const bool firstJoins =
                ((space | tab) & 0x80) && (inRun || last == '\r' || last == '\n');
            if (tab || (space & ((space | brk) << 8)) || firstJoins) {
                for (int k = 0; k < 8; ++k)
                    step(p[k]);
                p += 8;
                continue;
            }
            std::memcpy(dst, &word, 8);
            dst += 8;
            p += 8;
            last = static_cast<char>(word >> 56);
            inRun = last == ' ';
        }
    }
    for (; p < end; ++p)
        step(*p);
    return dst;
}

// True when text holds at most one character other than TAB.
bool AtMostOneNonTab(std::string_view text) {
    int seen = 0;
    for (char c : text) {
        if (c != '\t' && ++seen > 1)
            return false;
    }
    return true;
}

}  // namespace

const char* CollapseBreakStretch(const char* p, const char* end, char* out, std::size_t& written) {
    // Breaks only meet inside a stretch of CR and LF characters, so each stretch is handled on
    // its own: its runs of one character shrink to one, leaving CR and LF in turn; a leading
    // LF stays, then any CR LF pairs become one pair, and a final lone CR stays.
    bool leadingLf = false;
    bool pair = false;
    char last = 0;
    char pending = 0;  // a CR waiting to see whether an LF follows it
    while (p < end && (*p == '\r' || *p == '\n')) {
        const char c = *p++;
        if (c == last)
            continue;
        last = c;
        if (c == '\r') {
            pending = '\r';
        } else if (pending) {
            pending = 0;
            pair = true;
        } else {
            leadingLf = true;  // an LF not after a CR: only possible at the start
        }
    }
    written = 0;
    if (leadingLf)
        out[written++] = '\n';
    if (pair) {
        out[written++] = '\r';
        out[written++] = '\n';
    }
    if (pending)
        out[written++] = '\r';
    return p;
}

void ReportProgress(ConversionHost& host, int position) {
    if (ProgressTarget* target = host.Progress()) {
        target->SetPosition(position);
        target->RefreshPercentLabels();
    }
}

namespace {

// Moves the host's bar on by step from where it stands.
void ReportProgressStep(ConversionHost& host, int step) {
    if (ProgressTarget* target = host.Progress())
        ReportProgress(host, target->Position() + step);
}

}  // namespace

char* WriteWithoutComments(char* dst, std::string_view text) {
    InPlaceCommentOutput out{dst, dst};
    WriteWithoutCommentsTo(out, text);
    return out.Dst;
}

std::string RemoveComments(std::string_view text) {
    std::string out(text.size(), '\0');
    out.resize(static_cast<std::size_t>(WriteWithoutComments(out.data(), text) - out.data()));
    return out;
}

bool CollapseCheckpoints(ConversionHost& host) {
    if (StopAtCheckpoint(host))
        return false;
    ReportProgressStep(host, 5);
    host.ProcessPendingEvents();
    if (StopAtCheckpoint(host))
        return false;
    ReportProgressStep(host, 5);
    ReportProgressStep(host, 5);
    host.ProcessPendingEvents();
    return true;
}

void CollapseBlankRows(char* text, std::size_t& size, ConversionHost& host) {
    // The three collapses are done in one pass up front; the checkpoints and reports between
    // them keep their order, and a stop still yields the empty text.
    size = CollapseBreakRuns(text, size);
    if (!CollapseCheckpoints(host))
        size = 0;
}

std::string CollapseBlankRows(std::string text, ConversionHost& host) {
    std::size_t size = text.size();
    CollapseBlankRows(text.data(), size, host);
    text.resize(size);
    return text;
}

std::string SquashSpaces(std::string_view text, bool startsLine) {
    std::string out(text.size(), '\0');
    out.resize(static_cast<std::size_t>(WriteSquashedSpaces<false>(out.data(), text, startsLine) -
                                        out.data()));
    return out;
}

char* WriteSquashedWhitespace(char* dst, std::string_view text, bool startsLine,
                              ConversionHost& host) {
    if (text.empty())
        return dst;
    // TABs are deleted first; here they are skipped while copying, which gives the same text.
    if (StopAtCheckpoint(host))
        return nullptr;
    const std::size_t tabs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
    const std::size_t unit = (text.size() - tabs) / 70;
    char* const start = dst;
    const char* const data = text.data();
    std::size_t p = 0;
    bool lineStart = startsLine;
    std::size_t lt = FindByteAt(text, '<', 0);
    while (lt != std::string_view::npos) {
        if (unit > 0)
            ReportProgress(host, static_cast<int>((dst - start) / unit) + 15);
        if (StopAtCheckpoint(host))
            return nullptr;
        dst = WriteSquashedSpaces<true>(dst, text.substr(p, lt - p), lineStart);
        lineStart = false;
        p = lt;
        const std::size_t gt = FindByteAt(text, '>', lt);
        if (gt == std::string_view::npos)
            break;
        // Looks no further than the second non-TAB: linear however many TABs follow.
        if (AtMostOneNonTab(text.substr(gt + 1))) {
            // A tag that closes at the last or last but one character takes the rest as is.
            dst = CopyText<true>(dst, data + lt, data + text.size());
            p = text.size();
            break;
        }
        // The tag itself is copied untouched (its spaces stay).
        dst = CopyText<true>(dst, data + lt, data + gt + 1);
        p = gt + 1;
        lt = FindByteAt(text, '<', p);
    }
    ReportProgress(host, 85);
    host.ProcessPendingEvents();
    return WriteSquashedSpaces<true>(dst, text.substr(p), lineStart);
}

std::string SquashWhitespace(std::string_view text, bool startsLine, ConversionHost& host) {
    std::string out(text.size(), '\0');
    char* const end = WriteSquashedWhitespace(out.data(), text, startsLine, host);
    if (!end)
        return std::string(text);  // stopped: the text stays as it was
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

}  // namespace velorith
