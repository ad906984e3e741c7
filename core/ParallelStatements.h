#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

#include "core/ByteStreams.h"
#include "core/ConversionHost.h"
#include "core/PipedOutput.h"
#include "core/ScriptTemplate.h"
#include "core/StatementWriter.h"

namespace velorith {

// Writes the statements of a long text on two threads. Each piece is cut at two line breaks:
// this thread writes the statements of its first part while a helper writes those of the
// second into a buffer of its own, handed on after them; the lines after the last break go on
// into the next piece. The output is the one a single StatementWriter makes. Only for a host
// whose checkpoints read a plain flag: the helper's checkpoints are made on its own thread.
class ParallelStatements {
  public:
    // Pieces up to this long: every line a helper is given is then shorter than
    // kHeldLineMost, and is held whole and checked against the limit as a single writer does.
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    ParallelStatements(const ScriptTemplate& script, PipedOutput& output, ConversionHost& host,
                       std::size_t lineLimit);
    ~ParallelStatements();
    ParallelStatements(const ParallelStatements&) = delete;
    ParallelStatements& operator=(const ParallelStatements&) = delete;

    // As StatementWriter's; throws what either writer threw.
    bool Feed(const char* p, const char* end);
    bool Finish() { return lead_.Finish(); }

  private:
    void Help();
    // Waits for the helper's part; rethrows what it threw. Its result.
    bool AwaitHelper();

    PipedOutput& output_;
    StatementWriter lead_;
    ByteOutput side_{OutputBuffer::Kept};
    StatementWriter helper_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const char* partBegin_ = nullptr;  // the helper's part, while it has one
    const char* partEnd_ = nullptr;
    bool busy_ = false;
    bool partWritten_ = false;
    bool quitting_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace velorith
