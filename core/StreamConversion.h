#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ByteStreams.h"
#include "core/ConversionEngine.h"

namespace velorith {

// The conversion of a whole file as a stream: the input is read a piece at a time into one
// reused buffer and every statement is written straight into the output, with no line list.
// Gives the same bytes, checkpoints, reports and stop behaviour as ConvertLines followed by
// writing its lines with CR LF; with clean-up the text is held whole (it needs look-ahead).
// Without clean-up it also moves the bar from 0 to 94 by the share (of 95) of the input read
// (when the input's size is known), so that a long file shows how far it is.

inline constexpr std::size_t kStreamChunkSize = std::size_t{256} << 10;
// From this size on, a second thread takes part: with both clean-up passes it writes the
// statements while the text is squashed; without clean-up it hands them to the output while
// the next ones are written.
inline constexpr std::size_t kPipedStatementsFrom = std::size_t{1} << 20;
// From this size on, a host whose checkpoints are a plain flag (the command line's) has a
// second thread share more of the work: without clean-up it writes statements too (and a third
// hands them on); with both clean-up passes it asks whether the text is all CR LF lines while
// the first thread already removes the comments.
inline constexpr std::size_t kParallelStatementsFrom = std::size_t{4} << 20;
// A line up to this long is held whole while the pairs are applied to it; a longer one goes
// through them as it is read, so that a line of any length takes little memory.
inline constexpr std::size_t kHeldLineMost = std::size_t{1} << 20;

// The most one line may become once the pairs are applied: a template whose pairs multiply
// the text fails the file (TooLarge) instead of filling the memory.
inline constexpr std::uint64_t kLineGrowthLimit = std::uint64_t{4} << 30;

// NoMemory: the memory ran out (the file failed, not the program); TooLarge: a line would
// have become more than the line limit.
enum class StreamOutcome { Converted, Stopped, ReadFailed, NoMemory, TooLarge };

struct StreamResult {
    StreamOutcome Outcome = StreamOutcome::Converted;
    // Offset of the first NUL byte, where the text ends, or npos when none was read.
    std::size_t TextEnd = std::string::npos;
    // The input starts with a UTF-16 byte-order mark.
    bool Utf16Mark = false;
};

// chunkSize: how much is read at a time (small values let tests put breaks and find texts
// across the pieces); lineLimit: the most a line may become. After NoMemory or TooLarge the
// output holds part of the conversion and is of no use.
StreamResult ConvertStream(ByteSource& input, ByteOutput& output, ConversionMode mode,
                           const ScriptTemplate& script, const CleanupOptions& options,
                           ConversionHost& host, std::size_t chunkSize = kStreamChunkSize,
                           std::uint64_t lineLimit = kLineGrowthLimit);

}  // namespace velorith
