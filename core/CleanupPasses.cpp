#include "core/CleanupPasses.h"

namespace velorith {

namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";

// A checkpoint: pump, then say whether a stop was asked for.
bool StopAtCheckpoint(ConversionHost& host) {
    host.ProcessPendingEvents();
    return host.StopRequested();
}

// Deletes the first character of every pair of equal characters c in a row, in place.
void CollapseRunsOf(std::string& text, char c) {
    std::size_t w = 0;
    const std::size_t n = text.size();
    for (std::size_t r = 0; r < n; ++r) {
        if (text[r] == c && r + 1 < n && text[r + 1] == c)
            continue;
        text[w++] = text[r];
    }
    text.resize(w);
}

// Keeps one CR LF pair of every run of pairs, in place.
void CollapseLineBreakRuns(std::string& text) {
    std::size_t w = 0;
    const std::size_t n = text.size();
    for (std::size_t r = 0; r < n; ++r) {
        if (text[r] == '\r' && r + 1 < n && text[r + 1] == '\n') {
            const bool afterPair = w >= 2 && text[w - 2] == '\r' && text[w - 1] == '\n';
            ++r;
            if (afterPair)
                continue;
            text[w++] = '\r';
            text[w++] = '\n';
            continue;
        }
        text[w++] = text[r];
    }
    text.resize(w);
}

}  // namespace

void ReportProgress(ConversionHost& host, int position) {
    if (ProgressTarget* target = host.Progress()) {
        target->SetPosition(position);
        target->RefreshPercentLabels();
    }
}

void ReportProgressStep(ConversionHost& host, int step) {
    if (ProgressTarget* target = host.Progress())
        ReportProgress(host, target->Position() + step);
}

void AppendWithoutComments(std::string& out, std::string_view text) {
    const std::size_t base = out.size();
    std::size_t p = 0;  // the part of text not yet looked at starts here
    while (true) {
        // A cut joins the text before a comment to the text after it, so a new "<!--" may
        // span the join: up to three of its characters already sit at the end of out.
        std::size_t q = std::string_view::npos;  // just after the "<!--" in text
        const std::size_t kept = out.size() - base;
        for (std::size_t k = kept < 3 ? kept : 3; k >= 1; --k) {
            const std::size_t need = kCommentOpen.size() - k;
            if (text.size() - p < need)
                continue;
            if (std::string_view(out).substr(out.size() - k) == kCommentOpen.substr(0, k) &&
                text.substr(p, need) == kCommentOpen.substr(k)) {
                out.resize(out.size() - k);
                q = p + need;
                break;
            }
        }
        if (q == std::string_view::npos) {
            const std::size_t a = text.find(kCommentOpen, p);
            if (a == std::string_view::npos) {
                out.append(text.substr(p));
                return;
            }
            out.append(text.substr(p, a - p));
            q = a + kCommentOpen.size();
        }
        // "-->" is searched from the comment's own first character, so the dashes of "<!--"
        // may begin it: "<!-->" is a whole comment.
        std::size_t end;
        if (q < text.size() && text[q] == '>') {
            end = q + 1;
        } else if (q + 1 < text.size() && text[q] == '-' && text[q + 1] == '>') {
            end = q + 2;
        } else {
            const std::size_t c = text.find(kCommentClose, q);
            if (c == std::string_view::npos)
                return;  // unclosed: the rest goes
            end = c + kCommentClose.size();
        }
        p = end;
    }
}

std::string RemoveComments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendWithoutComments(out, text);
    return out;
}

std::string CollapseBlankRows(std::string text, ConversionHost& host) {
    CollapseRunsOf(text, '\r');
    if (StopAtCheckpoint(host))
        return {};
    ReportProgressStep(host, 5);
    host.ProcessPendingEvents();
    CollapseRunsOf(text, '\n');
    if (StopAtCheckpoint(host))
        return {};
    ReportProgressStep(host, 5);
    CollapseLineBreakRuns(text);
    ReportProgressStep(host, 5);
    host.ProcessPendingEvents();
    return text;
}

void AppendSquashedSpaces(std::string& out, std::string_view text, bool startsLine) {
    const std::size_t base = out.size();
    std::size_t i = 0;
    while (true) {
        const std::size_t b = text.find(' ', i);
        if (b == std::string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, b - i));
        const bool keepOne =
            out.size() > base ? (out.back() != '\r' && out.back() != '\n') : !startsLine;
        if (keepOne)
            out += ' ';
        i = b + 1;
        while (i < text.size() && text[i] == ' ')
            ++i;
    }
}

std::string SquashSpaces(std::string_view text, bool startsLine) {
    std::string out;
    out.reserve(text.size());
    AppendSquashedSpaces(out, text, startsLine);
    return out;
}

void AppendSquashedWhitespace(std::string& out, std::string_view input, bool startsLine,
                              ConversionHost& host) {
    if (input.empty())
        return;
    std::string text;
    text.reserve(input.size());
    for (char c : input)
        if (c != '\t')
            text += c;
    const std::size_t base = out.size();
    auto giveUp = [&] {
        out.resize(base);
        out.append(input);
    };
    if (StopAtCheckpoint(host))
        return giveUp();
    const std::size_t unit = text.size() / 70;
    std::size_t p = 0;
    bool lineStart = startsLine;
    std::size_t lt = text.find('<');
    while (lt != std::string::npos) {
        if (unit > 0)
            ReportProgress(host, static_cast<int>((out.size() - base) / unit) + 15);
        if (StopAtCheckpoint(host))
            return giveUp();
        AppendSquashedSpaces(out, std::string_view(text).substr(p, lt - p), lineStart);
        lineStart = false;
        p = lt;
        const std::size_t gt = text.find('>', lt);
        if (gt == std::string::npos)
            break;
        if (gt + 2 >= text.size()) {
            // A tag that closes at the last or last but one character takes the rest as is.
            out.append(text, p, std::string::npos);
            p = text.size();
            break;
        }
        out.append(text, lt, gt - lt + 1);
        p = gt + 1;
        lt = text.find('<', p);
    }
    ReportProgress(host, 85);
    host.ProcessPendingEvents();
    AppendSquashedSpaces(out, std::string_view(text).substr(p), lineStart);
}

std::string SquashWhitespace(std::string_view text, bool startsLine, ConversionHost& host) {
    std::string out;
    out.reserve(text.size());
    AppendSquashedWhitespace(out, text, startsLine, host);
    return out;
}

}  // namespace velorith
