#include "core/PairPass.h"

#include <algorithm>
#include <cstring>

#include "core/ConversionEngine.h"

namespace velorith {

namespace {

// Beyond this much work a pair of texts is taken to overlap: the one pass is only a shortcut.
constexpr std::size_t kMostOverlapWork = std::size_t{1} << 22;

// True when b can be laid over a at some shift so that they share at least one place and
// agree on every place they share: in some text, a and b then occur overlapping.
bool CanOverlap(std::string_view a, std::string_view b) {
    if ((a.size() + b.size()) * std::min(a.size(), b.size()) > kMostOverlapWork)
        return true;
    const auto as = static_cast<std::ptrdiff_t>(a.size());
    const auto bs = static_cast<std::ptrdiff_t>(b.size());
    for (std::ptrdiff_t shift = 1 - bs; shift < as; ++shift) {
        // b begins at a[shift]; places i of b with 0 <= shift + i < as are shared.
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, -shift);
        const std::ptrdiff_t to = std::min(bs, as - shift);
        bool agree = true;
        for (std::ptrdiff_t i = from; i < to && agree; ++i)
            agree = a[static_cast<std::size_t>(shift + i)] == b[static_cast<std::size_t>(i)];
        if (agree)
            return true;
    }
    return false;
}

}  // namespace

PairPass::PairPass(const ScriptTemplate& script) {
    std::array<bool, kPairs> live{};
    for (int k = 0; k < kPairs; ++k) {
        const std::string& find = script.Find[k];
        const std::string& repl = script.Repl[k];
        findSize_[k] = find.size();
        replSize_[k] = repl.size();
        padded_[k] = repl + std::string(16, '\0');
        if (find.empty())
            continue;
        // A find that could match in or across what an earlier pair puts in (an empty
        // replacement joins the bytes around it) needs the pairs one after the other.
        for (int j = 0; j < k; ++j) {
            if (!live[j])
                continue;
            const std::string& earlier = script.Repl[j];
            if (earlier.empty() ? find.size() >= 2 : CanOverlap(earlier, find)) {
                usable_ = false;
                return;
            }
        }
        // Every place an earlier find holds is taken by that pair first: this one never
        // matches.
        bool dead = false;
        for (int j = 0; j < k && !dead; ++j)
            dead = live[j] && find.find(script.Find[j]) != std::string::npos;
        if (dead)
            continue;
        // Finds that can overlap compete for the same bytes, which the order settles.
        for (int j = 0; j < k; ++j) {
            if (live[j] && CanOverlap(script.Find[j], find)) {
                usable_ = false;
                return;
            }
        }
        live[k] = true;
        find_[k] = find;
        if (find.size() <= 16) {
            char bytes[16] = {};
            char mask[16] = {};
            std::memcpy(bytes, find.data(), find.size());
            std::memset(mask, '\xff', find.size());
            std::memcpy(&words_[k].Low, bytes, 8);
            std::memcpy(&words_[k].High, bytes + 8, 8);
            std::memcpy(&words_[k].LowMask, mask, 8);
            std::memcpy(&words_[k].HighMask, mask + 8, 8);
        }
        longestFind_ = std::max(longestFind_, find.size());
        mostPerByte_ = std::max(mostPerByte_, (repl.size() + find.size() - 1) / find.size());
        const auto first = static_cast<unsigned char>(find[0]);
        if (firstBytes_.Pairs[first] == 0)
            firstBytes_.Bytes[firstBytes_.Count++] = find[0];
        firstBytes_.Pairs[first] |= static_cast<std::uint8_t>(1u << k);
    }
#if defined(__SSE2__)
    for (int k = 0; k < kPairs; ++k)
        wanted_[k] = _mm_set1_epi8(firstBytes_.Bytes[k < firstBytes_.Count ? k : 0]);
#endif
}

void PairPass::CheckHeldGrowth(std::size_t size, const Counts& matches, std::size_t most) const {
    std::size_t current = size;
    for (int k = 0; k < kPairs; ++k) {
        const std::size_t m = matches[k];
        if (m == 0)
            continue;
        if (replSize_[k] > findSize_[k]) {
            const std::size_t growth = replSize_[k] - findSize_[k];
            const std::size_t room = current < most ? most - current : 0;
            if (m > room / growth)
                throw TextGrowthError{};
            current += m * growth;
        } else {
            current -= m * (findSize_[k] - replSize_[k]);
        }
    }
}

bool PairPass::PastStreamedLimit(std::uint64_t size, const Counts& matches,
                                 std::uint64_t limit) const {
    std::uint64_t current = size;
    for (int k = 0; k < kPairs; ++k) {
        if (findSize_[k] == 0)
            continue;
        current = current + std::uint64_t{matches[k]} * replSize_[k] -
                  std::uint64_t{matches[k]} * findSize_[k];
        if (replSize_[k] > findSize_[k] && current > limit)
            return true;
    }
    return false;
}

}  // namespace velorith
