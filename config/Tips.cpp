#include "config/Tips.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "core/FileQueries.h"
#include "core/FileReads.h"
#include "core/Lines.h"

namespace velorith {

namespace {

// A tip's key: its number with at least three digits, zeros in front.
std::string TipKey(long long number) {
    std::string key = std::to_string(number);
    if (key.size() < 3)
        key.insert(0, 3 - key.size(), '0');
    return key;
}

// Calls onKey(number, position) for every place in text where the key of a number from 1 to
// below limit begins, in the order of the places. A key longer than three digits has no
// leading zero, so every run of digits names at most one number per length.
template <typename OnKey>
void ScanTipKeys(std::string_view text, long long limit, OnKey onKey) {
    const std::size_t maxLength = std::max<std::size_t>(3, std::to_string(limit).size());
    for (std::size_t p = 0; p + 3 <= text.size(); ++p) {
        long long value = 0;
        for (std::size_t length = 1; length <= maxLength && p + length <= text.size(); ++length) {
            const char c = text[p + length - 1];
            if (c < '0' || c > '9')
                break;
            value = value * 10 + (c - '0');
            if (length < 3)
                continue;
            if (length > 3 && text[p] == '0')
                break;
            if (value >= limit)
                break;
            if (value >= 1)
                onKey(value, p);
        }
    }
}

}  // namespace

std::string ChooseTipsFile(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates)
        if (IsExistingFile(path))
            return path;
    return candidates.empty() ? std::string() : candidates.back();
}

TipsLoadResult LoadTips(TipsState& tips, const std::string& path, TipPanelView& view) {
    if (!tips.TipsText.empty())
        return TipsLoadResult::AlreadyLoaded;
    if (!IsExistingFile(path)) {
        view.ShowTipsNotice(TipsNotice::Missing);
        view.DisableTips();
        return TipsLoadResult::Missing;
    }
    LineList lines;
    if (!ReadLinesFile(path, lines)) {
        view.ShowTipsNotice(TipsNotice::Unreadable);
        return TipsLoadResult::Unreadable;
    }
    if (lines.size() <= 1)
        return TipsLoadResult::Unusable;
    // Lines before the "000=" line are dropped; without one only the last line stays.
    std::size_t first = 0;
    while (first + 1 < lines.size() && !lines[first].starts_with("000="))
        ++first;
    const std::size_t kept = lines.size() - first;
    tips.TipsCount = static_cast<int>(std::min<std::size_t>(kept, INT_MAX));
    tips.TipsText.clear();
    for (std::size_t i = first; i < lines.size(); ++i)
        tips.TipsText.append(lines[i]).append("\r\n");
    return TipsLoadResult::Loaded;
}

bool ShowNextTip(const TipsState& tips, int& numberTips, TipPanelView& view) {
    const std::string_view text = tips.TipsText;
    if (text.empty())
        return false;
    const long long count = tips.TipsCount;
    // The numbers tried run from numberTips + 1 up to below TipsCount, then from 1 again; when
    // TipsCount is 1 or less only 1 is tried. A number is taken when its key occurs anywhere.
    const long long cycleEnd = std::max<long long>(count, 2);
    std::vector<char> occurs(static_cast<std::size_t>(cycleEnd), 0);
    ScanTipKeys(text, cycleEnd, [&occurs](long long n, std::size_t) { occurs[n] = 1; });
    const long long last = std::max(numberTips, 0);
    long long chosen = 0;
    for (long long n = last + 1; n < count && chosen == 0; ++n)
        if (occurs[n])
            chosen = n;
    for (long long n = 1; n < cycleEnd && chosen == 0; ++n)
        if (occurs[n])
            chosen = n;
    if (chosen == 0)
        return false;  // no tip number occurs: stop instead of searching for ever

    const std::string key = TipKey(chosen);
    const std::size_t at = text.find(key);
    // The key and the character after it (the "=" of the key line) are skipped.
    std::string_view tip = text.substr(std::min(text.size(), at + key.size() + 1));
    // The tip ends where the key of the lowest later number first occurs.
    long long nextNumber = 0;
    std::size_t cut = tip.size();
    ScanTipKeys(tip, count, [&](long long n, std::size_t position) {
        if (n > chosen && (nextNumber == 0 || n < nextNumber)) {
            nextNumber = n;
            cut = position;
        }
    });
    numberTips = static_cast<int>(chosen);
    view.ShowTipText(std::string(tip.substr(0, cut)));
    return true;
}

bool RunTipStep(TipsState& tips, const std::string& path, int& numberTips, TipPanelView& view) {
    if (tips.TipsText.empty())
        LoadTips(tips, path, view);
    if (tips.TipsText.empty())
        return false;
    return ShowNextTip(tips, numberTips, view);
}

}  // namespace velorith
