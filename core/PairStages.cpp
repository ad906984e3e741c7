/*
 * Applies the script's non-empty find/replace pairs to a line that arrives in pieces, and writes
 * the result to output_. It takes one of two routes, chosen on each call by pass_.Usable(). The
 * first is a single PairPass scan that writes matches straight out and keeps in held_ only a tail
 * that might begin a find. The second is a chain of stages: Push searches stage k's pair, Emit
 * gathers its output in Made, and Pass hands that on to stage k+1, with the last stage writing to
 * the output. Feed may be called any number of times and Finish ends the line. Both routes throw
 * TextGrowthError when a growing output passes lineLimit.
 */
#include "core/PairStages.h"

#include <algorithm>
#include <utility>

#include "core/ConversionEngine.h"

namespace velorith {

PairStages::PairStages(const ScriptTemplate& script, const PairPass& pass, ByteOutput& output,
                       std::size_t lineLimit)
    : output_(output), lineLimit_(lineLimit), pass_(pass) {
    // Pairs with an empty find get no stage, so a stage's index need not equal its pair's index.
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
        if (!script.Find[k].empty())
            stages_.push_back({&script.Find[k], &script.Repl[k], {}, {}, 0});
}

void PairStages::Feed(std::string_view bytes) {
    if (pass_.Usable())
        FeedOnePass(bytes);
    else
        Push(0, bytes);
}

void PairStages::Finish() {
    if (pass_.Usable()) {
        FinishOnePass();
        return;
    }
    // Stages are flushed in order, so what stage k hands on here reaches stage k+1 before that
    // stage flushes its own held bytes.
    for (std::size_t k = 0; k < stages_.size(); ++k) {
        Stage& stage = stages_[k];
        Emit(k, stage.Held);
        stage.Held.clear();
        Pass(k);
        stage.Count = 0;
    }
}

void PairStages::CheckLimit(std::uint64_t read) const {
    // The cheap sum is tested first. Only when read plus everything the matches added passes the
    // limit is PastStreamedLimit asked.
    if (read + grown_ > lineLimit_ && pass_.PastStreamedLimit(read, matches_, lineLimit_))
        throw TextGrowthError{};
}

void PairStages::PassThrough(const char* p, const char* stopAt, const char* end) {
    OnePassSink sink{*this, p};
    // Scan returns where it stopped, and read_ counts only the bytes up to there. The rest is held
    // for the next call.
    const char* done = pass_.Scan(p, stopAt, end, sink);
    read_ += static_cast<std::uint64_t>(done - p);
    CheckLimit(read_);
    held_.assign(done, end);
}

inline const char* PairStages::StopAt(const char* p, const char* end) const {
    // A find of length L can still be under way in the last L-1 bytes. For example, a longest find
    // of 4 holds back 3 bytes.
    const std::size_t keep = pass_.LongestFind() > 0 ? pass_.LongestFind() - 1 : 0;
    // Input no longer than keep is not scanned at all; all of it is held.
    return static_cast<std::size_t>(end - p) > keep ? end - keep : p;
}

inline void PairStages::FeedOnePass(std::string_view bytes) {
    if (held_.empty()) {
        PassThrough(bytes.data(), StopAt(bytes.data(), bytes.data() + bytes.size()),
                    bytes.data() + bytes.size());
        return;
    }
    // The held bytes and as many new ones as a find begun in them may need.
    const std::size_t before = held_.size();
    // held_ is non-empty only when LongestFind() is at least 2, so this cannot wrap.
    const std::size_t keep = pass_.LongestFind() - 1;
    // Any find that starts in the held bytes ends within keep new bytes, so the joined copy stays
    // small.
    const std::size_t taken = std::min(bytes.size(), keep);
    held_.append(bytes.substr(0, taken));
    std::string joined;
    // The swap empties held_, so PassThrough can refill it with the unscanned tail of joined.
    joined.swap(held_);
    const char* const p = joined.data();
    const char* const end = p + joined.size();
    const std::uint64_t readBefore = read_;
    PassThrough(p, StopAt(p, end), end);
    const std::size_t used = static_cast<std::size_t>(read_ - readBefore);
    // Example: keep 3, two bytes held and one new byte. joined is 3 bytes long, StopAt returns p,
    // and used is 0, so all three bytes are held.
    if (used < before)
        return;  // all the new bytes are held with the old ones
    held_.clear();
    // The first used - before new bytes were already scanned in joined. For example, before 2 and
    // used 3 skips one byte.
    bytes.remove_prefix(used - before);
    PassThrough(bytes.data(), StopAt(bytes.data(), bytes.data() + bytes.size()),
                bytes.data() + bytes.size());
}

inline void PairStages::FinishOnePass() {
    const std::string rest = std::move(held_);
    held_.clear();
    // With stopAt at end, everything is scanned and held_ ends empty. The counters then reset for
    // the next line.
    PassThrough(rest.data(), rest.data() + rest.size(), rest.data() + rest.size());
    read_ = 0;
    grown_ = 0;
    matches_ = {};
    held_.clear();
}

void PairStages::Push(std::size_t k, std::string_view bytes) {
    // Past the last stage the bytes are the final text.
    if (k == stages_.size()) {
        output_.Append(bytes);
        return;
    }
    Stage& stage = stages_[k];
    const std::string& find = *stage.Find;
    const bool held = !stage.Held.empty();
    if (held)
        stage.Held.append(bytes);
    // When nothing is held, the new bytes are searched in place without copying.
    const std::string_view text = held ? std::string_view(stage.Held) : bytes;
    std::size_t pos = 0;
    for (std::size_t at = text.find(find); at != std::string_view::npos;
         at = text.find(find, pos)) {
        Emit(k, text.substr(pos, at - pos));
        Emit(k, *stage.Repl);
        pos = at + find.size();
    }
    // At most find.size()-1 unmatched trailing bytes are kept. Example: find "abc" and text "xxab"
    // emit "xx" and hold "ab".
    const std::size_t keep = std::min(text.size() - pos, find.size() - 1);
    Emit(k, text.substr(pos, text.size() - pos - keep));
    if (held)
        stage.Held.erase(0, stage.Held.size() - keep);
    else
        stage.Held.assign(text.substr(text.size() - keep));
}

void PairStages::Emit(std::size_t k, std::string_view bytes) {
    Stage& stage = stages_[k];
    stage.Count += bytes.size();
    // Only a pair whose replacement is longer than its find can make a stage's output outgrow the
    // line, so the limit is checked just for those.
    if (stage.Count > lineLimit_ && stage.Repl->size() > stage.Find->size())
        throw TextGrowthError{};
    if (bytes.size() >= kPiece) {
        // A long stretch goes on as it is rather than be copied.
        Pass(k);
        Push(k + 1, bytes);
        return;
    }
    stage.Made.append(bytes);
    if (stage.Made.size() >= kPiece)
        Pass(k);
}

inline void PairStages::Pass(std::size_t k) {
    Stage& stage = stages_[k];
    if (stage.Made.empty())
        return;
    Push(k + 1, stage.Made);  // the later stages never touch this one
    stage.Made.clear();
}

}  // namespace velorith
