#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ByteStreams.h"
#include "core/PairPass.h"
#include "core/ScriptTemplate.h"

namespace velorith {

// The five pairs applied to a line that comes in pieces: each pair is a stage that holds back
// only the bytes that may begin its find and hands what it makes on in pieces, so a line of
// any length, and any growth, takes little memory. Gives the same text as ApplyReplacePairs on
// the whole line, and fails past the same line limit.
class PairStages {
  public:
    PairStages(const ScriptTemplate& script, const PairPass& pass, ByteOutput& output,
               std::size_t lineLimit);

    void Feed(std::string_view bytes);

    // Ends the line: what each stage held back can no longer begin a find.
    void Finish();

  private:
    // Steps called per piece are inline; they are defined and used only in PairStages.cpp.
    // A stage hands on what it made once it has this much.
    static constexpr std::size_t kPiece = std::size_t{64} << 10;

    // Writes what the one pass makes straight to the output, counting the matches; a match
    // that may take the line past the limit has the stages' counts checked at once.
    struct OnePassSink {
        PairStages& Stages;
        const char* Base;  // where the text went through begins
        void Stretch(const char* from, const char* to) { Stages.output_.Append(from, to); }
        void Match(int k, const char* at) {
            const PairPass& pass = Stages.pass_;
            ++Stages.matches_[k];
            Stages.output_.Append(std::string_view(pass.PaddedRepl(k), pass.ReplSize(k)));
            if (pass.ReplSize(k) <= pass.FindSize(k))
                return;
            Stages.grown_ += pass.ReplSize(k) - pass.FindSize(k);
            Stages.CheckLimit(Stages.read_ + static_cast<std::uint64_t>(at - Base) +
                              pass.FindSize(k));
        }
    };

    // Throws when the bytes of the line read so far (to the end of what was matched) already
    // make one of the stages' outputs longer than the limit: it can only grow from there.
    void CheckLimit(std::uint64_t read) const;

    // Goes through [p, end) to stopAt and keeps the rest, which may begin a find, in held_.
    void PassThrough(const char* p, const char* stopAt, const char* end);

    // Where the one pass may stop in [p, end) without a find that begins before it running
    // past end.
    inline const char* StopAt(const char* p, const char* end) const;

    inline void FeedOnePass(std::string_view bytes);

    inline void FinishOnePass();

    struct Stage {
        const std::string* Find;
        const std::string* Repl;
        std::string Held;         // the end of its input that may begin a find
        std::string Made;         // its output not yet handed on
        std::uint64_t Count = 0;  // its output of this line so far
    };

    void Push(std::size_t k, std::string_view bytes);

    void Emit(std::size_t k, std::string_view bytes);

    inline void Pass(std::size_t k);

    ByteOutput& output_;
    std::size_t lineLimit_;
    std::vector<Stage> stages_;
    const PairPass& pass_;
    // The one pass: the end of the line read so far that may begin a find, how much of the
    // line went through, what the matches added, and the matches of each pair.
    std::string held_;
    std::uint64_t read_ = 0;
    std::uint64_t grown_ = 0;
    PairPass::Counts matches_{};
};

}  // namespace velorith
